/*
 * Mirrors the pixel planes of a layer node, and on request its mask, in place. The entry point
 * gathers the planes with their owner and write permission, then sends each one down one of two
 * paths. Sizes that are whole tiles, mirrored in one direction, swap 64x64 blocks; everything else
 * goes through row buffers of up to 64 rows that are reordered and written back. Both paths report
 * the changed area to a separate owner before the plane's samples change.
 */
#include "engine/geometry/transform/Flip.h"

#include <algorithm>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/geometry/transform/GeometryPlanes.h"
#include "engine/geometry/transform/TileRows.h"
#include "engine/tiles/PixBlk16.h"

namespace QV {

void reverseRows(uint16_t* samples, int rowLength, int rowCount)
{
    // Rows of one sample are their own mirror; the size_t products below keep large offsets from
    // overflowing int.
    if (!samples || rowLength <= 1)
        return;
    for (int r = 0; r < rowCount; ++r) {
        uint16_t* row = samples + static_cast<size_t>(r) * static_cast<size_t>(rowLength);
        std::reverse(row, row + rowLength);
    }
}

namespace {

struct FlipPlane {
    FBitmap* plane;
    FBitmap* owner;     // told of changes too when it is not the plane
    // When false the plane is still read, but neither it nor its owner is touched.
    bool writable;
    uint16_t outside;   // what a row reads where the plane is not
};

void flipTouch(const FlipPlane& p, const Rect& r)
{
    if (p.owner != p.plane)
        p.owner->touchRect(r);
}

// Whole tiles for sizes that are multiples of 64, one direction.
void flipPlaneByTiles(const FlipPlane& p, int w, int h, bool vertical)
{
    // Tiles pair up from both ends towards the middle: with 192 columns, across is 3 and the pairs
    // are (0, 2) and (1, 1).
    const int cols = w / 64, rows = h / 64;
    const int across = vertical ? rows : cols;
    const int along = vertical ? cols : rows;
    for (int a = 0; a < along; ++a) {
        for (int i = 0; i < (across + 1) / 2; ++i) {
            const int j = across - 1 - i;
            const Point pi = vertical ? Point(64 * a, 64 * i) : Point(64 * i, 64 * a);
            const Point pj = vertical ? Point(64 * a, 64 * j) : Point(64 * j, 64 * a);
            PixBlk16 bi(p.outside), bj(p.outside);
            p.plane->getBlockInBounds(bi, pi);
            p.plane->getBlockInBounds(bj, pj);
            // Two uniform blocks of the same fill look the same after mirroring and swapping, so
            // the write and the change notice are saved.
            if (bi.isUniform() && bj.isUniform() && bi.fill == bj.fill)
                continue;
            if (vertical) {
                bi.flipVertical();
                bj.flipVertical();
            } else {
                bi.flipHorizontal();
                bj.flipHorizontal();
            }
            if (!p.writable)
                continue;
            Rect ri, rj;
            ri.set(pi.x, pi.y, pi.x + 63, pi.y + 63, false);
            rj.set(pj.x, pj.y, pj.x + 63, pj.y + 63, false);
            flipTouch(p, ri);
            flipTouch(p, rj);
            // Both blocks were read before this write, so the swap loses nothing. For the middle
            // tile of an odd count i equals j, and one write is enough.
            p.plane->putBlock(bj, pi, true);
            if (i != j)
                p.plane->putBlock(bi, pj, true);
        }
    }
}

void readFlipRows(const FlipPlane& p, int y0, int n, int w, uint16_t* out)
{
    readTileRows(p.plane, y0, n, w, p.outside, out);
}

void writeFlipRows(const FlipPlane& p, int y0, int n, int w, const uint16_t* rows)
{
    // The reported area is clipped to the plane, which may be smaller than the node; its corners
    // are inclusive.
    const int pw = std::min(w, p.plane->width), y1 = std::min(y0 + n, p.plane->height);
    if (!p.writable || pw <= 0 || y1 <= y0)
        return;
    Rect r;
    r.set(0, y0, pw - 1, y1 - 1, false);
    flipTouch(p, r);
    writeTileRows(p.plane, y0, n, w, rows);
    p.plane->invalidateRect(r, true);
}

void reverseRowOrder(uint16_t* rows, int w, int n)
{
    for (int i = 0, j = n - 1; i < j; ++i, --j)
        std::swap_ranges(rows + static_cast<size_t>(i) * static_cast<size_t>(w),
                         rows + static_cast<size_t>(i + 1) * static_cast<size_t>(w),
                         rows + static_cast<size_t>(j) * static_cast<size_t>(w));
}

// Any size, any direction: rows k and h-1-k change places in runs of up
// to 64 pairs, each read and written by whole tiles.
void flipPlaneByRows(const FlipPlane& p, int w, int h, bool vertical, bool horizontal)
{
    std::vector<uint16_t> top(static_cast<size_t>(w) * 64), bottom(static_cast<size_t>(w) * 64);
    // Without a vertical mirror each row stays where it is, so one buffer does.
    if (!vertical) {
        for (int y = 0; y < h; y += 64) {
            const int n = std::min(64, h - y);
            readFlipRows(p, y, n, w, top.data());
            reverseRows(top.data(), w, n);
            writeFlipRows(p, y, n, w, top.data());
        }
        return;
    }
    const int pairs = (h + 1) / 2;   // the middle row of an odd height is its own mirror
    for (int a = 0; a < pairs;) {
        const int n = std::min(64 - a % 64, pairs - a);
        // The lower run mirrors the upper one: for h = 200, rows 0-63 pair with 136-199, then
        // 64-99 with 100-135.
        const int b = h - a - n;
        readFlipRows(p, a, n, w, top.data());
        readFlipRows(p, b, n, w, bottom.data());
        if (horizontal) {
            reverseRows(top.data(), w, n);
            reverseRows(bottom.data(), w, n);
        }
        reverseRowOrder(top.data(), w, n);
        reverseRowOrder(bottom.data(), w, n);
        // Both runs must be in the buffers before the first write, since they can overlap: for h =
        // 101 they are rows 0-50 and 50-100, and both writes give row 50 the same samples.
        writeFlipRows(p, a, n, w, bottom.data());
        writeFlipRows(p, b, n, w, top.data());
        a += n;
    }
}

} // namespace

void flip(FBitmap* node, bool vertical, bool horizontal, bool withMask)
{
    if (!node || (!vertical && !horizontal) || !node->hasPixels() || node->boundless)
        return;
    node->getChannels();   // rebuilds a stale compose cache first
    const int w = node->width, h = node->height;
    if (w <= 0 || h <= 0)
        return;
    std::vector<FlipPlane> planes;
    for (int i = 0; i < geometryPlaneCount(node); ++i) {
        FBitmap* c = geometryPlane(node, i);
        // A channel needs both the node and itself to be editable, while the mask below depends on
        // its own flag alone.
        if (c)
            planes.push_back({c, node, node->editable && c->editable, 0});
    }
    if (withMask && node->mask)
        planes.push_back({node->mask, node->mask, node->mask->editable != 0, node->defaultValue()});
    // The tile path handles a single direction, so a mirror in both takes the row path even at
    // 128x64.
    const bool byTiles = w % 64 == 0 && h % 64 == 0 && vertical != horizontal;
    for (const FlipPlane& p : planes) {
        if (byTiles)
            flipPlaneByTiles(p, w, h, vertical);
        else
            flipPlaneByRows(p, w, h, vertical, horizontal);
    }
    node->dropOutline();
    FBitmap::visitCompact(node);
}

} // namespace QV
