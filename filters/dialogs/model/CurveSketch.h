#pragma once
// The curved-surface dialog's sketch as point lists: a grid or a cross of
// lines moved by each sub-type's mapping, worked in double precision on the
// sketch's own coordinates. Drawing is the view's; this holds the maths.
#include <cstdint>
#include <vector>

#include "filters/dialogs/model/CurveRecords.h"
#include "filters/dialogs/model/DirectionDial.h"

namespace QV::CurveSketch {

using DirectionDial::Pt;
// Consecutive points are joined; a segment with an invalid end is left out.
using Polyline = std::vector<Pt>;
inline constexpr int kInvalid = 32768;
inline constexpr int kGridPoints = 25;

struct Drawing {
    std::vector<Polyline> lines;
    // The pipe's wall, filled grey before the lines; empty when there is none.
    std::vector<Pt> wall;
};

// The sketch of sub-type tag for an area of w x h pixels; empty for a tag
// that is none.
Drawing sketch(const CurveRecordSet& records, int32_t tag, int w, int h);

Drawing spherize(const CurveSpherizeParam& r, int w, int h);
Drawing ripple(const CurveRippleParam& r, int w, int h);
Drawing rippleQuarter(const CurveRippleQuarterParam& r, int w, int h);
Drawing zigzag(const CurveZigzagParam& r, int w, int h);
Drawing eddy(const CurveEddyParam& r, int w, int h);
Drawing pipe(const CurvePipeParam& r, int w, int h);
Drawing raster(const CurveRasterParam& r, int w, int h);

// The points of the larger of 625 and four times the longer side: what
// the dialog's point buffer holds.
int pointCapacity(int w, int h);

} // namespace QV::CurveSketch
