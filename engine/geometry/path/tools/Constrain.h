#pragma once
// The Shift constraint of the path tools: whole-pixel steps from an origin,
// kept horizontal or vertical (axis), at 45 degrees (diagonal), or the
// nearest of the three (both).
#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

TmpPoint<float> constrainPoint(const TmpPoint<float>& origin, const TmpPoint<float>& point, bool diagonal, bool axis);

} // namespace QV::FStroke
