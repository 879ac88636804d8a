/*
 * The commands change a layer's display mask, which is its `secondary` bitmap, and push the
 * matching undo records to the engine. Each one first checks its target and the row count: 4 rows
 * mean an RGB layer without a display mask, 5 one that has it. Commands report a new selection
 * only through selectedRow, which the caller must apply to the list. Cut is a copy followed by
 * DeleteMask, and paste is NewDisplayMask followed by a blend from the held mask.
 */
#include "ui/books/channels/ChannelOperations.h"

#include <new>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "document/TvkUndoMask.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/tiles/Err.h"
#include "engine/tools/aids/AidPathTrace.h"

namespace tv::books::channels {

namespace {

using QV::FBitmap;

constexpr int kNormalBlend = 1;
constexpr int kMultiplyBlend = 2;

bool Ready(const ChannelTarget& t) { return t.image && t.engine && t.node; }

void RowFourGoes(FBitmap* node)
{
    if (BookPanelHook* panel = appHooks().bookPanel)
        panel->refreshMaskChannel(node);
}

void NodeChanged(FBitmap* node)
{
    if (BookPanelHook* panel = appHooks().bookPanel)
        panel->layerChanged(node);
}

// Gives the node a display mask of 0xFFFF with its record; false and no
// change when either cannot be made.
bool NewDisplayMask(ChannelTarget& t)
{
    // The record is made before the node changes. Until release() hands it to the engine the
    // unique_ptr owns it, so both failure returns drop it without a trace in the undo list.
    std::unique_ptr<TvkUndoMaskAdd> record(new TvkUndoMaskAdd(t.node));
    try {
        QV::resetSecondaryAtDepth(t.node, 0xFFFF);
    } catch (const QV::Err&) {
        return false;
    }
    if (!t.node->secondary)
        return false;
    t.engine->pushRecord(t.image, record.release());
    t.selectedRow = kMaskRow;
    NodeChanged(t.node);
    return true;
}

// The undo group of a command of two records, closed on every path.
class UndoStep {
public:
    // Opens the group; the destructor closes it, so an early return cannot leave it open.
    explicit UndoStep(ChannelTarget& t) : t_(t) { t.engine->undoGroup(t.image, true); }
    ~UndoStep() { t_.engine->undoGroup(t_.image, false); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

private:
    ChannelTarget& t_;
};

}   // namespace

int ChannelRowCount(const FBitmap* node)
{
    if (!node || node->type() != FBitmap::TypeRGB)
        return 0;
    return node->secondary ? 5 : 4;
}

int AddMask(ChannelTarget& t)
{
    if (!Ready(t) || ChannelRowCount(t.node) != 4)
        return kNotDone;
    return NewDisplayMask(t) ? kDone : kNotDone;
}

int CopyMask(ChannelTarget& t)
{
    if (!Ready(t) || !t.held || t.selectedRow != kMaskRow || ChannelRowCount(t.node) != 5)
        return kNotDone;
    try {
        // The clone comes before the held mask is touched, so a failed copy leaves the earlier one
        // ready to paste.
        FBitmap* copy = t.node->secondary->clone(true);
        if (!copy)
            return kNotDone;
        t.held->replace(copy);
    } catch (const QV::Err&) {
        return kNotDone;
    }
    return kDone;
}

int CutMask(ChannelTarget& t)
{
    if (!Ready(t) || !t.held || t.selectedRow != kMaskRow || ChannelRowCount(t.node) != 5)
        return kNotDone;
    std::unique_ptr<FBitmap> copy;
    try {
        copy.reset(t.node->secondary->clone(true));
    } catch (const QV::Err&) {
        return kNotDone;
    }
    // DeleteMask asks its question here too. If the user cancels, the new copy is dropped, the
    // held mask stays as it was and the answer is kNotDone.
    if (!copy || DeleteMask(t) != kDone)
        return kNotDone;
    t.held->replace(copy.release());
    return kDone;
}

int PasteMask(ChannelTarget& t)
{
    // A replayed paste can come with nothing held.
    if (!Ready(t) || !t.held || !t.held->node() || ChannelRowCount(t.node) != 4)
        return kNotDone;
    // The new mask and the blend into it share one group, so they form a single undo step.
    UndoStep step(t);
    if (!NewDisplayMask(t))
        return kNotDone;
    t.engine->startAid(
        new QV::Pinsel::AidCalcROP(t.image, kNormalBlend, t.held->node(), t.node->secondary, nullptr));
    return kDone;
}

int DeleteMask(ChannelTarget& t)
{
    if (!Ready(t) || ChannelRowCount(t.node) != 5)
        return kNotDone;
    // The question comes before any change, so cancelling leaves the layer untouched. A target
    // without askDelete counts as cancelled.
    const MaskDeleteChoice choice = t.askDelete ? t.askDelete() : MaskDeleteChoice::Cancel;
    if (choice == MaskDeleteChoice::Cancel)
        return kCancelled;
    FBitmap* node = t.node;
    FBitmap* shown = node->secondary;
    // The mask row is about to vanish, so the selection returns to the composite; a caller that
    // had row 4 selected sees the difference.
    t.selectedRow = 0;
    if (choice == MaskDeleteChoice::Apply && !node->mask) {
        // The display mask becomes the layer's transparency.
        std::unique_ptr<TvkUndoMaskToOpeque> record(new TvkUndoMaskToOpeque(node));
        // Announced while the mask is still on the node, because ChannelRowNode answers null for
        // row 4 once `secondary` is cleared.
        RowFourGoes(node);
        node->setSecondary(nullptr, false);
        node->setMask(shown, true);
        t.engine->pushRecord(t.image, record.release());
        return kDone;
    }
    UndoStep step(t);
    // Apply gets this far only when the layer already has a mask. The display mask is then
    // multiplied into it, so this must run before the display mask is taken off.
    if (choice == MaskDeleteChoice::Apply)
        t.engine->startAid(new QV::Pinsel::AidCalcROP(t.image, kMultiplyBlend, shown, node->mask, nullptr));
    TvkUndoMaskDel* record = new TvkUndoMaskDel(node, shown);
    RowFourGoes(node);
    node->setSecondary(nullptr, true);
    t.engine->pushRecord(t.image, record);
    return kDone;
}

int RunChannelStep(int step, ChannelTarget& t)
{
    switch (step) {
    case 1200: return AddMask(t);
    case 1201: return CutMask(t);
    case 1202: return CopyMask(t);
    case 1203: return PasteMask(t);
    case 1204: return DeleteMask(t);
    default: return kNotDone;
    }
}

}   // namespace tv::books::channels
