#pragma once
// Distortion of a layer node onto a quadrilateral: the node's rectangle
// maps bilinearly onto four corners (top-left, top-right, bottom-right,
// bottom-left), rendered per destination pixel through the inverse map.
#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/FRect.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {

// Replaces a point inside the rectangle by its image in the quadrilateral;
// nothing for an unset rectangle, one of no width or height, or edges
// whose lines are parallel.
void mapIntoQuad(TmpPoint<float>& point, const FRect& rectangle, const TmpPoint<float> quad[4]);

// The root of E v^2 + B v + C = 0 in [0, 1], preferring (sqrt D - B) / 2E,
// solved in the stable form; E negligible against B and C is the linear
// case. False when none lies in [0, 1].
bool solveQuadParameter(float e, float b, float c, float& out);

// An empty node of the source's class sized to the points' bounding box;
// null for no points, points that are not finite or a box above 65,535.
FBitmap* createForQuad(FBitmap* node, const TmpPoint<float>* points, int count, bool withMask);

// Renders destination rows firstRow..lastRow. The mask's samples are always
// carried; they weight the colours only while the mask is shown.
void renderQuad(FBitmap* node, FBitmap* destination, const TmpPoint<float> quad[4], int firstRow, int lastRow,
                bool withMask, bool nearest);

FBitmap* quadCopy(FBitmap* node, const TmpPoint<float> quad[4], bool withMask, bool nearest,
                  FBitmap::Progress* progress);

} // namespace QV
