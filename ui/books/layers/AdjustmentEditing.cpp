/*
 * Finds the kind of the selected adjustment layer, then either fills in a "no settings" message or
 * runs the editor registered under the kind's code. Editors must be registered before
 * EditAdjustment is called, or it answers NoEditor. During the call the document's pixel lock is
 * published through adjustmentEditLock for the editor to use. The filter's serialized record
 * before and after tells whether an OK changed it.
 */
#include "ui/books/layers/AdjustmentEditing.h"

#include <map>
#include <string>
#include <vector>

#include "engine/tiles/ARCBase.h"

#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "ui/books/layers/AdjustmentLayers.h"

namespace tv::books::layers {

namespace {

std::map<std::string, AdjustmentEditor>& Editors()
{
    // Built on first use, so an editor can be registered from another file's static initializer.
    static std::map<std::string, AdjustmentEditor> editors;
    return editors;
}

std::mutex*& EditLock()
{
    static std::mutex* lock = nullptr;
    return lock;
}

// The filter's record in memory, to tell whether an edit changed it.
class RecordBytes : public QV::ARCBase {
public:
    int32_t read(void*, int32_t) override { return 0; }
    int32_t write(const void* buffer, int32_t count) override
    {
        // Returns the count unchanged, so the filter sees a complete write.
        if (count > 0)
            bytes.insert(bytes.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + count);
        return count;
    }
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> RecordOf(QV::LayerFilter* filter)
{
    RecordBytes out;
    // A null filter gives an empty record, which can still be compared.
    if (filter)
        filter->write(out);
    return std::move(out.bytes);
}

}   // namespace

std::mutex* adjustmentEditLock()
{
    return EditLock();
}

void registerAdjustmentEditor(const char* kindCode, AdjustmentEditor editor)
{
    if (!kindCode)
        return;
    if (editor)
        Editors()[kindCode] = std::move(editor);
    else
        Editors().erase(kindCode);
}

AdjustmentEditResult EditAdjustment(QV::FBitmap* selected, NoSettingsMessage* message, std::mutex* pixelLock,
                                    bool* changed)
{
    if (changed)
        *changed = false;
    // These two types are ruled out before the filter is looked at.
    if (!selected || selected->type() == QV::FBitmap::TypeRGB || selected->type() == QV::FBitmap::TypeGroup)
        return AdjustmentEditResult::Nothing;
    // The filter's class decides, never the plane's name alone: a file can
    // name a plane after a kind its filter is not.
    AdjustmentKind kind;
    if (!AdjustmentKindOfLayer(selected, &kind))
        return AdjustmentEditResult::Nothing;
    if (kind == AdjustmentKind::Invert || kind == AdjustmentKind::Grey) {
        if (message) {
            const bool invert = kind == AdjustmentKind::Invert;
            message->text = invert ? "階調反転には設定ﾀﾞｲｱﾛｸﾞはありません" : "ｸﾞﾚｰ化には設定ﾀﾞｲｱﾛｸﾞはありません";
            message->caption = invert ? "階調反転" : "ｸﾞﾚｰ化";
        }
        return AdjustmentEditResult::NoSettingsMessage;
    }
    auto it = Editors().find(AdjustmentInfo(kind).code);
    if (it == Editors().end())
        return AdjustmentEditResult::NoEditor;
    auto* layer = static_cast<QV::FBitmapFilterPixBlk*>(selected);
    // A filter's worker writes the document while it holds the lock.
    if (pixelLock) {
        // Only a probe: the lock is released at once, because the editor takes it itself when it
        // writes. The caller must not hold it, as trying a std::mutex again on the same thread is
        // undefined.
        if (!pixelLock->try_lock())
            return AdjustmentEditResult::Nothing;
        pixelLock->unlock();
    }
    // A copy: an editor may withdraw itself while it runs.
    AdjustmentEditor editor = it->second;
    const std::vector<uint8_t> before = RecordOf(layer->filter);
    // The earlier lock is kept and put back, also when the editor throws, so an edit started
    // inside another does not clear the outer one's lock.
    std::mutex* outer = EditLock();
    EditLock() = pixelLock;
    bool ok = false;
    try {
        ok = editor(layer, layer->filter);
    } catch (...) {
        EditLock() = outer;
        throw;
    }
    EditLock() = outer;
    // After a cancel, changed stays false as set at the start.
    if (ok && changed)
        *changed = RecordOf(layer->filter) != before;
    return ok ? AdjustmentEditResult::EditorOk : AdjustmentEditResult::EditorCancelled;
}

}   // namespace tv::books::layers
