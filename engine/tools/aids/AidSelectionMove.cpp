// Moving the selection outline by drag and by nudge.
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/UndoOffset.h"
#include "engine/tools/Info.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselUndoLevel.h"
#include "engine/tools/aids/AidSelection.h"

namespace QV {

namespace {

// The node's content in document coordinates; unset when empty.
Rect contentInDocument(FBitmap* node)
{
    Rect c;
    node->getContentRect(c, 0);
    // An empty rectangle is returned unset, before any shift. Below, subtracting the negated
    // offset adds it: left 10 at offset 5 gives 15.
    if (!c.isSet())
        return c;
    return c - Point(-node->offset.x, -node->offset.y);
}

void redrawUnion(FBitmapRoot* r, const Rect& a, const Rect& b)
{
    // The old and the new place go out as one rectangle, so the vacated area is redrawn too.
    Rect u = a;
    u.unite(b);
    if (u.isSet())
        r->broadcastRect(u, true);
}

} // namespace

Pinsel::AidSelectionMoveDrag::~AidSelectionMoveDrag() { delete slotUndo; }

void Pinsel::AidSelectionMoveDrag::end(Pinsel* engine)
{
    // Ended before the release: the outline goes back.
    if (busy && node && rootNode && node->root == rootNode) {
        const Rect before = contentInDocument(node);
        node->setOffset(startOffset);
        redrawUnion(rootNode, before, contentInDocument(node));
    }
    // Comes after the offset is restored, while the slot change held in slotUndo is still in
    // place.
    undoHeld(slotUndo);
    releaseIfBusy(engine);
}

void Pinsel::AidSelectionMoveDrag::mouseMove(void* ctx, Pinsel* engine, const TmpPoint<float>& p, uint16_t, bool,
                                             int)
{
    if (finished)
        return;
    // The first move starts the drag, so a click without movement leaves busy unset and mouseUp
    // adds no undo.
    if (!busy) {
        FBitmapRoot* r = engine->root();
        if (!r)
            return;
        // What prepareSlot records is gathered in a group and held in slotUndo until mouseUp, so
        // that end can still take it back. A throw closes the group before it is passed on.
        engine->beginUndoGroup(ctx);
        try {
            prepareSlot(engine, false);
        } catch (...) {
            engine->closeUndoLevel();
            throw;
        }
        slotUndo = engine->endUndoGroup(false);
        engine->captureMouse(ctx, engine);
        engine->clearInfo();
        busy = 1;
        rootNode = r;
        node = slot < r->channelCount() ? r->channel(slot) : nullptr;
        if (node) {
            startOffset = node->offset;
            bounds = contentInDocument(node);
        }
    }
    if (!node || !bounds.isSet())
        return;
    const TmpPoint<float> move = snappedTravel(engine, bounds, p, travel, lastPointer);
    const float cx = move.x, cy = move.y;
    if (cx == totalMove.x && cy == totalMove.y)
        return;
    const Rect before = contentInDocument(node);
    // The travel is counted from the start of the drag, so the truncated old total is taken off
    // and the truncated new one added; fractions do not pile up. Going from 2.6 to 5.4 changes the
    // offset by -2 + 5 = 3, which makes 5 from the start.
    node->setOffset(Point(node->offset.x - static_cast<int>(totalMove.x) + static_cast<int>(cx),
                          node->offset.y - static_cast<int>(totalMove.y) + static_cast<int>(cy)));
    totalMove = TmpPoint<float>(cx, cy);
    redrawUnion(rootNode, before, contentInDocument(node));
    engine->addInfo(new InfoMove(totalMove));
}

void Pinsel::AidSelectionMoveDrag::mouseUp(void* ctx, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    if (finished)
        return;
    finished = 1;
    if (!busy)
        return;
    DragRelease release{this, engine, ctx};
    PinselUndoLevel level(engine, ctx);
    mark_ = engine->pending ? engine->pending->count() : 0;
    engine->reserveUndo(2);
    FBitmap::UndoAry* prepared = slotUndo;
    // Cleared before the hand-over, so the destructor cannot delete the unit as well. The slot's
    // unit goes in ahead of the offset's, in the order the changes were made.
    slotUndo = nullptr;
    engine->addUndo(prepared);
    if (node && node->offset != startOffset)
        engine->addUndo(new FBitmap::UndoOffsetSelection(node, startOffset));
    rejectEmpty(engine);
}

void Pinsel::AidSelectionMove::begin(Pinsel* engine)
{
    FinishOnExit finish{this};
    FBitmapRoot* r = engine->root();
    if (!r || (stepX == 0 && stepY == 0) || stepX < -65535 || stepX > 65535 || stepY < -65535 || stepY > 65535)
        return;
    PinselUndoLevel level(engine, context);
    mark_ = engine->pending ? engine->pending->count() : 0;
    prepareSlot(engine, false);
    // Looked up after prepareSlot, so the pointer is the channel the slot holds once prepared.
    FBitmap* node = slot < r->channelCount() ? r->channel(slot) : nullptr;
    if (!node)
        return;
    engine->reserveUndo(1);
    const Point previous = node->offset;
    // Built with the old offset before the move, so a throw here leaves the outline where it was.
    std::unique_ptr<FBitmap::UndoOffsetSelection> unit(new FBitmap::UndoOffsetSelection(node, previous));
    const Rect before = contentInDocument(node);
    node->setOffset(Point(previous.x + stepX, previous.y + stepY));
    engine->addUndo(unit.release());
    redrawUnion(r, before, contentInDocument(node));
    rejectEmpty(engine);
}

} // namespace QV
