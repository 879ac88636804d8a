// Hit tests of a path set. The element list runs newest first, so the
// newest element wins.
#include <cmath>

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"

namespace QV::FStroke {
namespace {

// The tolerance spans a square, edges included: with 4, the points (10, 10) and (14, 6) are near
// although they are more than 5 apart.
bool near(const TmpPoint<float>& a, const TmpPoint<float>& b, float tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// Grown bounds first, so that only units near the point are flattened.
bool unitHit(UnitBez* u, const TmpPoint<float>& p, float tol)
{
    FRect r = u->bounds();
    // A unit without set bounds cannot be hit.
    if (!r.isSet())
        return false;
    // Bounds from 10 to 20 with a tolerance of 3 accept 7 to 23.
    r.offsetEdges(-tol, -tol, tol, tol);
    r.normalize();
    // Written as a negated test so that a NaN coordinate is rejected too.
    if (!(r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom))
        return false;
    return u->hitsPoint(p, tol);
}

} // namespace

Pt* Basis::hitAnchor(const TmpPoint<float>& p, float tol)
{
    for (Base* e = firstElement(); e; e = elementAfter(e))
        if (e->isPt() && !e->isHandle() && near(static_cast<Pt*>(e)->basePos, p, tol))
            return static_cast<Pt*>(e);
    return nullptr;
}

UnitBez* Basis::hitUnit(const TmpPoint<float>& p, float tol)
{
    for (Base* e = firstElement(); e; e = elementAfter(e))
        if (e->typeCode() == TypeUnitBez && unitHit(static_cast<UnitBez*>(e), p, tol))
            return static_cast<UnitBez*>(e);
    return nullptr;
}

Pt* Basis::hitSelectedPoint(const TmpPoint<float>& p, float tol)
{
    // The lists read below may be stale after a change of selection. Active points are tried
    // before the anchors of active units, so they win when both are near.
    refreshGuideLists();
    for (int i = 0; i < activePts.count(); ++i)
        if (near(activePts[i]->basePos, p, tol))
            return activePts[i];
    for (int i = 0; i < activeUnitAnchors.count(); ++i)
        if (near(activeUnitAnchors[i]->basePos, p, tol))
            return activeUnitAnchors[i];
    return nullptr;
}

Pt* Basis::hitShownHandle(const TmpPoint<float>& p, float tol)
{
    refreshGuideLists();
    for (int i = 0; i < shownHandles.count(); ++i)
        if (near(shownHandles[i]->basePos, p, tol))
            return shownHandles[i];
    return nullptr;
}

// Both lists follow the selection rather than the element list: active units come first, in order
// of activation, so among overlapping ones the earliest activated wins. Covered units are tried
// after them.
UnitBez* Basis::hitSelectedUnit(const TmpPoint<float>& p, float tol)
{
    refreshGuideLists();
    for (int i = 0; i < activeUnits.count(); ++i)
        if (unitHit(activeUnits[i], p, tol))
            return activeUnits[i];
    for (int i = 0; i < coveredUnits.count(); ++i)
        if (unitHit(coveredUnits[i], p, tol))
            return coveredUnits[i];
    return nullptr;
}

} // namespace QV::FStroke
