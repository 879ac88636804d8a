/*
 * Implements the cubic segment and the walks over whole contours. A unit refers to its four
 * points, and each point lists the units using it, so setPoint has to change both sides together.
 * Contours are doubly linked through linkPrev and linkNext and may be closed. chainHead finds
 * where a walk starts, chainUnits collects the units from there, and reverseChain builds on both.
 * The walks are bounded by walkLimit, because links may form a loop that never returns to the
 * starting unit.
 */
#include "engine/geometry/path/UnitBez.h"

#include <climits>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/geometry/Bezier.h"
#include "engine/geometry/GStrokeBezier.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Grow.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

namespace QV::FStroke {

UnitBez::UnitBez(Pt* p0, Pt* p1, Pt* p2, Pt* p3, Basis* o) : Unit(o)
{
    pts[0] = p0;
    pts[1] = p1;
    pts[2] = p2;
    pts[3] = p3;
    for (Pt* p : pts)
        if (p)
            p->addUser(this);
}

void UnitBez::collectPoints(Array<Pt*>& out)
{
    for (Pt* p : pts)
        if (p)
            out.add(p);
}

void UnitBez::reverse()
{
    std::swap(pts[0], pts[3]);
    std::swap(pts[1], pts[2]);
}

Base* UnitBez::clone() const
{
    // The copy has neither points nor contour links; duplicateUnits fills those in once the
    // matching copies exist.
    auto* c = new UnitBez(nullptr, nullptr, nullptr, nullptr, nullptr);
    c->joinStart = joinStart;
    c->joinEnd = joinEnd;
    return c;
}

void UnitBez::writeData(ARCBase& ar)
{
    writeRef(ar, unitLinkA, owner);
    writeRef(ar, unitLinkB, owner);
    writeI32(ar, 0);
    for (Pt* p : pts)
        writeRef(ar, p, owner);
    writeU8(ar, joinStart);
    writeU8(ar, joinEnd);
    writeI32(ar, 0);
}

bool UnitBez::controlPoints(TmpPoint<float> out[4]) const
{
    for (int i = 0; i < 4; ++i) {
        if (!pts[i])
            return false;
        out[i] = pts[i]->basePos;
    }
    return true;
}

namespace {

bool flattened(const TmpPoint<float> control[4], TmpPolygon<float>& out)
{
    TmpPolygon<float> in(4, 16);
    for (int i = 0; i < 4; ++i)
        in.add(control[i]);
    flattenPath(in, out, 1.0f, 16);
    return out.count() > 0;
}

} // namespace

bool UnitBez::hitsRect(const FRect& r)
{
    TmpPoint<float> c[4];
    if (!r.isSet() || !controlPoints(c))
        return false;
    FRect n;
    n.assign(r, true);
    TmpPolygon<float> f;
    if (!flattened(c, f))
        return false;
    for (int i = 0; i < f.count(); ++i)
        if (n.left <= f[i].x && f[i].x <= n.right && n.top <= f[i].y && f[i].y <= n.bottom)
            return true;
    return false;
}

bool UnitBez::hitsPoint(const TmpPoint<float>& q, float tol)
{
    TmpPoint<float> c[4];
    if (!controlPoints(c))
        return false;
    TmpPolygon<float> f;
    if (!flattened(c, f))
        return false;
    // The tolerance applies to each axis on its own: with tol 4, a curve point offset by (4, 4)
    // still hits, although it is about 5.7 away.
    for (int i = 0; i < f.count(); ++i)
        if (std::fabs(f[i].x - q.x) <= tol && std::fabs(f[i].y - q.y) <= tol)
            return true;
    return false;
}

UndoSetPt* UnitBez::setPoint(int index, Pt* pt, bool wantUndo)
{
    if (index < 0 || index > 3)
        return nullptr;
    UndoSetPt* undo = wantUndo ? new UndoSetPt(this, index, pts[index]) : nullptr;
    // Room among the new point's users first: a failure then changes nothing.
    if (pt) {
        try {
            if (!pt->users)
                pt->users = new Array<UnitBez*>(0, 16);
            pt->users->reserve(1);
        } catch (...) {
            delete undo;
            throw;
        }
    }
    if (pts[index]) {
        // The place in the old point's user list is kept in the undo record along with the point
        // itself.
        const int at = pts[index]->removeUser(this);
        if (undo)
            undo->userIndex = at;
    }
    pts[index] = pt;
    if (pt) {
        try {
            pt->addUser(this);
            if (undo)
                undo->liveIndex = pt->userCount() - 1;
        } catch (...) {
            // The new point does not list this unit as a user, so the slot is emptied rather than
            // left naming it.
            pts[index] = nullptr;
            boundsStale = 1;
            delete undo;
            throw;
        }
    }
    boundsStale = 1;
    return undo;
}

FRect UnitBez::computeBounds() const
{
    FRect r;
    // A cubic lies inside the hull of its control points, so this box holds the curve but can be
    // larger. For (0,0), (0,10), (10,10), (10,0) the box reaches y = 10, while the curve stops at
    // 7.5. Base positions are used, so a drag of the current ones does not show here.
    for (const Pt* p : pts) {
        if (!p)
            continue;
        const FRect b(p->basePos.x, p->basePos.y, p->basePos.x, p->basePos.y);
        r.unite(b);
    }
    return r;
}

GStrokeBezier* UnitBez::toShape(int which) const
{
    TmpPolygon<float> poly(4, 16);
    // Empty slots are skipped, so the shape can receive fewer than four points.
    for (const Pt* p : pts)
        if (p)
            poly.add(p->position(which));
    return new GStrokeBezier(poly, 0);
}

void UnitBez::linkAfter(UnitBez* n)
{
    UnitBez* oldNext = linkNext;
    if (oldNext)
        oldNext->invalidate();
    invalidate();
    // Turns this -> oldNext into this -> n -> oldNext. Whatever links n had are overwritten
    // without telling its former neighbours, so n must not belong to another contour.
    n->linkPrev = this;
    n->linkNext = oldNext;
    if (oldNext)
        oldNext->linkPrev = n;
    linkNext = n;
    if (oldNext)
        oldNext->invalidate();
    invalidate();
    n->invalidate();
    if (owner)
        owner->structureChanged();
}

void UnitBez::cutAfter()
{
    // In a closed contour this unit becomes the tail and its former next unit the head.
    if (linkNext)
        linkNext->linkPrev = nullptr;
    linkNext = nullptr;
    if (owner)
        owner->structureChanged();
}

int walkLimit(const Base* e)
{
    // A contour inside one path set cannot hold more units than the set has elements, so longer
    // walks are going round a loop. A unit without an owner has no such count, and its walk ends
    // only at a null link or back at its start.
    return e->owner ? e->owner->elementCount() + 1 : INT_MAX;
}

UnitBez* chainHead(UnitBez* unit)
{
    UnitBez* u = unit;
    for (int steps = walkLimit(unit); steps > 0; --steps) {
        UnitBez* p = u->linkPrev;
        // A null link means u is the head; coming back to unit means the contour is closed, and
        // unit then serves as its head.
        if (!p || p == unit)
            return p ? unit : u;
        u = p;
    }
    // Reached when the links run into a loop that does not contain unit; the last unit visited is
    // then as good a start as another.
    return u;
}

void chainUnits(UnitBez* unit, Array<UnitBez*>& out)
{
    UnitBez* head = chainHead(unit);
    UnitBez* u = head;
    for (int steps = walkLimit(unit); u && steps > 0; --steps) {
        addGrowing(out, u);
        u = u->linkNext;
        if (u == head)
            break;
    }
}

UndoRevChain* reverseChain(UnitBez* unit, bool wantUndo)
{
    // The record and the list are both made before a link changes, so running out of memory here
    // leaves the contour as it was.
    UndoRevChain* undo = wantUndo ? new UndoRevChain(unit) : nullptr;
    Array<UnitBez*> list;
    try {
        chainUnits(unit, list);
    } catch (...) {
        delete undo;
        throw;
    }
    const int n = list.count();
    UnitBez* head = list[0];
    // Both directions must agree before the contour counts as closed. A single unit linked to
    // itself passes and stays linked to itself.
    const bool closed = head->linkPrev == list[n - 1] && list[n - 1]->linkNext == head;
    for (int k = 0; k < n; ++k) {
        UnitBez* u = list[k];
        // An open A, B, C becomes C, B, A, with A's next null; in a closed one A's next becomes C.
        // Each unit also swaps its points, so that neighbours still meet end to start at the
        // shared anchor.
        u->linkNext = k > 0 ? list[k - 1] : (closed ? list[n - 1] : nullptr);
        u->linkPrev = k < n - 1 ? list[k + 1] : (closed ? list[0] : nullptr);
        u->reverse();
    }
    if (unit->owner)
        unit->owner->structureChanged();
    return undo;
}

void duplicateUnits(const Array<UnitBez*>& units, Array<Base*>& out)
{
    Array<Pt*> copies;   // in the order the points were met
    Array<UnitBez*> clones;
    try {
        try {
            // Maps each original point to its one copy, so that two neighbours sharing an anchor
            // get clones that share one as well.
            std::unordered_map<const Pt*, Pt*> copyOf;
            std::unordered_map<const UnitBez*, int> indexOf;
            // Room is made before the clones exist, here and for the point copies below, so that a
            // new object is not lost because the list cannot grow.
            clones.reserve(units.count());
            for (int i = 0; i < units.count(); ++i) {
                UnitBez* u = units[i];
                indexOf.emplace(u, i);
                auto* c = static_cast<UnitBez*>(u->clone());
                clones.add(c);
                for (int j = 0; j < u->pointCount(); ++j) {
                    Pt* p = u->point(j);
                    if (!p)
                        continue;
                    auto found = copyOf.find(p);
                    Pt* copy = found != copyOf.end() ? found->second : nullptr;
                    if (!copy) {
                        copies.reserve(1);
                        copy = static_cast<Pt*>(p->clone());
                        copies.add(copy);
                        copyOf.emplace(p, copy);
                    }
                    c->setPoint(j, copy, false);
                }
            }
            // A second pass, because a link can lead to a unit that is cloned later. Copying A and
            // B out of A, B, C links the two clones but leaves B's link to C uncopied.
            for (int i = 0; i < units.count(); ++i) {
                auto prev = indexOf.find(units[i]->linkPrev);
                if (prev != indexOf.end())
                    clones[i]->linkPrev = clones[prev->second];
                auto next = indexOf.find(units[i]->linkNext);
                if (next != indexOf.end())
                    clones[i]->linkNext = clones[next->second];
            }
            // The last step that can run out of memory. With this room the adds at the end hand
            // over all the copies, or the failure hands over none.
            out.reserve(copies.count() + clones.count());
        } catch (const Err&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw OutOfMemory();
        }
    } catch (...) {
        // Units are deleted before the points they refer to, so that no unit is left holding a
        // deleted point.
        for (int i = 0; i < clones.count(); ++i)
            delete clones[i];
        for (int i = 0; i < copies.count(); ++i)
            delete copies[i];
        throw;
    }
    for (int i = 0; i < copies.count(); ++i)
        out.add(copies[i]);
    for (int i = 0; i < clones.count(); ++i)
        out.add(clones[i]);
}

} // namespace QV::FStroke
