// The engine's selection queries and the two selection edits the composes
// call.
#include <memory>
#include <utility>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/root/OffsetScope.h"
#include "engine/bitmap/undo/UndoSelection.h"
#include "engine/bitmap/undo/UndoSwapContent.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/SelectionOps.h"
#include "engine/tools/edit/FloatCopy.h"

namespace QV {

// Tries the selection first and then the mask of the first float. The existence test looks at
// every channel, but the copy comes from channel 0 alone, so a selection held only in a later slot
// gives null when slot 0 is empty. The other floats are not looked at.
FBitmap* Pinsel::copySelectionMask()
{
    FBitmapRoot* r = root();
    if (!r)
        return nullptr;
    if (selectionExists(r)) {
        FBitmap* c0 = r->channelCount() > 0 ? r->channel(0) : nullptr;
        if (!c0)
            return nullptr;
        return copyFloatNode(c0);
    }
    if (r->activeNodes.count() > 0) {
        FBitmap* f = r->activeNodes[0];
        if (f && f->mask) {
            std::unique_ptr<FBitmap> out(new FBitmap8Bit(r->width, r->height, 1));
            Point at;
            // The mask is merged at its float's absolute offset into a node of the root's size, so
            // the result lines up with the document.
            f->absoluteOffset(at, false);
            OffsetScope moved(f->mask, at);
            Array<FBitmap*> none;
            out->mergeFrom(4, f->mask, none, false, false, false, nullptr);
            return out.release();
        }
    }
    return nullptr;
}

// Unites the content of channel 0 with the rectangles of the visible floats, when asked. The
// result goes out both ways, and stays a default Rect when there is nothing to measure.
Rect Pinsel::selectionBounds(Rect& out, bool includeFloats)
{
    Rect r;
    FBitmapRoot* rt = root();
    if (rt && selectionExists(rt)) {
        if (FBitmap* c0 = rt->channelCount() > 0 ? rt->channel(0) : nullptr)
            c0->getContentRect(r, 0);
    }
    if (rt && includeFloats) {
        for (int i = 0; i < rt->activeNodes.count(); ++i) {
            FBitmap* f = rt->activeNodes[i];
            if (!f || !f->visible)
                continue;
            Rect fr;
            // Edges are inclusive: offset 10 and width 5 give 10 to 14.
            fr.set(f->offset.x, f->offset.y, f->offset.x + f->width - 1, f->offset.y + f->height - 1, false);
            r.unite(fr);
        }
    }
    out = r;
    return r;
}

void Pinsel::deleteSelection(void* context, int index)
{
    FBitmapRoot* r = root();
    if (!r || !selectionIndexValid(index))
        return;
    ensureChannelSlot(r, index);
    if (!r->channel(index))
        return;
    beginUndoGroup(context);
    try {
        // The unit takes the channel out as it is made: its place in the
        // list is made first.
        reserveUndo(1);
        auto* unit = new FBitmap::UndoDelSelection(r, index);
        // currentUndo points at the unit only while it is being listed; both ways out clear it, so
        // it cannot outlast the unit.
        currentUndo = unit;
        addUndo(unit);
    } catch (...) {
        currentUndo = nullptr;
        closeUndoLevel();
        throw;
    }
    currentUndo = nullptr;
    closeUndoLevel();
}

// The caller owns a returned list, which comes only with commit false and when this group is the
// outermost one. Null also means a committed, empty or still nested group.
FBitmap::UndoAry* Pinsel::floatsToSelection(void* context, int index, bool commit)
{
    FBitmapRoot* r = root();
    if (!r || r->activeNodes.count() == 0 || !selectionIndexValid(index))
        return nullptr;
    beginUndoGroup(context);
    // The room for three covers the most that can be listed: a new selection, the merged floats
    // and the swapped channel.
    try {
        // Every unit below is made before its change and listed in room
        // made beforehand, so no change goes unrecorded.
        reserveUndo(3);
        ensureChannelSlot(r, index);
        if (!r->channel(index)) {
            std::unique_ptr<FBitmap> fresh(new FBitmap8Bit(r->width, r->height, 1));
            std::unique_ptr<FBitmap::UndoBase> added(new FBitmap::UndoNewSelection(r, index));
            // Recorded first: the slot can hold the node before its cache
            // is made, and that can fail.
            addUndo(added.release());
            putSelectionNode(r, index, std::move(fresh));
        }
        // The mask is taken from the floats before mergeActiveNodes works on them, and goes into
        // the channel after it.
        std::unique_ptr<FBitmap> outline(r->activeNodesMask(8));
        std::unique_ptr<FBitmap::UndoSwapContent> swap;
        if (outline) {
            swap.reset(new FBitmap::UndoSwapContent(r->channel(index), outline.get()));
            // Released only once the unit exists: had its constructor thrown, outline would still
            // free the node.
            outline.release();
        }
        addUndo(r->mergeActiveNodes(true));
        if (swap) {
            // After this the channel holds the mask and the unit the former contents, which is
            // what undo needs.
            swap->node->swapContent(swap->other, true);
            addUndo(swap.release());
        }
    } catch (...) {
        // Closing commits the units listed so far if this is the outermost level, so a partly done
        // edit can still be undone.
        closeUndoLevel();
        throw;
    }
    return endUndoGroup(commit);
}

} // namespace QV
