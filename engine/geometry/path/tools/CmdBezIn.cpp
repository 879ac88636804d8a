/*
 * Draws Bezier contours by press, drag and release. onLeftDown opens an undo group and sets the
 * new anchor, onMove only changes the tool's own points and the feedback shapes, and release lets
 * build write to the path and then closes the group. pts[0] and pts[1] are the new anchor and its
 * outgoing handle, while pts[4] to pts[7] are the segment arriving from the previous anchor. The
 * first release of a contour inserts a preview unit, which the next one replaces by a real
 * segment. A press on an open end joins that contour.
 */
#include "engine/geometry/path/tools/CmdBezIn.h"

#include <memory>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/GStrokeBezier.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/NewElements.h"
#include "engine/geometry/path/PathEdits.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UndoRollback.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/Constrain.h"
#include "engine/geometry/path/tools/EditHits.h"

namespace QV::FStroke {

namespace {

GStrokeBezier* curveOf(const TmpPoint<float>& a, const TmpPoint<float>& b, const TmpPoint<float>& c,
                       const TmpPoint<float>& d)
{
    TmpPolygon<float> poly(4, 16);
    poly.add(a);
    poly.add(b);
    poly.add(c);
    poly.add(d);
    return new GStrokeBezier(poly, 0);
}

void marker(Drafter& d, const TmpPoint<float>& p) { d.showShape(GStrokeRect::newMarker(p, 0, -1), true); }

// Only addresses are compared, here and in inElementList, so both can be asked about a unit that
// may no longer exist.
bool inActiveList(const Basis& b, const Base* e)
{
    for (int i = 0; i < b.active.count(); ++i)
        if (b.active[i] == e)
            return true;
    return false;
}

bool inElementList(const Basis& b, const Base* e)
{
    for (Base* x = b.firstElement(); x; x = b.elementAfter(x))
        if (x == e)
            return true;
    return false;
}

} // namespace

CmdBezIn::CmdBezIn()
{
    // activate does not use its Drafter, so a blank one will do, and the starting state is written
    // in one place.
    Drafter none;
    activate(none);
}

CmdBezIn::~CmdBezIn()
{
    // These records were made with a pointer to this command; clearing live marks in each that the
    // command is gone.
    for (int i = 0; i < liveUndos.count(); ++i)
        liveUndos[i]->live = 0;
    liveUndos.clear();
}

void CmdBezIn::activate(Drafter&)
{
    newPath = 1;
    prevUnit = nullptr;
    previewUnit = nullptr;
    busy = 0;
}

void CmdBezIn::deactivate(Drafter& d)
{
    // There is no context argument here, so the one kept at the press ends the gesture.
    if (busy)
        release(gestureContext_, d);
}

void CmdBezIn::onAidStart(Drafter& d)
{
    prevUnit = nullptr;
    previewUnit = nullptr;
    newPath = 1;
    if (d.basis)
        d.basis->viewsRefresh();
}

UnitBez* CmdBezIn::findOpenEnd(Pt* anchor, bool& isStart)
{
    if (!anchor)
        return nullptr;
    for (int i = 0; i < anchor->userCount(); ++i) {
        UnitBez* u = anchor->user(i);
        if (u->typeCode() != Base::TypeUnitBez)
            continue;
        // An end is open when the unit has no neighbour on that side. The first matching user
        // wins, and isStart keeps its old value when none matches.
        if (u->pts[0] == anchor && !u->linkPrev) {
            isStart = true;
            return u;
        }
        if (u->pts[3] == anchor && !u->linkNext) {
            isStart = false;
            return u;
        }
    }
    return nullptr;
}

void CmdBezIn::commonStart(Drafter& d)
{
    // A contour cannot go on in another path set, so a change of basis starts afresh.
    if (d.basis != contourBasis_) {
        contourBasis_ = d.basis;
        newPath = 1;
        prevUnit = nullptr;
        previewUnit = nullptr;
        return;
    }
    // The last unit may have been removed or deselected since the previous press; the next press
    // then begins a new contour instead of extending it.
    if (prevUnit && (!d.basis || !inActiveList(*d.basis, prevUnit))) {
        prevUnit = nullptr;
        newPath = 1;
    }
}

void CmdBezIn::onLeftDown(void* ctx, Drafter& d, const TmpPoint<float>& pointer)
{
    if (!finitePoint(pointer))
        return;
    // A press without a release: the running gesture ends first.
    if (busy)
        release(gestureContext_, d);
    commonStart(d);
    Basis* b = d.basis;
    if (b)
        b->viewsRefresh();
    gestureContext_ = ctx;
    haveDirection_ = 0;
    try {
        d.beginUndo(ctx);
        // Lives inside the try block, so on failure it takes back the recorded steps before the
        // handler closes the group.
        UndoRollback rollback(d);
        // Room in both lists comes before the record is created, so that adding it needs no more
        // memory.
        d.openUndo->items.reserve(1);
        liveUndos.reserve(1);
        auto* state = new UndoBezIn(this);
        d.pushUndo(state);
        liveUndos.add(state);

        TmpPoint<float> p = pointer;
        pressAnchor = b ? b->hitAnchor(p, HitRadii(d).r4) : nullptr;
        joinUnit = nullptr;
        bool isStart = false;
        // The last anchor of the contour being drawn is itself an open end. Leaving it out keeps a
        // second press there from joining the contour to its own tail.
        if (newPath || (prevUnit && pressAnchor != prevUnit->pts[3]))
            joinUnit = findOpenEnd(pressAnchor, isStart);
        joinHandle = nullptr;
        if (joinUnit) {
            // A join works by turning the handle beside the anchor, so an anchor without one is
            // treated as an ordinary press.
            Array<Pt*> handles;
            pressAnchor->handlesOf(handles);
            if (handles.count() > 0 && handles[0])
                joinHandle = handles[0];
            else
                joinUnit = nullptr;
        }
        // A join takes the anchor's exact position; snapping it to the grid could pull the two
        // ends apart.
        if (joinUnit)
            p = pressAnchor->basePos;
        else
            d.snapToGrid(p);
        if (newPath) {
            // With all points on the press, a click without a drag gives handles of length zero.
            for (TmpPoint<float>& q : pts)
                q = p;
            prevUnit = nullptr;
            if (joinUnit) {
                // The new contour carries on from the joined one, whose last unit must therefore
                // end at the pressed anchor. When the anchor is the contour's start, the contour
                // is turned round first.
                if (isStart) {
                    d.openUndo->items.reserve(1);
                    d.pushUndo(reverseChain(joinUnit, true));
                }
                // The length is kept for the drag, which turns this handle but does not stretch
                // it.
                pts[6] = joinHandle->basePos;
                joinHandleLength = (pts[6] - pts[0]).length();
            }
            marker(d, p);
        } else {
            // pts[3] still holds the previous press, as drags do not touch it, so the constraint
            // is measured from the previous anchor.
            if (d.modifiers & Drafter::ShiftHeld)
                p = constrainPoint(pts[3], p, false, true);
            // The previous anchor and its outgoing handle become P0 and P1 of the new segment.
            // They must be saved before the next line overwrites pts[0] and pts[1].
            pts[4] = pts[0];
            pts[5] = pts[1];
            pts[0] = pts[1] = pts[2] = pts[3] = pts[6] = pts[7] = p;
            if (joinUnit) {
                // The opposite case to a new path: the joined contour follows the new segment, so
                // it has to begin at the pressed anchor. Drawing A to B and pressing D, the end of
                // C to D, turns that into D to C and gives A, B, D, C.
                if (!isStart) {
                    d.openUndo->items.reserve(1);
                    d.pushUndo(reverseChain(joinUnit, true));
                }
                pts[1] = joinHandle->basePos;
                joinHandleLength = (pts[1] - pts[0]).length();
            }
            marker(d, p);
            d.showShape(curveOf(pts[4], pts[5], pts[6], pts[7]), true);
        }
        d.captureMouse(ctx);
        busy = 1;
        d.pressHook();
        d.showPointInfo(p, 5);
        d.showPointInfo(p, 6);
        d.showDistance(TmpPoint<float>());
    } catch (...) {
        joinUnit = nullptr;
        d.endUndo();
        throw;
    }
}

void CmdBezIn::onMove(void*, Drafter& d, const TmpPoint<float>& pointer)
{
    if (!finitePoint(pointer))
        return;
    Basis* b = d.basis;
    if (!busy) {
        commonStart(d);
        if (!b)
            return;
        Pt* a = b->hitAnchor(pointer, HitRadii(d).r4);
        // Repeats the condition of the press; the two must stay in step for the cursor to announce
        // a join.
        if (newPath || (prevUnit && a != prevUnit->pts[3])) {
            bool isStart = false;
            d.setCursor(findOpenEnd(a, isStart) ? 4 : 1);
        }
        TmpPoint<float> p = pointer;
        d.snapToGrid(p);
        d.showPoint(p);
        return;
    }
    // The gesture belongs to the path set it began in, so moves over another one are ignored.
    if (!b || b != contourBasis_)
        return;
    TmpPoint<float> p = pointer;
    d.snapToGrid(p);
    if (d.modifiers & Drafter::ShiftHeld)
        p = constrainPoint(pts[0], p, true, true);
    if (p == pts[1] || !finitePoint(p))
        return;
    // A drag of length 0 keeps the last direction; before any, the joined
    // handle stays.
    const TmpPoint<float> v = p - pts[0];
    const float vl = v.length();
    if (vl > 0.0f && std::isfinite(vl)) {
        lastDirection_ = TmpPoint<float>(v.x / vl, v.y / vl);
        haveDirection_ = 1;
    }
    TmpPoint<float> next6 = pts[6];
    TmpPoint<float> next1 = p;
    if (newPath) {
        // The incoming handle points away from the drag and keeps its length. With the anchor at
        // (0,0), a drag to (3,4) and length 10, the direction is (0.6, 0.8) and pts[6] becomes
        // (-6, -8).
        if (joinUnit && haveDirection_)
            next6 = TmpPoint<float>(pts[0].x - lastDirection_.x * joinHandleLength,
                                    pts[0].y - lastDirection_.y * joinHandleLength);
    } else {
        // Mirrors the pointer through the anchor for a smooth join: anchor (10,10) and pointer
        // (13,14) give (7,6).
        next6 = pts[0] - (p - pts[0]);
        if (joinUnit)
            next1 = haveDirection_ ? TmpPoint<float>(pts[0].x + lastDirection_.x * joinHandleLength,
                                                     pts[0].y + lastDirection_.y * joinHandleLength)
                                   : pts[1];
    }
    // Checked before anything is stored or refreshed, so a result that overflows leaves the last
    // good state and its feedback in place.
    if (!finitePoint(next6) || !finitePoint(next1))
        return;
    b->viewsRefresh();
    pts[1] = next1;
    pts[6] = next6;
    dragFeedback(d, *b);
    d.showPointInfo(pts[1], 6);
    d.showDistance(pts[1] - pts[0]);
}

void CmdBezIn::dragFeedback(Drafter& d, Basis&)
{
    if (newPath) {
        // For a new path the joined unit ends at the pressed anchor, so its P0 and P1 stand and
        // the drag supplies the rest. In the other branch it begins there, and its P2 and P3
        // stand.
        if (joinUnit && joinUnit->pts[0] && joinUnit->pts[1]) {
            d.showShape(curveOf(joinUnit->pts[0]->basePos, joinUnit->pts[1]->basePos, pts[6], pts[7]), true);
            d.showShape(new GStrokeLine(pts[0], pts[6]), true);
            marker(d, pts[6]);
        }
    } else {
        if (joinUnit && joinUnit->pts[2] && joinUnit->pts[3])
            d.showShape(curveOf(pts[0], pts[1], joinUnit->pts[2]->basePos, joinUnit->pts[3]->basePos), true);
        d.showShape(new GStrokeLine(pts[0], pts[6]), true);
        marker(d, pts[6]);
        d.showShape(curveOf(pts[4], pts[5], pts[6], pts[7]), true);
    }
    marker(d, pts[0]);
    marker(d, pts[1]);
    d.showShape(new GStrokeLine(pts[0], pts[1]), true);
}

void CmdBezIn::onLeftUp(void* ctx, Drafter& d, const TmpPoint<float>&)
{
    if (busy)
        release(ctx, d);
}

void CmdBezIn::release(void* ctx, Drafter& d)
{
    // When the path set changed during the gesture nothing is built, but the undo group and the
    // mouse are still released below.
    Basis* b = d.basis == contourBasis_ ? d.basis : nullptr;
    try {
        if (b) {
            b->viewsRefresh();
            // Its block ends before endUndo on both paths, so a failed build is taken back while
            // the group is still open.
            UndoRollback rollback(d);
            build(d, *b);
        }
    } catch (...) {
        joinUnit = nullptr;
        d.endUndo();
        busy = 0;
        d.releaseMouse(ctx);
        throw;
    }
    joinUnit = nullptr;
    // Cleared before endUndo, so that an error there does not leave the tool believing a gesture
    // is running.
    busy = 0;
    try {
        d.endUndo();
    } catch (...) {
        d.releaseMouse(ctx);
        throw;
    }
    d.releaseMouse(ctx);
    d.pressHook();
}

void CmdBezIn::build(Drafter& d, Basis& b)
{
    // The input state the release changes, for a failure half way.
    const uint8_t oldNewPath = newPath;
    // These fields belong to the command rather than the path, so build puts them back itself when
    // it fails.
    UnitBez* const oldPrev = prevUnit;
    UnitBez* const oldPreview = previewUnit;
    NewElements made;
    auto discardUnjoined = [&]() {
        made.discardUnjoined();
        newPath = oldNewPath;
        prevUnit = oldPrev;
        previewUnit = oldPreview;
    };
    try {
        if (newPath) {
            newPath = 0;
            if (joinUnit) {
                // Continuing an existing contour makes no new elements: the joined unit becomes
                // the previous one and only its handle moves.
                prevUnit = joinUnit;
                std::unique_ptr<UndoPtModify> memento(new UndoPtModify);
                // The old handle position is recorded and pushed before commitPosition changes it.
                // The smart pointer owns the record until the push.
                memento->storages.reserve(1);
                memento->add(joinHandle);
                d.openUndo->items.reserve(1);
                d.pushUndo(memento.release());
                commitPosition(joinHandle, pts[6]);
                clearSelection(d, b, true);
                d.openUndo->items.reserve(1);
                d.pushUndo(b.activate(prevUnit, true, true));
                b.activeChanged(true);
                return;
            }
            made.points.reserve(4);
            made.units.reserve(1);
            // P0 and P1 coincide, and so do P2 and P3, which makes the preview a straight line
            // along the handle: a press at (10,10) dragged to (20,10) gives (10,10) twice, then
            // (20,10) twice.
            made.points.add(new Pt(pts[0], nullptr));
            made.points.add(new Pt(pts[0], nullptr));
            made.points.add(new Pt(pts[1], nullptr));
            made.points.add(new Pt(pts[1], nullptr));
            auto* u = new UnitBez(nullptr, nullptr, nullptr, nullptr, nullptr);
            made.units.add(u);
            clearSelection(d, b, true);
            // The flag goes up before insertNew, so a failure inside it already counts the points
            // as handed over.
            made.pointsHandedOver = true;
            insertNew(d, b, made.points, true);
            for (int i = 0; i < 4; ++i)
                u->setPoint(i, static_cast<Pt*>(made.points[i]), false);
            made.unitsHandedOver = true;
            insertNew(d, b, made.units, true);
            d.openUndo->items.reserve(1);
            d.pushUndo(b.activate(u, true, true));
            // prevUnit stays null on purpose of this branch's flow: the next release makes its own
            // P0 from pts[4] and removes the preview.
            previewUnit = u;
            return;
        }
        // Taking the previous unit's P3 itself, not a copy, makes both segments share the anchor.
        Pt* p0 = prevUnit ? prevUnit->pts[3] : nullptr;
        made.points.reserve(4);
        made.units.reserve(1);
        if (!p0) {
            p0 = new Pt(pts[4], nullptr);
            made.points.add(p0);
        }
        auto* p1 = new Pt(pts[5], nullptr);
        made.points.add(p1);
        auto* p2 = new Pt(pts[6], nullptr);
        made.points.add(p2);
        // In a join the pressed anchor becomes P3, so the new segment and the joined contour meet
        // in one point element.
        Pt* p3 = joinUnit ? pressAnchor : nullptr;
        if (!p3) {
            p3 = new Pt(pts[7], nullptr);
            made.points.add(p3);
        }
        auto* u = new UnitBez(nullptr, nullptr, nullptr, nullptr, nullptr);
        made.units.add(u);
        std::unique_ptr<UndoPtModify> memento;
        if (joinUnit) {
            memento.reset(new UndoPtModify);
            memento->storages.reserve(1);
                memento->add(joinHandle);
        }
        clearSelection(d, b, true);
        if (previewUnit) {
            // An undo may have taken the preview out since the last release, so it is looked up
            // before it is removed.
            if (inElementList(b, previewUnit)) {
                d.openUndo->items.reserve(1);
                d.pushUndo(b.removeElement(previewUnit, true, true));
            }
            previewUnit = nullptr;
        }
        made.pointsHandedOver = true;
        insertNew(d, b, made.points, true);
        u->setPoint(0, p0, false);
        u->setPoint(1, p1, false);
        u->setPoint(2, p2, false);
        u->setPoint(3, p3, false);
        if (joinUnit) {
            d.openUndo->items.reserve(1);
            d.pushUndo(memento.release());
            commitPosition(joinHandle, pts[1]);
        }
        // Linked first, so that the insertion's record keeps the links; the
        // record is made before anything can fail after the links.
        UnitBez* const linkedPrev = prevUnit && prevUnit->owner == &b ? prevUnit : nullptr;
        // The neighbours' old links are kept for the handler below, as no undo record covers them
        // yet.
        UnitBez* const prevOldNext = linkedPrev ? linkedPrev->linkNext : nullptr;
        UnitBez* const joinOldPrev = joinUnit ? joinUnit->linkPrev : nullptr;
        d.openUndo->items.reserve(1);
        if (linkedPrev)
            linkedPrev->linkAfter(u);
        if (joinUnit) {
            // The order becomes prevUnit, u, joinUnit. When joinUnit is the head of the contour
            // being drawn, these links close it.
            u->linkNext = joinUnit;
            joinUnit->linkPrev = u;
        }
        UndoBaseIns* inserted = nullptr;
        try {
            inserted = new UndoBaseIns(&b, u, true);
        } catch (...) {
            // The rollback knows only pushed records, so the links set above are put back by hand.
            if (linkedPrev) {
                linkedPrev->linkNext = prevOldNext;
                if (prevOldNext)
                    prevOldNext->linkPrev = linkedPrev;
            }
            if (joinUnit)
                joinUnit->linkPrev = joinOldPrev;
            u->linkPrev = u->linkNext = nullptr;
            throw;
        }
        inserted->predecessor = &b;
        // Pushed before the unit is attached, so that a failure from here on is undone through the
        // record.
        d.pushUndo(inserted);
        b.attach(u);
        made.unitsHandedOver = true;
        // A join completes the contour, so the next press starts another.
        if (joinUnit)
            newPath = 1;
        prevUnit = u;
        d.openUndo->items.reserve(1);
        d.pushUndo(b.activate(u, true, true));
    } catch (...) {
        // Runs before the rollback in release, whose scope encloses this call, so the new elements
        // not yet handed over are dealt with first and the recorded steps after them.
        discardUnjoined();
        throw;
    }
}

} // namespace QV::FStroke
