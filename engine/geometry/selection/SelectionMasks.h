#pragma once
// Reshaping selection masks (single-channel nodes, 0 unselected, 0xFFFF
// fully selected) tile by tile: their border pixels, growing and
// shrinking, and the border band between the two.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/Point.h"

namespace QV {

// Neighbour k of a pixel, in this order: up, left, right, down, up-left,
// down-left, up-right, down-right. 4-connectivity uses the first four.
struct SelectionNeighbour {
    int dx, dy;
};
inline constexpr SelectionNeighbour kSelectionNeighbours[8] = {{0, -1}, {-1, 0}, {1, 0},  {0, 1},
                                                               {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// Inside means sample >= level, or sample < level with below. Without
// below and without directions: every inside pixel. Otherwise the inside
// pixels with a neighbour (connectivity 8, else 4) on the other side,
// and in directions a byte per point with bit k set for every such
// neighbour k. Samples outside the node read as 0. Points are appended
// tile by tile (tile rows down, tiles across), row by row in a tile.
void collectBorderPixels(FBitmap& node, Array<Point>& points, uint16_t level, bool below, int connectivity,
                         Array<uint8_t>* directions);

// A new node of the same class: the selection grown (or shrunk) by n
// pixels in the four axis directions; n of 0 or less gives a copy.
// Progress steps once per tile and pass; its errors pass on after the
// nodes built are freed.
FBitmap* growShrink(FBitmap& node, int n, bool shrink, FBitmap::Progress* progress);

// The band between the selection shrunk by inner and grown by outer.
FBitmap* borderSelection(FBitmap& node, int outer, int inner, FBitmap::Progress* progress);

// The sample-wise smallest of four blocks.
void min4Block(PixBlk16& out, const PixBlk16& a, const PixBlk16& b, const PixBlk16& c, const PixBlk16& d);

} // namespace QV
