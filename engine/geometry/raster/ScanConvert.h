#pragma once
// Exact-area scan conversion of closed float polygons. Every pixel of the
// shape's bounding box is reported, row by row, as 16-bit coverage: one
// call per run of equal coverage. Reentrant; keeps no state between calls.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPolyPolygon.h"
#include "engine/tiles/TmpPolygon.h"

namespace QV {

// One pixel (x, y) with coverage 0..65535.
using ScanPixelFn = void (*)(void* ctx, int x, int y, int coverage);
// Pixels x0 .. x1 - 1 of row y (at least two), all of one coverage.
using ScanRunFn = void (*)(void* ctx, int x0, int x1, int y, int coverage);

// A non-horizontal edge, stored top to bottom; dir is +1 when the
// polygon runs downward along it.
struct ScanEdge {
    float x0, y0, x1, y1, dx, dy;
    int8_t dir;
};

// A y at which an edge starts or ends (-1 for none), or where two cross.
struct ScanEvent {
    float y;
    int startEdge;
    int endEdge;
};

// An edge of the current band with its x at the band's middle.
struct ScanActive {
    float x;
    int edge;
};

// value is not used (callers pass 0xFFFF); windingFlag false is even-odd,
// true the non-zero rule. Input with a non-finite coordinate or one beyond
// +-2^24 reports nothing.
void scanPolygon(const TmpPolygon<float>& polygon, ScanPixelFn pixelFn, ScanRunFn runFn, void* ctx, int32_t value,
                 bool windingFlag);
// All contours together form one shape; a contour of fewer than three
// points makes the whole call report nothing.
void scanPolyPolygon(const TmpPolyPolygon<float>& polyPolygon, ScanPixelFn pixelFn, ScanRunFn runFn, void* ctx,
                     int32_t value, bool windingFlag);

// The steps, exposed for the tests.
void scanFindCrossings(const Array<ScanEdge>& edges, Array<ScanEvent>& events);
void scanAddTrapezoid(const ScanEdge& left, const ScanEdge& right, float ya, float yb, float* row, int minX,
                      int maxX);
void scanEmitRow(const float* row, int minX, int maxX, ScanPixelFn pixelFn, ScanRunFn runFn, void* ctx, int y);

} // namespace QV
