/*
 * Moves the active floats by a fixed step or by dragging, and puts a prepared node into the tree
 * as a float. Both moves float the selection first if nothing is active and shift the offsets
 * directly; the commit then just records the move already made, together with the float step, in
 * one undo level. A drag can instead be taken back, when it ends early or is let go over a drop
 * target. A float step not given to the undo is undone at the end.
 */
#include "engine/tools/aids/AidMove.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/UndoActiveChild.h"
#include "engine/bitmap/undo/UndoChild.h"
#include "engine/tools/Info.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselUndoLevel.h"
#include "engine/tools/SelectionOps.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/tools/edit/FloatCopy.h"

namespace QV {

// Returns the undo step of floating, owned by the caller, and only when floats are active as a
// result. Null also comes back when floats were active before, so callers must look at activeNodes
// to tell success from failure.
FBitmap::UndoAry* floatSelectionForMove(Pinsel* engine)
{
    FBitmapRoot* r = engine->root();
    if (!r || r->activeNodes.count() > 0)
        return nullptr;
    std::unique_ptr<FBitmap::UndoAry> list(engine->selectionToFloat(true));
    if (r->activeNodes.count() > 0)
        return list.release();
    // The step left no float active, so it is applied and freed here rather than given to the
    // caller.
    if (list)
        list->apply(true);
    return nullptr;
}

// ------------------------------------------------------------------ base

Pinsel::AidMoveBase::~AidMoveBase() { delete floatUndo; }

bool Pinsel::AidMoveBase::acceptsEngine(Pinsel* engine)
{
    FBitmapRoot* r = engine->root();
    return r && r->activeNodes.count() > 0;
}

void Pinsel::AidMoveBase::end(Pinsel* engine)
{
    undoHeld(floatUndo);
    engine->clearOverlay(0);
}

// Shifts the visible floats and records nothing for undo; hidden ones stay where they are.
void Pinsel::AidMoveBase::moveFloats(Pinsel* engine, int dx, int dy)
{
    FBitmapRoot* r = engine->root();
    if (!r || (dx == 0 && dy == 0))
        return;
    for (int i = 0; i < r->activeNodes.count(); ++i) {
        FBitmap* f = r->activeNodes[i];
        if (f && f->visible)
            f->setOffset(Point(f->offset.x + dx, f->offset.y + dy));
    }
}

// The floats already stand at their new place, so only the undo is written. The float step goes in
// before the move, because undo runs backwards and must take back the move while the floats still
// exist.
void Pinsel::AidMoveBase::commitMove(void* ctx, Pinsel* engine)
{
    FBitmapRoot* r = engine->root();
    {
        PinselUndoLevel level(engine, ctx);
        // Room for both entries is made before the Aid gives up its float step.
        engine->reserveUndo(2);
        FBitmap::UndoAry* floated = floatUndo;
        floatUndo = nullptr;
        engine->addUndo(floated);
        if (r)
            engine->addUndo(new FBitmap::UndoActiveChildMove(r, static_cast<int>(totalMove.x),
                                                            static_cast<int>(totalMove.y)));
    }
    finished = 1;
}

// ------------------------------------------------------------------ nudge

void Pinsel::AidMove::apply(Pinsel* engine)
{
    FinishOnExit finish{this};
    // Checked before the casts below, which are undefined for NaN, infinity and values beyond int.
    if (!std::isfinite(step.x) || !std::isfinite(step.y) || step.x < -65535.0f || step.x > 65535.0f ||
        step.y < -65535.0f || step.y > 65535.0f)
        return;
    floatUndo = floatSelectionForMove(engine);
    FBitmapRoot* r = engine->root();
    if (!r || r->activeNodes.count() == 0)
        return;
    const int dx = static_cast<int>(step.x), dy = static_cast<int>(step.y);
    // A step of 0.9 truncates to 0 and moves nothing; a selection floated above is still held in
    // floatUndo, and end undoes it.
    if (dx == 0 && dy == 0)
        return;
    moveFloats(engine, dx, dy);
    totalMove = step;
    commitMove(context, engine);
}

// ------------------------------------------------------------------ drag

Pinsel::AidMoveDrag::AidMoveDrag(void* ctx, const TmpPoint<float>& at)
    : AidMoveBase(ctx), lastPointer(static_cast<float>(static_cast<int>(at.x)), static_cast<float>(static_cast<int>(at.y)))
{
}

bool Pinsel::AidMoveDrag::acceptsEngine(Pinsel* engine)
{
    FBitmapRoot* r = engine->root();
    if (!r)
        return false;
    if (!busy)
        return engine->canTransform();
    return r->activeNodes.count() > 0;
}

void Pinsel::AidMoveDrag::mouseMove(void* ctx, Pinsel* engine, const TmpPoint<float>& p, uint16_t, bool, int)
{
    FBitmapRoot* r = engine->root();
    if (!r || finished)
        return;
    if (!busy) {
        // Floating waits for the first move, so a plain click leaves the selection unfloated for
        // mouseUp to deal with.
        floatUndo = floatSelectionForMove(engine);
        if (r->activeNodes.count() == 0) {
            engine->reportEmptySelection();
            finished = 1;
            return;
        }
        busy = 1;
        engine->captureMouse(ctx, engine);
        engine->clearInfo();
        Rect b;
        for (int i = 0; i < r->activeNodes.count(); ++i) {
            FBitmap* f = r->activeNodes[i];
            if (!f || !f->visible)
                continue;
            Rect fb;
            f->getBounds(fb);
            Point at;
            f->absoluteOffset(at, false);
            // Subtracting the negated offset adds it: bounds 0 to 9 at offset 20 become 20 to 29.
            b.unite(fb - Point(-at.x, -at.y));
        }
        contentBounds = b;
        engine->addInfo(new InfoSize(std::abs(b.right - b.left) + 1, std::abs(b.bottom - b.top) + 1));
    }
    // This is the total since the start of the drag, not the step since the last event.
    const TmpPoint<float> move = snappedTravel(engine, contentBounds, p, travel, lastPointer);
    const float cx = move.x, cy = move.y;
    if (cx == totalMove.x && cy == totalMove.y)
        return;
    // The drop target is looked up for a single float, and the cursor is set just when the kind
    // changes.
    if (r->activeNodes.count() == 1) {
        const int kind = engine->dropTargetKind(ctx, p);
        if (kind != dropKind) {
            dropKind = kind;
            engine->setCursorKind(kind == 1 ? 9 : kind == 2 ? 10 : 0, CursorAid);
        }
    }
    // Whole pixels of the truncated total, so taking back returns exactly.
    moveFloats(engine, static_cast<int>(cx) - static_cast<int>(totalMove.x),
               static_cast<int>(cy) - static_cast<int>(totalMove.y));
    // The fractions are kept in the total: going from 2.7 to 3.2 moves the floats by 3 - 2 = 1
    // pixel.
    totalMove = TmpPoint<float>(cx, cy);
    engine->addInfo(new InfoMove(totalMove));
}

void Pinsel::AidMoveDrag::end(Pinsel* engine)
{
    // Still busy here means the drag was cut short; mouseUp clears busy, so a committed move is
    // not taken back.
    if (busy) {
        busy = 0;
        takeBack(engine);
        engine->setCursorKind(0, CursorAid);
        engine->releaseMouse(context, engine);
    }
    AidMoveBase::end(engine);
}

void Pinsel::AidMoveDrag::takeBack(Pinsel* engine)
{
    // Undoing the float step does away with the moved floats as well, so their offsets need no
    // correction. Floats that were active before the drag are moved back by the truncated total.
    if (floatUndo) {
        undoHeld(floatUndo);
    } else {
        moveFloats(engine, -static_cast<int>(totalMove.x), -static_cast<int>(totalMove.y));
    }
    totalMove = TmpPoint<float>();
}

void Pinsel::AidMoveDrag::mouseUp(void* ctx, Pinsel* engine, const TmpPoint<float>& p, uint16_t, bool, int)
{
    if (finished)
        return;
    FBitmapRoot* r = engine->root();
    if (busy) {
        // The destructor frees the mouse and finishes the Aid on each way out, also when the drop
        // or the commit throws.
        struct Release {
            AidMoveDrag* a;
            Pinsel* e;
            void* c;
            ~Release()
            {
                e->setCursorKind(0, CursorAid);
                e->releaseMouse(c, e);
                a->busy = 0;
                a->finished = 1;
            }
        } release{this, engine, ctx};
        const int kind = engine->dropTargetKind(ctx, p);
        if (kind == 2 && r && r->activeNodes.count() > 0 && r->activeNodes[0]) {
            // Copied first, since taking the move back may remove the float itself.
            std::unique_ptr<FBitmap> copy(copyFloatNode(r->activeNodes[0]));
            takeBack(engine);
            engine->dropBitmap(ctx, p, copy.release());
        } else if (kind == 1 || kind == 2) {
            // Kind 1 takes the move back and drops no copy; kind 2 comes here when there is no
            // first active float to copy.
            takeBack(engine);
        } else {
            commitMove(ctx, engine);
        }
        return;
    }
    // The button was let go without a move: active floats stay as they are, and without them the
    // selection goes.
    finished = 1;
    if (r && r->activeNodes.count() == 0)
        engine->deleteSelection(ctx, 0);
}

// ------------------------------------------------------------------ set float

Pinsel::AidSetFloat::~AidSetFloat() { delete node; }

// Until the node is attached it belongs to the Aid, so an early return or an exception leaves it
// to the destructor. The parent must still stand in this tree.
void Pinsel::AidSetFloat::begin(Pinsel* engine)
{
    FinishOnExit finish{this};
    FBitmapRoot* r = engine->root();
    if (!r || !node || !parent || !nodeInTree(r, parent) || !selectionIndexValid(slot))
        return;
    PinselUndoLevel level(engine, context);
    // Started inside the open undo level, so switching the selection off and inserting the float
    // are undone together.
    engine->installAid(new AidSelectionOff(context, slot));
    engine->reserveUndo(2);
    // Both lists get their room before the tree changes, so attaching and listing need not grow
    // them halfway.
    parent->children().reserve(1);
    r->activeNodes.reserve(1);
    if (!node->mask)
        node->resetMask(0xFFFF, 8);
    // Both undo units exist before the node is given up; if making one throws, no float has been
    // attached yet.
    std::unique_ptr<FBitmap::UndoActiveChild> listed(new FBitmap::UndoActiveChild(r, node, true));
    std::unique_ptr<FBitmap::UndoChildIns> inserted(new FBitmap::UndoChildIns(parent, 0, true));
    FBitmap* n = node;
    // The tree owns the node from here on, and the destructor must not free it.
    node = nullptr;
    attachFloat(parent, n);
    engine->addUndo(listed.release());
    engine->addUndo(inserted.release());
    toggleFloat(r, n, true);
}

} // namespace QV
