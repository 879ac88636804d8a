#include "ui/books/layers/AdjustmentEditing.h"

#include <map>
#include <string>

#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "ui/books/layers/AdjustmentLayers.h"

namespace tv::books::layers {

namespace {

std::map<std::string, AdjustmentEditor>& Editors()
{
    static std::map<std::string, AdjustmentEditor> editors;
    return editors;
}

}   // namespace

void registerAdjustmentEditor(const char* kindCode, AdjustmentEditor editor)
{
    if (!kindCode)
        return;
    if (editor)
        Editors()[kindCode] = std::move(editor);
    else
        Editors().erase(kindCode);
}

AdjustmentEditResult EditAdjustment(QV::FBitmap* selected, NoSettingsMessage* message)
{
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
    // A copy: an editor may withdraw itself while it runs.
    AdjustmentEditor editor = it->second;
    return editor(layer, layer->filter) ? AdjustmentEditResult::EditorOk : AdjustmentEditResult::EditorCancelled;
}

}   // namespace tv::books::layers
