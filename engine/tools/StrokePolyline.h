#pragma once
// Brush strokes along a polyline: the stamps go by maximum into one
// private mask, through which the compose is applied once.
#include <cstdint>
#include <vector>

#include "engine/tiles/FRect.h"
#include "engine/tiles/TmpPoint.h"
#include "engine/tiles/TmpPolyPolygon.h"
#include "engine/tiles/TmpPolygon.h"
#include "engine/tools/Pinsel.h"

namespace QV {

class FBitmap16Bit;

namespace strokes {

// Points farther from the origin than this are left out of a stroke.
constexpr float kFarPoint = 16777216.0f;

bool usablePoint(const TmpPoint<float>& p);
// The polyline without its unusable points (the closed byte kept).
TmpPolygon<float> usablePoints(const TmpPolygon<float>& in);
// Where the stamps of a polyline go: the first point, the points where the
// walked length reaches each step (or every 0.9 pixels at spacing 1), and
// the last point.
std::vector<TmpPoint<float>> stampPositions(const TmpPolygon<float>& line, float spacing);
// A mask for stamps at points of those bounds, sized by the stamp and
// limited to the document grown by the stamp; null when nothing of it is
// left.
FBitmap16Bit* newStampMask(Pinsel* engine, const FRect& pointBounds, const FBitmap& stamp);
// The thin line: the polyline moved by (0.501, 0.501) and outlined r to
// both sides, each contour filled into a new mask; null when empty.
FBitmap16Bit* newThinLineMask(Pinsel* engine, const TmpPolygon<float>& line, float r);
// The compose through the mask; the mask's rectangle.
FRect applyThrough(void* context, Pinsel* engine, Pinsel::Compose* compose, FBitmap* mask);
// Merges the stamp into the mask by union at full strength with its corner
// at `corner`, and puts the stamp's placement back.
void mergeStampAt(FBitmap& mask, FBitmap& stamp, const Point& corner);

} // namespace strokes
} // namespace QV
