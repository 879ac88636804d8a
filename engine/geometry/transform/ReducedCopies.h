#pragma once
// Small RGB images of a node: copies reduced by a whole factor, tile by
// tile, and thumbnails that fit a box keeping the aspect ratio.
#include "engine/bitmap/FBitmap.h"

namespace QV {

// The node's composite colour and coverage (or the rectangle of it)
// reduced by N >= 1: an 8-bit RGB node whose mask is the coverage. Null for
// a node whose extent comes from its children or a result of no pixels.
FBitmap* reducedRGB(FBitmap* node, int n, const Rect* rectangle, bool nearest);

// The node (or the rectangle of it) scaled to fit maxWidth x maxHeight.
FBitmap* thumbnail(FBitmap* node, int maxWidth, int maxHeight, const Rect* rectangle = nullptr);

// The thumbnail of the part of the node that every shown node of the list
// covers; null when they cover nothing in common.
FBitmap* contentThumbnail(FBitmap* node, int maxWidth, int maxHeight, const Array<FBitmap*>& nodes);

// Installs this library's implementations of the engine's hooks: the
// document writer's thumbnail.
void installGeometryHooks();

} // namespace QV
