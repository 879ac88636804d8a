#pragma once
// Reading a node's 64x64 window at any position: the samples the node has
// there, a given value where it has none.
#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV::windows {

// Whether the 64x64 window at o lies on the node (always for a boundless one).
inline bool reaches(const FBitmap& n, const Point& o)
{
    return n.boundless || !(o.x + 63 < 0 || o.x >= n.width || o.y + 63 < 0 || o.y >= n.height);
}

// The node's block at o; outside the node the samples are `outside`.
inline void blockAt(FBitmap& n, PixBlk16& out, const Point& o, uint16_t outside)
{
    out.fillValue(outside);
    if (reaches(n, o))
        n.getBlock(out, o);
}

// The node's channel blocks at o, or shared uniform-0 blocks where it has none.
inline void blocksAt(FBitmap& n, PixBlkList& out, const Point& o)
{
    if (reaches(n, o))
        n.getBlocks(out, o);
    else
        out.fillEmpty(n.getChannels().count());
}

inline bool isEmpty(const PixBlk16& b) { return b.isUniform() && b.fill == 0; }
inline bool isFull(const PixBlk16& b) { return b.isUniform() && b.fill == 0xFFFF; }

// Floor division and remainder by 64, also for negative coordinates.
inline int floor64(int v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }
inline int mod64(int v) { return v - floor64(v) * 64; }

inline Point plus(const Point& a, const Point& b) { return Point(a.x + b.x, a.y + b.y); }

} // namespace QV::windows
