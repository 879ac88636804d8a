#pragma once
// The outline of a thick polyline: one small closed contour per segment,
// its band between the two offset lines plus the mitre wedges of its
// outer corners. The callers fill the contours one by one; their union is
// the thick line. Ends are flat.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPolyPolygon.h"
#include "engine/tiles/TmpPolygon.h"

namespace QV {

struct OutlineSegment {
    TmpPoint<float> centreStart, centreEnd, leftStart, leftEnd, rightStart, rightEnd;
};

// The corner at a segment's end. T is the corner's position along that side
// of the segment: above 1 marks an outer corner.
struct OutlineJoin {
    TmpPoint<float> left, right;
    float leftT = 0, rightT = 0;
};

// The closed byte (low byte of extra) of every contour written.
inline constexpr int32_t kOutlineClosedByte = 8;

// Appends the contours of line (closed when the low byte of its extra is
// not 0) to outline. rightWidth offsets the right side, leftWidth the left;
// a negative width acts like its absolute value. extra1 and extra2 are not
// read.
void outlineStroke(TmpPolyPolygon<float>& outline, const TmpPolygon<float>& line, float rightWidth, float leftWidth,
                   int32_t extra1, int32_t extra2);

// The lines P + t (a, b) and Q + s (c, d): false when parallel, nothing
// written. Each out argument may be null.
bool intersectLines(float a, float b, const TmpPoint<float>& P, float c, float d, const TmpPoint<float>& Q,
                    TmpPoint<float>* outPoint, float* outT, float* outS);

// The steps, exposed for the tests.
void outlineBuildSegments(Array<OutlineSegment>& work, const TmpPolygon<float>& line, bool closed);
void outlineAddSegment(Array<OutlineSegment>& work, const TmpPoint<float>& from, const TmpPoint<float>& to);

} // namespace QV
