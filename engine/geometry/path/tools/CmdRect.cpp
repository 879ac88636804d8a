/*
 * Turns a mouse drag into a closed contour of four units. The press stores both corners and
 * captures the mouse, moves update the second corner and the feedback shape, and the release
 * builds the path from the stored corners inside an undo group. The oval shares all of this and
 * overrides just the feedback shape and the twelve positions. The busy flag marks a running drag,
 * which ends through release whether by button up, a new press or deactivation.
 */
#include "engine/geometry/path/tools/CmdRect.h"

#include "engine/geometry/GStroke.h"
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

CmdRect::CmdRect()
{
    // A throwaway drafter is enough, since activate just clears busy. The virtual call made in a
    // constructor reaches this class's version, not an override.
    Drafter none;
    activate(none);
}

void CmdRect::activate(Drafter&) { busy = 0; }

void CmdRect::deactivate(Drafter& d)
{
    if (busy)
        release(gestureContext_, d);
}

GStroke* CmdRect::makeShape(const TmpPoint<float>& c0, const TmpPoint<float>& c1) const
{
    return new GStrokeRect(c0, c1, 0);
}

GStroke* CmdOval::makeShape(const TmpPoint<float>& c0, const TmpPoint<float>& c1) const
{
    return new GStrokeOval(FRect(c0.x, c0.y, c1.x, c1.y), 0);
}

void CmdRect::contourPoints(const TmpPoint<float>& c0, const TmpPoint<float>& c1, TmpPoint<float> out[12]) const
{
    // Each corner is written three times, so both handles lie on their anchor and every side comes
    // out straight.
    const TmpPoint<float> k[4] = {{c0.x, c0.y}, {c1.x, c0.y}, {c1.x, c1.y}, {c0.x, c1.y}};
    for (int i = 0; i < 4; ++i)
        out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = k[i];
}

void CmdOval::contourPoints(const TmpPoint<float>& c0, const TmpPoint<float>& c1, TmpPoint<float> out[12]) const
{
    const TmpPoint<float> c((c0.x + c1.x) / 2.0f, (c0.y + c1.y) / 2.0f);
    // The radii keep their sign: a drag to the left or upwards gives negative ones, and the
    // handles still lie on the correct side of each anchor.
    const float rx = (c1.x - c0.x) / 2.0f, ry = (c1.y - c0.y) / 2.0f;
    // With handles of this fraction of the radius, four cubics closely follow an ellipse. For a
    // box from (0, 0) to (200, 100), dx is about 55.2, so the top anchor (100, 0) has handles near
    // x = 44.8 and 155.2.
    const float dx = rx * 0.5522847f, dy = ry * 0.5522847f;
    out[0] = {c.x - dx, c0.y};
    out[1] = {c.x, c0.y};
    out[2] = {c.x + dx, c0.y};
    out[3] = {c1.x, c.y - dy};
    out[4] = {c1.x, c.y};
    out[5] = {c1.x, c.y + dy};
    out[6] = {c.x + dx, c1.y};
    out[7] = {c.x, c1.y};
    out[8] = {c.x - dx, c1.y};
    out[9] = {c0.x, c.y + dy};
    out[10] = {c0.x, c.y};
    out[11] = {c0.x, c.y - dy};
}

void CmdRect::onLeftDown(void* ctx, Drafter& d, const TmpPoint<float>& pointer)
{
    if (!finitePoint(pointer))
        return;
    // A press during a running drag first completes that drag, using the context it started with.
    if (busy)
        release(gestureContext_, d);
    TmpPoint<float> p = pointer;
    d.snapToGrid(p);
    corner0 = corner1 = p;
    if (d.basis)
        d.basis->viewsRefresh();
    gestureContext_ = ctx;
    d.captureMouse(ctx);
    busy = 1;
    d.pressHook();
    d.showPointInfo(corner0, 5);
    d.showPointInfo(corner1, 6);
    d.showDistance(corner1 - corner0);
}

void CmdRect::onMove(void*, Drafter& d, const TmpPoint<float>& pointer)
{
    if (!finitePoint(pointer))
        return;
    TmpPoint<float> p = pointer;
    d.snapToGrid(p);
    if (!busy) {
        d.showPoint(p);
        return;
    }
    // The constraint follows the grid snap, so a square box takes precedence over the grid for the
    // moving corner.
    if (d.modifiers & Drafter::ShiftHeld)
        p = constrainPoint(corner0, p, true, false);
    // An unchanged corner needs no redraw, and a constrained point that is not finite leaves the
    // last usable corner in place.
    if (p == corner1 || !finitePoint(p))
        return;
    if (d.basis)
        d.basis->viewsRefresh();
    corner1 = p;
    GStroke* shape = makeShape(corner0, corner1);
    d.showShape(shape, true);
    d.showPointInfo(corner1, 6);
    d.showDistance(corner1 - corner0);
}

// The release position is ignored: the box ends at the corner of the last accepted move, just as
// the feedback showed it.
void CmdRect::onLeftUp(void* ctx, Drafter& d, const TmpPoint<float>&)
{
    d.pressHook();
    if (busy)
        release(ctx, d);
}

void CmdRect::release(void* ctx, Drafter& d)
{
    // Cleared first, so the tool is idle again even if building the path throws.
    busy = 0;
    try {
        if (Basis* b = d.basis) {
            b->viewsRefresh();
            Drafter::UndoGroup group(d, ctx);
            buildPath(d, *b, corner0, corner1);
        }
    } catch (...) {
        d.releaseMouse(ctx);
        throw;
    }
    d.releaseMouse(ctx);
}

void CmdRect::buildPath(Drafter& d, Basis& b, const TmpPoint<float>& c0, const TmpPoint<float>& c1)
{
    // Finite corners can still overflow in the sums and differences of contourPoints, so the
    // results are tested before anything is built.
    TmpPoint<float> at[12];
    contourPoints(c0, c1, at);
    for (const TmpPoint<float>& q : at)
        if (!finitePoint(q))
            return;
    // Every point and unit exists before the path set changes.
    NewElements made(12, 4);
    try {
        for (int i = 0; i < 12; ++i)
            made.points.add(new Pt(at[i], nullptr));
        for (int k = 0; k < 4; ++k)
            made.units.add(new UnitBez(nullptr, nullptr, nullptr, nullptr, nullptr));
    } catch (...) {
        made.discardUnjoined();
        throw;
    }
    UnitBez* u[4];
    for (int k = 0; k < 4; ++k) {
        u[k] = static_cast<UnitBez*>(made.units[k]);
        u[k]->joinStart = u[k]->joinEnd = 1;
    }
    UndoRollback rollback(d);
    try {
        clearSelection(d, b, true);
        made.pointsHandedOver = true;
        insertNew(d, b, made.points, true);
        // Unit k takes points 3k+1 to 3k+4, wrapping at 12. Unit 0 gets 1, 2, 3, 4 and unit 3 gets
        // 10, 11, 0, 1, so neighbours share an anchor and the contour closes.
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j)
                u[k]->setPoint(j, static_cast<Pt*>(made.points[(3 * k + 1 + j) % 12]), false);
        made.unitsHandedOver = true;
        insertNew(d, b, made.units, true);
        // The units come and go together, so their links need no record.
        u[0]->linkAfter(u[1]);
        u[1]->linkAfter(u[2]);
        u[2]->linkAfter(u[3]);
        // The last link closes the ring and has to be set on both sides.
        u[3]->linkNext = u[0];
        u[0]->linkPrev = u[3];
        for (int k = 0; k < 4; ++k) {
            d.openUndo->items.reserve(1);
            d.pushUndo(b.activate(u[k], true, true));
        }
    } catch (...) {
        // Runs before the rollback's destructor, while elements outside the basis can still be
        // told from those that joined it.
        made.discardUnjoined();
        throw;
    }
}

} // namespace QV::FStroke
