/*
 * Splits the curve under a click at the sampled parameter nearest to the pointer. The existing
 * unit keeps the first half and a new unit takes the second, so the outline stays the same; in cut
 * mode the halves get separate anchors at one position and their link is cut. All new elements are
 * allocated first, and then the edits run inside one undo group with their records. On an
 * exception, elements that never joined the basis are discarded before the rollback undoes the
 * rest.
 */
#include "engine/geometry/path/tools/CmdPtIns.h"

#include <cmath>
#include <memory>

#include "engine/geometry/Bezier.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/NewElements.h"
#include "engine/geometry/path/PathEdits.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UndoRollback.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/EditHits.h"

namespace QV::FStroke {

// Evaluates the cubic as a polynomial in s at 0, 0.001, up to 0.999 and keeps the smallest squared
// distance. With control x values 0, 1, 2, 3 and all y at 0, the curve is x = 3s, so a query at x
// = 1.5 gives t = 0.5.
bool nearestParameter(const TmpPoint<float> c[4], const TmpPoint<float>& q, float& t)
{
    const TmpPoint<float>& p0 = c[0];
    const TmpPoint<float>& p1 = c[1];
    const TmpPoint<float>& p2 = c[2];
    const TmpPoint<float>& p3 = c[3];
    float best = 0.0f;
    float bestDistance = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        const float s = static_cast<float>(i) * 0.001f;
        const float x = p0.x + 3.0f * s * (p1.x - p0.x) + 3.0f * s * s * (p0.x - 2.0f * p1.x + p2.x) +
                        s * s * s * (p3.x - p0.x + 3.0f * p1.x - 3.0f * p2.x);
        const float y = p0.y + 3.0f * s * (p1.y - p0.y) + 3.0f * s * s * (p0.y - 2.0f * p1.y + p2.y) +
                        s * s * s * (p3.y - p0.y + 3.0f * p1.y - 3.0f * p2.y);
        const float dx = x - q.x, dy = y - q.y;
        const float distance = dx * dx + dy * dy;
        if (i == 0 || distance < bestDistance) {
            best = s;
            bestDistance = distance;
        }
    }
    t = best;
    return true;
}

namespace {

UnitBez* curveUnder(Basis& b, const TmpPoint<float>& p, float r3)
{
    UnitBez* u = b.hitUnit(p, r3);
    return u;
}

} // namespace

void CmdPtIns::onMove(void*, Drafter& d, const TmpPoint<float>& p)
{
    if (d.basis)
        d.setCursor(curveUnder(*d.basis, p, HitRadii(d).r3) ? 5 : 1);
    d.showPoint(p);
}

void CmdPtIns::onLeftDown(void* ctx, Drafter& d, const TmpPoint<float>& p)
{
    if (!finitePoint(p))
        return;
    Basis* b = d.basis;
    if (!b)
        return;
    UnitBez* u = curveUnder(*b, p, HitRadii(d).r3);
    if (!u || !u->pts[0] || !u->pts[1] || !u->pts[2] || !u->pts[3])
        return;
    Pt* pb = u->pts[1];
    Pt* pc = u->pts[2];
    Pt* pd = u->pts[3];
    TmpPoint<float> c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = u->pts[i]->basePos;
    float t = 0.0f;
    nearestParameter(c, p, t);
    // A click nearest to the first sample gives t = 0, where a split would make a half of no
    // length, so nothing is inserted.
    if (!(t > 0.0f && t < 1.0f))
        return;
    // Entries 0 to 3 are the controls of the first half and 4 to 7 those of the second. Controls
    // 0, 1, 2, 3 split at 0.5 give 0, 0.5, 1, 1.5 and 1.5, 2, 2.5, 3.
    float sx[8], sy[8];
    splitCubic(t, c[0].x, c[1].x, c[2].x, c[3].x, sx);
    splitCubic(t, c[0].y, c[1].y, c[2].y, c[3].y, sy);
    for (int i = 0; i < 8; ++i)
        if (!std::isfinite(sx[i]) || !std::isfinite(sy[i]))
            return;

    // Everything new is made before the path set changes.
    NewElements made;
    Pt* e2 = nullptr;
    try {
        made.points.reserve(4);
        made.units.reserve(1);
        // The order matters, as the points are fetched by index below: the handle before the cut,
        // the new anchor, the handle after it and, when cutting, the second anchor.
        made.points.add(new Pt(TmpPoint<float>(sx[2], sy[2]), nullptr));
        e2 = new Pt(TmpPoint<float>(sx[3], sy[3]), nullptr);
        made.points.add(e2);
        made.points.add(new Pt(TmpPoint<float>(sx[5], sy[5]), nullptr));
        if (cutMode)
            made.points.add(new Pt(TmpPoint<float>(sx[3], sy[3]), nullptr));
        made.units.add(new UnitBez(nullptr, nullptr, nullptr, nullptr, nullptr));
    } catch (...) {
        made.discardUnjoined();
        throw;
    }
    auto* e1 = static_cast<Pt*>(made.points[0]);
    auto* e3 = static_cast<Pt*>(made.points[2]);
    Pt* e4 = cutMode ? static_cast<Pt*>(made.points[3]) : nullptr;
    auto* v = static_cast<UnitBez*>(made.units[0]);

    try {
        Drafter::UndoGroup group(d, ctx);
        // Declared after the group, so it is destroyed first and rolls back while the group is
        // still open.
        UndoRollback rollback(d);
        try {
            {
                std::unique_ptr<UndoPtModify> memento(new UndoPtModify);
                memento->storages.reserve(2);
                // Both outer handles are stored before commitPosition moves them; stored later,
                // undo would bring back the shortened handles.
                memento->add(pb);
                memento->add(pc);
                d.openUndo->items.reserve(1);
                d.pushUndo(memento.release());
            }
            commitPosition(pb, TmpPoint<float>(sx[1], sy[1]));
            commitPosition(pc, TmpPoint<float>(sx[6], sy[6]));
            // Set before the insertion starts, because a throw partway can leave some of the
            // points already in the basis.
            made.pointsHandedOver = true;
            insertNew(d, *b, made.points, true);
            d.openUndo->items.reserve(1);
            // u becomes (P0, pb, e1, e2), while v below takes the second half as (e2 or e4, e3,
            // pc, pd), so the old end anchor passes to v.
            d.pushUndo(u->setPoint(2, e1, true));
            d.openUndo->items.reserve(1);
            d.pushUndo(u->setPoint(3, e2, true));
            u->invalidate();
            v->joinStart = 1;
            v->joinEnd = 1;
            v->setPoint(0, cutMode ? e4 : e2, false);
            v->setPoint(1, e3, false);
            v->setPoint(2, pc, false);
            v->setPoint(3, pd, false);
            made.unitsHandedOver = true;
            insertNew(d, *b, made.units, true);
            d.openUndo->items.reserve(1);
            std::unique_ptr<UndoChainIns> link;
            u->linkAfter(v);
            try {
                link.reset(new UndoChainIns(v));
            } catch (...) {
                // Not recorded: the link is taken back by hand.
                u->linkNext = v->linkNext;
                if (v->linkNext)
                    v->linkNext->linkPrev = u;
                v->linkPrev = v->linkNext = nullptr;
                throw;
            }
            d.pushUndo(link.release());
            if (cutMode) {
                d.openUndo->items.reserve(1);
                // The record is made before cutAfter changes the links. The cut falls between u
                // and v, leaving e2 as the end of one side and e4 as the start of the other.
                d.pushUndo(new UndoChainCut(u));
                u->cutAfter();
            }
            clearSelection(d, *b, true);
            d.openUndo->items.reserve(1);
            d.pushUndo(b->activate(e2, true, true));
        } catch (...) {
            // What never joined the set goes before the rollback frees what did.
            made.discardUnjoined();
            throw;
        }
    } catch (...) {
        // Covers a throw from opening the group or the rollback, before the inner block is
        // entered. After an inner failure it is a second call, so discardUnjoined must bear being
        // repeated.
        made.discardUnjoined();
        throw;
    }
}

} // namespace QV::FStroke
