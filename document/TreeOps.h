#pragma once
// Small tree and colour helpers of the document code.
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "engine/tiles/Point.h"
#include "engine/tiles/Rect.h"

namespace QV {
class FBitmap;
}

// A root that is not three groups in a row; false for a non-root.
bool isIrregularRoot(QV::FBitmap* node);
// A lone node becomes the single layer of a new 8-bit document; a root of
// three groups in the design layout becomes the six preset layers. The
// input is deleted in every case; null for any other tree or on failure.
QV::FBitmap* normalizeLoadedTree(QV::FBitmap* node);
// The colour at a point of an RGB node, opaque; 0 where it holds nothing.
QV::Color16& getPixelColor(QV::Color16& out, QV::FBitmap* node, const QV::Point& p);
// The bounds of what the node covers as left, top, right + 1, bottom + 1;
// all zero when it covers nothing.
void getContentBounds(QV::FBitmap* node, QV::Rect& out);
// Brush tip level at a distance from its centre.
int brushFalloff(double distance, double radius, int softness, int levels);
