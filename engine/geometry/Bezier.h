#pragma once
// Cubic Bezier flattening and splitting, in single precision.
#include "engine/tiles/TmpPoint.h"
#include "engine/tiles/TmpPolygon.h"

namespace QV {

// Splits one coordinate of the segment p0..p3 at t; writes the left half
// to out[0..3] and the right half to out[4..7].
void splitCubic(float t, float p0, float p1, float p2, float p3, float out[8]);

namespace FStroke {

// Appends the subdivision midpoints of one segment, never its end points.
// Below the top level a piece whose ends lie within the tolerance is done.
void flattenBezier(TmpPolygon<float>& out, const TmpPoint<float> control[4], float tolerance, int depth,
                   int topDepth);

// Flattens every whole segment of a poly-Bezier (3n + 1 points): each
// segment's start point, then its midpoints. The last end point is not
// appended; the closed byte is copied.
void flattenPath(const TmpPolygon<float>& in, TmpPolygon<float>& out, float tolerance, int depth);

} // namespace FStroke
} // namespace QV
