#pragma once
// Hit radii of the path tools in image units (3 and 4 screen pixels at the
// drafter's view scale), and the handles kept opposite a dragged one.
#include <cmath>

#include "engine/geometry/path/Drafter.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

class Basis;
class Pt;

struct HitRadii {
    explicit HitRadii(const Drafter& d)
    {
        const double s = d.viewScale();
        const float scale = std::isfinite(s) && s > 0.0 ? static_cast<float>(s) : 1.0f;
        r3 = 3.0f / scale;
        r4 = 4.0f / scale;
    }
    float r3;
    float r4;
};

// (anchor, opposite handle) pairs of a dragged handle: for each anchor A of
// the handle and each unit using A, its P1 when A is its P0 and the start
// is joined, or its P2 when A is its P3 and the end is joined; never the
// handle itself.
void oppositeHandles(const Pt* handle, Array<Pt*>& pairs);

// The selection's feedback at the current positions, handed to the views.
void showActiveShapes(Drafter& drafter, Basis& basis);

inline bool finitePoint(const TmpPoint<float>& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace QV::FStroke
