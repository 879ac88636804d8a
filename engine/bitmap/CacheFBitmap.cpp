/*
 * Keeps a grid of 64-pixel tiles in step with its node's size, and passes marks on a saved
 * selection to the document as well. A mark looks up the document's top node, goes out from there
 * as a broadcast in pixels of the node's parent, and is then recorded in the grid itself. Resizing
 * carries the shared bits over to the new grid.
 */
#include "engine/bitmap/CacheFBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/Memory.h"

namespace QV {

FBitmap::CacheFBitmap::CacheFBitmap(FBitmap* node)
    : Cache((node->width + 63) / 64, (node->height + 63) / 64), node_(node)
{
}

void FBitmap::CacheFBitmap::fitToBitmap()
{
    const int columns = (node_->width + 63) / 64;
    const int rows = (node_->height + 63) / 64;
    if (columns == columns_ && rows == rows_)
        return;
    uint8_t* old = bits_;
    const int oldStride = stride_, oldRows = rows_;
    // With bits_ null while allocate runs, old alone holds the previous grid, so it can be put
    // back on a throw, or copied from and then freed.
    bits_ = nullptr;
    try {
        allocate(columns, rows);
    } catch (...) {
        bits_ = old;
        throw;
    }
    // The last shared row and byte stay set: a set bit only costs a redraw.
    const int copyRows = std::min(oldRows, rows_) - 1;
    const int copyBytes = std::min(oldStride, stride_) - 1;
    for (int y = 0; y < copyRows && copyBytes > 0; ++y)
        std::memcpy(bits_ + y * stride_, old + y * oldStride, static_cast<size_t>(copyBytes));
    memFree(old);
}

namespace {

// A tile coordinate in pixels of the parent, computed without overflow.
int px(int tile, int extra, int off)
{
    const int64_t v = static_cast<int64_t>(tile) * 64 + extra + off;
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

FBitmap* FBitmap::CacheSelection2::documentTop() const
{
    FBitmap* n = node();
    if (n->root)
        return n->root;
    while (n->parent)
        n = n->parent;
    return n;
}

void FBitmap::CacheSelection2::markAll(bool set)
{
    documentTop()->broadcastToCaches(true);
    Cache::markAll(set);
}

void FBitmap::CacheSelection2::markTileRect(const Rect& tiles, bool set)
{
    // An unset area is not broadcast, but it still reaches the base grid.
    if (tiles.isSet()) {
        Rect t;
        t.assign(tiles, true);
        const Point o = node()->offset;
        // The area in the coordinates of the node's parent.
        Rect area;
        // Right and bottom name the last tile, so 63 is added to reach its last pixel: tiles 1 to
        // 2 with offset 10 span pixels 74 to 201.
        area.set(px(t.left, 0, o.x), px(t.top, 0, o.y), px(t.right, 63, o.x), px(t.bottom, 63, o.y), false);
        documentTop()->broadcastRect(area, true);
    }
    Cache::markTileRect(tiles, set);
}

void FBitmap::CacheSelection2::markTile(const Point& tile, bool set)
{
    const Point o = node()->offset;
    documentTop()->broadcastPoint(Point(px(tile.x, 0, o.x), px(tile.y, 0, o.y)), true);
    Cache::markTile(tile, set);
}

} // namespace QV
