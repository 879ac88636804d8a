// The selection tools between press and release, and the hover cursor.
#include <cmath>
#include <memory>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/GStrokeBezier.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/CmdEdit.h"
#include "engine/geometry/path/tools/Constrain.h"
#include "engine/geometry/path/tools/EditHits.h"

namespace QV::FStroke {

// Moves the grabbed points on each pointer event and draws the result, while the committed
// positions wait for the release. onMove routes an event to hover when no gesture runs, otherwise
// to the handle, selection or band drag chosen at the press. Each drag applies only the step since
// dragPoint and then stores the new one, so an event that is dropped is made up by the next.
// oppositeHandles lists anchor and handle in turn for joined handles across an anchor; dragHandle
// uses it to keep them in line, and the commit to know which handles followed.
void oppositeHandles(const Pt* handle, Array<Pt*>& pairs)
{
    Array<Pt*> anchors;
    handle->anchorsOf(anchors);
    for (int i = 0; i < anchors.count(); ++i) {
        Pt* a = anchors[i];
        if (!a)
            continue;
        for (int k = 0; k < a->userCount(); ++k) {
            const UnitBez* u = a->user(k);
            Pt* o = nullptr;
            if (u->pts[0] == a && u->pts[1] != handle && u->joinStart)
                o = u->pts[1];
            else if (u->pts[3] == a && u->pts[2] != handle && u->joinEnd)
                o = u->pts[2];
            if (!o)
                continue;
            bool known = false;
            for (int j = 1; j < pairs.count(); j += 2)
                if (pairs[j] == o)
                    known = true;
            if (known)
                continue;
            pairs.add(a);
            pairs.add(o);
        }
    }
}

// Until showShapes takes the list, the shapes belong to this function, so a failure while building
// deletes those already made.
void showActiveShapes(Drafter& d, Basis& b)
{
    Array<GStroke*> shapes;
    try {
        b.buildActiveShapes(shapes);
    } catch (...) {
        shapes.deleteAll();
        throw;
    }
    d.showShapes(shapes, true);
}

void CmdEdit::onMove(void*, Drafter& d, const TmpPoint<float>& p)
{
    if (!finitePoint(p))
        return;
    if (!busy) {
        hover(d, p);
        return;
    }
    // The handle and move set point into the path set of the press, so they are not used while
    // another one is shown.
    if (!d.basis || d.basis != gestureBasis_)
        return;
    if (draggingHandle)
        dragHandle(d, p);
    else if (moving)
        dragSelection(d, p);
    else
        dragBand(d, p);
}

// The tests run in nearly the order of onLeftDown, so the cursor tells what a press here would
// grab: 3 for a handle, 2 for a selected part, 4 for an anchor, 5 for a curve, 1 for none. Without
// a path set the cursor is left alone, but the point is still shown.
void CmdEdit::hover(Drafter& d, const TmpPoint<float>& p)
{
    Basis* b = d.basis;
    if (b) {
        const HitRadii r(d);
        int kind = 1;
        if (handleMode && (b->hitAnchor(p, r.r4) || b->hitShownHandle(p, r.r4)))
            kind = 3;
        else if (b->hitSelectedPoint(p, r.r4) || b->hitSelectedUnit(p, r.r3))
            kind = 2;
        else if (b->hitShownHandle(p, r.r4))
            kind = 3;
        else if (b->hitAnchor(p, r.r4))
            kind = 4;
        else if (b->hitUnit(p, r.r3))
            kind = 5;
        d.setCursor(kind);
    }
    d.showPoint(p);
}

void CmdEdit::dragHandle(Drafter& d, TmpPoint<float> p)
{
    Basis& b = *d.basis;
    d.snapToGrid(p);
    // Applied after the grid, so the constraint has the last word. pressPoint is the handle's
    // anchor here.
    if (d.modifiers & Drafter::ShiftHeld)
        p = constrainPoint(pressPoint, p, true, true);
    if (p == dragPoint)
        return;
    const TmpPoint<float> moved(handle->curPos.x + (p.x - dragPoint.x), handle->curPos.y + (p.y - dragPoint.y));
    if (!finitePoint(moved))
        return;
    Array<Pt*> pairs;
    oppositeHandles(handle, pairs);
    // Every new position first: nothing changes unless all are finite.
    Array<TmpPoint<float>> opposite;
    // Worked on as copies and stored only once all positions have passed, so an early return
    // leaves the remembered direction unchanged.
    TmpPoint<float> direction = lastDirection_;
    bool haveDirection = haveDirection_ != 0;
    for (int i = 0; i < pairs.count(); i += 2) {
        Pt* a = pairs[i];
        Pt* o = pairs[i + 1];
        const TmpPoint<float> f = o->basePos - a->basePos;
        const TmpPoint<float> e = handle->basePos - a->basePos;
        const TmpPoint<float> v = moved - a->basePos;
        // Taken from the committed places, so the opposite handle keeps its length for the whole
        // drag and only turns. With the anchor at (0,0), length 10 and the handle moved to (3,4),
        // the direction is (0.6,0.8) and the opposite handle goes to (-6,-8).
        float length = f.length();
        const float vl = v.length();
        // When both handles started on the anchor there is no length to keep, so the opposite one
        // mirrors the dragged one: (3,4) gives (-3,-4).
        if (e.length() == 0.0f && length == 0.0f)
            length = vl;
        if (vl > 0.0f && std::isfinite(vl)) {
            direction = TmpPoint<float>(v.x / vl, v.y / vl);
            haveDirection = true;
        }
        // On its anchor the handle has no direction: the last one holds,
        // and before any the opposite handle stays.
        const TmpPoint<float> q = haveDirection ? TmpPoint<float>(a->basePos.x - direction.x * length,
                                                                  a->basePos.y - direction.y * length)
                                                : o->curPos;
        if (!finitePoint(q))
            return;
        opposite.add(q);
    }
    b.viewsRefresh();
    handle->setPosition(moved, 1);
    // One position was added per pair, so entry i belongs to the handle at 2 * i + 1.
    for (int i = 0; i < opposite.count(); ++i)
        pairs[2 * i + 1]->setPosition(opposite[i], 1);
    lastDirection_ = direction;
    haveDirection_ = haveDirection ? 1 : 0;

    for (int i = 0; i < handle->userCount(); ++i)
        d.showShape(handle->user(i)->toShape(1), true);
    d.showShape(GStrokeRect::newMarker(handle->curPos, 1, -1), true);
    Array<Pt*> anchors;
    handle->anchorsOf(anchors);
    for (int i = 0; i < anchors.count(); ++i) {
        if (!anchors[i])
            continue;
        d.showShape(GStrokeRect::newMarker(anchors[i]->basePos, 1, -1), true);
        d.showShape(new GStrokeLine(anchors[i]->basePos, handle->curPos), true);
    }
    for (int i = 0; i < pairs.count(); i += 2) {
        Pt* a = pairs[i];
        Pt* o = pairs[i + 1];
        d.showShape(GStrokeRect::newMarker(o->curPos, 1, -1), true);
        d.showShape(new GStrokeLine(o->curPos, a->curPos), true);
        // The curves of the opposite handle change shape as well, so they are redrawn along with
        // those of the dragged one.
        for (int k = 0; k < o->userCount(); ++k)
            d.showShape(o->user(k)->toShape(1), true);
    }
    dragPoint = p;
    d.showPointInfo(dragPoint, 6);
    d.showDistance(dragPoint - pressPoint);
}

// Shifts the whole move set by one common step, so the shape of the selection is kept even when
// the grid or Shift changes the target.
void CmdEdit::dragSelection(Drafter& d, const TmpPoint<float>& p)
{
    Basis& b = *d.basis;
    takeMoveSet(b);
    TmpPoint<float> q = p;
    if (d.gridSnap && moveAnchors_.count() > 0) {
        // The grid aligns the top-left corner of the moved anchors.
        TmpPoint<float> c = moveAnchors_[0]->curPos;
        for (int i = 1; i < moveAnchors_.count(); ++i) {
            const TmpPoint<float>& a = moveAnchors_[i]->curPos;
            c.x = a.x < c.x ? a.x : c.x;
            c.y = a.y < c.y ? a.y : c.y;
        }
        // The corner is snapped, and its shift is then applied to the pointer. With the corner at
        // (12,7) and a pointer step of (5,1), s is (17,8); if that snaps to (20,10), the step
        // becomes (8,3).
        TmpPoint<float> s(c.x + (p.x - dragPoint.x), c.y + (p.y - dragPoint.y));
        d.snapToGrid(s);
        q = TmpPoint<float>(dragPoint.x + (s.x - c.x), dragPoint.y + (s.y - c.y));
    }
    if (d.modifiers & Drafter::ShiftHeld)
        q = constrainPoint(pressPoint, q, false, true);
    if (q == dragPoint)
        return;
    const TmpPoint<float> v = q - dragPoint;
    // Checked for all points before the first one moves, so an overflow cannot leave the selection
    // half shifted.
    for (int i = 0; i < moveSet_.count(); ++i)
        if (!finitePoint(moveSet_[i]->curPos + v))
            return;
    b.viewsRefresh();
    for (int i = 0; i < moveSet_.count(); ++i)
        moveSet_[i]->setPosition(moveSet_[i]->curPos + v, 1);
    showActiveShapes(d, b);
    dragPoint = q;
    if (moveTarget)
        d.showPointInfo(moveTarget->curPos, 6);
    // Measured on a moved point rather than the pointer, so the readout is the real offset since
    // the press, snapping included.
    if (moveSet_.count() > 0)
        d.showDistance(moveSet_[0]->curPos - moveSet_[0]->basePos);
}

// Only dragPoint and the drawing change here. The corners stay in drag order, and the selection
// waits for commitBand, which sorts them and looks for hits.
void CmdEdit::dragBand(Drafter& d, const TmpPoint<float>& p)
{
    if (p == dragPoint)
        return;
    d.basis->viewsRefresh();
    dragPoint = p;
    d.showShape(new GStrokeRect(pressPoint, dragPoint, 0), true);
    d.showPointInfo(pressPoint, 5);
    d.showPointInfo(dragPoint, 6);
    d.showDistance(dragPoint - pressPoint);
}

} // namespace QV::FStroke
