// The selection tools: press, release and the end of a gesture.
#include "engine/geometry/path/tools/CmdEdit.h"

#include <cmath>
#include <memory>
#include <unordered_set>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/PathEdits.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UndoRollback.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/EditHits.h"

namespace QV::FStroke {

// Turns a press and its release into a selection change, a handle edit or a move, held in one undo
// group. onLeftDown decides what was grabbed, opens the group and sets busy; release picks the
// matching commit function, closes the group and clears the gesture. While a drag runs, the
// points' curPos holds the shown place and basePos the committed one, until movePointsWithUndo
// commits the difference. A second press and deactivate also go through release, so a running
// gesture is ended before another can start.
CmdEdit::CmdEdit(bool object, bool handles) : handleMode(handles ? 1 : 0), objectMode(object ? 1 : 0) {}

namespace {

// Commits the points' dragged places behind one position record and one guide record.
void movePointsWithUndo(Drafter& d, Basis& b, const Array<Pt*>& points)
{
    // Everything the moves need is made before the first record.
    Array<TmpPoint<float>> to(points.count(), 16);
    // The targets are whatever curPos the gesture left. Handles pulled from an anchor and never
    // dragged are thus committed on the anchor, where the press put them.
    for (int i = 0; i < points.count(); ++i)
        to.add(points[i]->curPos);
    Array<UnitBez*> users;
    movedUsers(b, points, to, users);
    std::unique_ptr<UndoPtModify> memento = positionMemento(points);
    // Room is made before release() gives up ownership of the first record, so the pushes need not
    // grow the list halfway through the commit.
    d.openUndo->items.reserve(2);
    std::unique_ptr<UndoGuideDirty> guides(new UndoGuideDirty(&b));
    d.pushUndo(memento.release());
    commitPositions(points, to, users);
    d.pushUndo(guides.release());
}

} // namespace

// Resets flags only and closes no undo group, so a running gesture has to end through deactivate
// or release before this is called.
void CmdEdit::activate(Drafter&)
{
    busy = 0;
    moving = 0;
    draggingHandle = 0;
}

void CmdEdit::deactivate(Drafter& d)
{
    // No context is passed in, so the one stored at the press is used; it is the one the mouse was
    // captured with.
    if (busy)
        release(gestureContext_, d);
}

// Both dragSelection and commitMove call this, and the first call fixes the set, so the release
// commits the same points the drag showed. A press without movement collects them only at the
// release. Anchors are kept apart because grid snapping aligns to them and not to handles.
void CmdEdit::takeMoveSet(Basis& b)
{
    if (haveMoveSet_)
        return;
    moveSet_.clear();
    moveAnchors_.clear();
    b.collectMoveSet(moveSet_);
    moveAnchors_.reserve(moveSet_.count());
    for (int i = 0; i < moveSet_.count(); ++i)
        if (!moveSet_[i]->isHandle())
            moveAnchors_.add(moveSet_[i]);
    haveMoveSet_ = 1;
}

void CmdEdit::onLeftDown(void* ctx, Drafter& d, const TmpPoint<float>& p)
{
    // Rejected before anything else happens, so a non-finite press does not even end a running
    // gesture.
    if (!finitePoint(p))
        return;
    // A press without a release: the running gesture ends first.
    if (busy)
        release(gestureContext_, d);
    Basis* b = d.basis;
    if (b)
        b->viewsRefresh();
    pressPoint = dragPoint = p;
    // Busy once the group is open, so that a failure before leaves none.
    clearGesture();
    haveDirection_ = 0;
    // Kept for comparison: if the drafter shows another path set later, moves are ignored and the
    // release commits nothing.
    gestureBasis_ = b;
    gestureContext_ = ctx;
    const bool shift = (d.modifiers & Drafter::ShiftHeld) != 0;
    shiftAtPress_ = shift ? 1 : 0;
    const HitRadii r(d);
    d.pressHook();
    if (b) {
        // Shown handles are tried before anchors, so a handle lying close to its anchor can still
        // be caught. A hit on the anchor itself collapses its handles onto it and drags the first
        // one.
        if (handleMode) {
            if (Pt* h = b->hitShownHandle(p, r.r4)) {
                handle = h;
                draggingHandle = 1;
                d.setCursor(3);
            } else if (Pt* a = b->hitAnchor(p, r.r4)) {
                Array<Pt*> handles;
                a->handlesOf(handles);
                if (handles.count() > 0 && handles[0]) {
                    handle = handles[0];
                    for (int i = 0; i < handles.count(); ++i)
                        if (handles[i])
                            handles[i]->setPosition(a->basePos, 1);
                    draggingHandle = 1;
                    pulledFromAnchor = 1;
                }
            }
        }
        // Only what is already selected, or a shown handle, can be grabbed here. With Shift held
        // this and pressSelect are both skipped, so unless handle mode caught something the
        // gesture becomes a band that adds to or removes from the selection.
        if (!handle && !shift && b->active.count() > 0) {
            if (Pt* t = b->hitSelectedPoint(p, r.r4)) {
                moveTarget = t;
                moving = 1;
            } else if (b->hitSelectedUnit(p, r.r3)) {
                moving = 1;
            } else if (Pt* h = b->hitShownHandle(p, r.r4)) {
                handle = h;
                draggingHandle = 1;
                d.setCursor(3);
            }
        }
    }
    // pressPoint moves to the anchor, so distance and the Shift constraint are measured from
    // there. For a handle grabbed directly, dragPoint becomes its own place, which drops the grab
    // offset: a handle at (40,10) caught at (42,11) and moved to (50,20) lands on (50,20), not
    // (48,19).
    if (handle) {
        Array<Pt*> anchors;
        handle->anchorsOf(anchors);
        if (anchors.count() > 0 && anchors[0])
            pressPoint = anchors[0]->basePos;
        dragPoint = handle->basePos;
        d.showPointInfo(pressPoint, 5);
        d.showPointInfo(dragPoint, 6);
        d.showDistance(dragPoint - pressPoint);
    }
    try {
        d.beginUndo(ctx);
        busy = 1;
        // Built after the group is open; when something below throws, unwinding destroys it before
        // the handler calls endUndo.
        UndoRollback rollback(d);
        // This may set moving, so the next block serves a fresh selection as well as one that was
        // already there.
        if (b && !shift && !draggingHandle && !moving)
            pressSelect(d, *b, p, r.r3, r.r4);
        if (b && moving) {
            showActiveShapes(d, *b);
            d.setCursor(2);
            if (moveTarget) {
                d.showPointInfo(moveTarget->basePos, 5);
                d.showPointInfo(moveTarget->basePos, 6);
            }
            d.showDistance(TmpPoint<float>());
        }
        // Done at the press so that the drag already follows the new joint state: oppositeHandles
        // reads the flags again on each move.
        if (b && draggingHandle && (d.modifiers & Drafter::CtrlHeld))
            toggleJoint(d);
        d.captureMouse(ctx);
    } catch (...) {
        // The gesture never started.
        busy = 0;
        moving = draggingHandle = pulledFromAnchor = 0;
        handle = moveTarget = nullptr;
        d.endUndo();
        throw;
    }
}

// Selects what lies under the pointer and arms a move. A press on nothing returns with the
// selection unchanged and moving still 0, which makes the gesture a band. Anchors win over curves,
// each with its own radius.
void CmdEdit::pressSelect(Drafter& d, Basis& b, const TmpPoint<float>& p, float r3, float r4)
{
    Pt* anchor = b.hitAnchor(p, r4);
    if (objectMode) {
        Base* hit = anchor;
        if (!hit)
            hit = b.hitUnit(p, r3);
        if (!hit)
            return;
        clearSelection(d, b, true);
        Array<UnitBez*> chains;
        hit->collectChains(chains, true);
        Array<Base*> list;
        list.reserve(chains.count());
        for (int i = 0; i < chains.count(); ++i)
            list.add(chains[i]);
        // The selection was cleared just above, so toggling the whole list selects it.
        toggleList(d, b, list);
        moving = 1;
        b.refreshGuideLists();
        return;
    }
    if (anchor) {
        clearSelection(d, b, true);
        d.openUndo->items.reserve(1);
        d.pushUndo(b.activate(anchor, true, true));
        b.activeChanged(true);
        moving = 1;
        b.refreshGuideLists();
        // Set only when an anchor was pressed; the position readout then follows that anchor. For
        // a curve it stays null and only the distance is shown.
        moveTarget = anchor;
        return;
    }
    if (UnitBez* u = b.hitUnit(p, r3)) {
        clearSelection(d, b, true);
        d.openUndo->items.reserve(1);
        d.pushUndo(b.activate(u, true, true));
        moving = 1;
        b.refreshGuideLists();
    }
}

void CmdEdit::toggleJoint(Drafter& d)
{
    Array<UnitBez*> users;
    // The users are copied first, so the loop below does not depend on the handle's own list while
    // flags and records change.
    for (int i = 0; i < handle->userCount(); ++i)
        users.add(handle->user(i));
    // The joint at u's start (or end) turns over, recorded; the neighbour
    // across it takes the same joint at its other end.
    auto toggle = [&d](UnitBez* u, bool atStart) {
        // The record is made before the flag changes. With joinStart at 1, it becomes 0 and the
        // previous unit's joinEnd is set to 0 too, whatever it held, so both sides of the anchor
        // agree.
        d.pushUndo(new UndoUnitBezCnct(u, atStart ? 1 : 0));
        auto& own = atStart ? u->joinStart : u->joinEnd;
        own = own ? 0 : 1;
        if (UnitBez* across = atStart ? u->linkPrev : u->linkNext) {
            d.pushUndo(new UndoUnitBezCnct(across, atStart ? 0 : 1));
            (atStart ? across->joinEnd : across->joinStart) = own;
        }
    };
    for (int i = 0; i < users.count(); ++i) {
        UnitBez* u = users[i];
        // pts[1] belongs to the unit's start and pts[2] to its end, which decides the joint that
        // flips.
        if (u->pts[1] == handle)
            toggle(u, true);
        if (u->pts[2] == handle)
            toggle(u, false);
    }
}

void CmdEdit::onLeftUp(void* ctx, Drafter& d, const TmpPoint<float>&)
{
    d.pressHook();
    // A release without a gesture, as after a rejected or failed press, has no undo group to
    // close; only the mouse and cursor are reset.
    if (!busy) {
        d.releaseMouse(ctx);
        d.setCursor(1);
        return;
    }
    release(ctx, d);
}

// The stored path set, context and drag direction are not reset here; onLeftDown sets the first
// two and clears the direction flag at the next press.
void CmdEdit::clearGesture()
{
    busy = 0;
    moving = draggingHandle = pulledFromAnchor = 0;
    handle = moveTarget = nullptr;
    haveMoveSet_ = 0;
    moveSet_.clear();
    moveAnchors_.clear();
}

void CmdEdit::release(void* ctx, Drafter& d)
{
    // With another path set shown, b is null: nothing is committed, but the undo group is still
    // closed and the mouse released.
    Basis* b = d.basis == gestureBasis_ ? d.basis : nullptr;
    auto finish = [&]() {
        clearGesture();
        d.releaseMouse(ctx);
        d.setCursor(1);
    };
    if (b)
        b->viewsRefresh();
    try {
        {
            UndoRollback rollback(d);
            if (b) {
                // Neither flag set means a band or a plain click; commitBand tells them apart by
                // distance.
                if (draggingHandle)
                    commitHandle(d, *b);
                else if (moving)
                    commitMove(d, *b);
                else
                    commitBand(d, *b);
            }
        }
    } catch (...) {
        // The shown positions go back to the committed ones.
        if (b) {
            for (int i = 0; i < moveSet_.count(); ++i)
                moveSet_[i]->curPos = moveSet_[i]->basePos;
            // The move set is empty in a handle drag, so all points are walked to reset the
            // dragged handles too.
            for (Base* e = b->firstElement(); e; e = b->elementAfter(e))
                if (e->isPt())
                    static_cast<Pt*>(e)->curPos = static_cast<Pt*>(e)->basePos;
        }
        d.endUndo();
        finish();
        throw;
    }
    // A separate try, so that a failing endUndo still clears the gesture and is not called a
    // second time.
    try {
        d.endUndo();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void CmdEdit::commitHandle(Drafter& d, Basis& b)
{
    Array<Pt*> points;
    points.add(handle);
    // The press moved all of the anchor's handles, so all of them are committed, linked by a joint
    // or not.
    if (pulledFromAnchor) {
        Array<Pt*> anchors;
        handle->anchorsOf(anchors);
        if (anchors.count() > 0 && anchors[0]) {
            Array<Pt*> handles;
            anchors[0]->handlesOf(handles);
            for (int i = 0; i < handles.count(); ++i)
                if (handles[i] && handles[i] != handle)
                    points.add(handles[i]);
        }
    } else {
        Array<Pt*> pairs;
        oppositeHandles(handle, pairs);
        // The list alternates anchor, handle, so the odd entries are the handles that followed the
        // drag.
        for (int i = 1; i < pairs.count(); i += 2)
            points.add(pairs[i]);
    }
    movePointsWithUndo(d, b, points);
    clearSelection(d, b, true);
    Array<Pt*> anchors;
    // The selection ends up on the anchors the handle belongs to, not on the handle.
    handle->anchorsOf(anchors);
    for (int i = 0; i < anchors.count(); ++i)
        if (anchors[i])
            {
                d.openUndo->items.reserve(1);
                d.pushUndo(b.activate(anchors[i], true, true));
            }
    b.activeChanged(true);
}

void CmdEdit::commitMove(Drafter& d, Basis& b)
{
    takeMoveSet(b);
    movePointsWithUndo(d, b, moveSet_);
    b.activeChanged(true);
}

void CmdEdit::commitBand(Drafter& d, Basis& b)
{
    const HitRadii r(d);
    if (!(d.modifiers & Drafter::ShiftHeld))
        clearSelection(d, b, true);
    Array<Base*> hits;
    // More than r3 on either axis makes a band. With r3 at 3, a drag of 2 by 5 is a band and one
    // of 3 by 3 is still a click.
    if (std::fabs(pressPoint.x - dragPoint.x) > r.r3 || std::fabs(pressPoint.y - dragPoint.y) > r.r3) {
        FRect band(pressPoint.x, pressPoint.y, dragPoint.x, dragPoint.y);
        band.normalize();
        for (Base* e = b.firstElement(); e; e = b.elementAfter(e))
            if (e->isPt() && !e->isHandle()) {
                const TmpPoint<float>& q = static_cast<Pt*>(e)->basePos;
                if (band.left <= q.x && q.x <= band.right && band.top <= q.y && q.y <= band.bottom)
                    hits.add(e);
            }
        // Curves count only when the band holds no anchor. The overlap of bounds is a quick first
        // test; hitsRect decides.
        if (hits.count() == 0)
            for (Base* e = b.firstElement(); e; e = b.elementAfter(e))
                if (e->typeCode() == Base::TypeUnitBez) {
                    auto* u = static_cast<UnitBez*>(e);
                    FRect ub = u->bounds();
                    if (ub.isSet() && ub.left <= band.right && band.left <= ub.right && ub.top <= band.bottom &&
                        band.top <= ub.bottom && u->hitsRect(band))
                        hits.add(e);
                }
    } else {
        Base* hit = b.hitAnchor(pressPoint, r.r4);
        if (!hit)
            hit = b.hitUnit(pressPoint, r.r3);
        if (hit)
            hits.add(hit);
    }
    // Without Shift the selection is already cleared by now, so a click on nothing deselects; with
    // Shift it stays as it was.
    if (hits.count() == 0)
        return;
    if (objectMode) {
        Array<Base*> list;
        // Several hits can lie on one contour. Without this set its units would be listed, and so
        // toggled, more than once.
        std::unordered_set<Base*> seen;
        for (int i = 0; i < hits.count(); ++i) {
            Array<UnitBez*> chains;
            hits[i]->collectChains(chains, true);
            for (int k = 0; k < chains.count(); ++k)
                if (seen.insert(chains[k]).second)
                    list.add(chains[k]);
        }
        toggleList(d, b, list);
        return;
    }
    toggleList(d, b, hits);
}

} // namespace QV::FStroke
