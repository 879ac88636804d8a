#pragma once
// The map of one path point in the document geometry and the path tools:
// about a centre, flipped, scaled, turned by angle (radians) and moved, in
// single precision.
#include "engine/tiles/TmpPoint.h"

namespace QV {

TmpPoint<float> transformPathPoint(const TmpPoint<float>& point, const TmpPoint<float>& centre, bool flipX,
                                   bool flipY, float scaleX, float scaleY, float angle, const TmpPoint<float>& offset);

} // namespace QV
