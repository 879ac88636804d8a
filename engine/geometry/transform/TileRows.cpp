/*
 * Moves runs of plane rows between flat row buffers and 64 x 64 tiles. Both directions clip the
 * run to the plane, walk the tiles it crosses and copy the overlapping part of each. Reading fills
 * the buffer first and lays the tiles over it; writing fetches each tile, changes the covered
 * samples and stores it back.
 */
#include "engine/geometry/transform/TileRows.h"

#include <algorithm>
#include <cstddef>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/PixBlk16.h"

namespace QV {

namespace {

size_t rowAt(int y, int width, int x) { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); }

// Flags are 0 or 1: the search compares with 1.
bool anyWritten(const uint8_t* written, int width, int rows, int x, int cols)
{
    for (int r = 0; r < rows; ++r) {
        const uint8_t* from = written + rowAt(r, width, x);
        if (std::find(from, from + cols, uint8_t(1)) != from + cols)
            return true;
    }
    return false;
}

} // namespace

void readTileRows(FBitmap* plane, int y0, int n, int width, uint16_t outside, uint16_t* out)
{
    std::fill(out, out + static_cast<size_t>(width) * static_cast<size_t>(n), outside);
    if (!plane)
        return;
    const int pw = std::min(width, plane->width), y1 = std::min(y0 + n, plane->height);
    uint16_t buffer[4096];
    for (int ty = std::max(y0, 0) & ~63; ty < y1; ty += 64)
        for (int tx = 0; tx < pw; tx += 64) {
            PixBlk16 b(outside);
            // A tile that cannot be fetched is skipped, and its area keeps the `outside` value
            // filled in above.
            if (!plane->getBlockInBounds(b, Point(tx, ty)))
                continue;
            const uint16_t* s = b.samples(buffer);
            const int cols = std::min(64, pw - tx);
            // y0 need not sit on a tile edge: a run of 10 rows from 70 takes rows 6 to 15 of the
            // tile at 64.
            for (int y = std::max(y0, ty); y < std::min(y1, ty + 64); ++y)
                std::copy(s + (y - ty) * 64, s + (y - ty) * 64 + cols, out + rowAt(y - y0, width, tx));
        }
}

void writeTileRows(FBitmap* plane, int y0, int n, int width, const uint16_t* rows, const uint8_t* written,
                   FBitmap* owner)
{
    if (!plane)
        return;
    const int pw = std::min(width, plane->width), y1 = std::min(y0 + n, plane->height);
    for (int ty = std::max(y0, 0) & ~63; ty < y1; ty += 64) {
        const int first = std::max(y0, ty), last = std::min(y1, ty + 64);
        for (int tx = 0; tx < pw; tx += 64) {
            const int cols = std::min(64, pw - tx);
            if (written && !anyWritten(written + rowAt(first - y0, width, 0), width, last - first, tx, cols))
                continue;
            if (owner && owner != plane) {
                Rect r;
                r.set(tx, first, tx + cols - 1, last - 1, false);
                owner->touchRect(r);
            }
            PixBlk16 b;
            // The tile is fetched before it is changed because the run may cover only some of its
            // rows or pixels, and the others have to go back unaltered.
            plane->getBlock(b, Point(tx, ty));
            uint16_t* d = b.writableDataExpanded();
            for (int y = first; y < last; ++y) {
                const uint16_t* from = rows + rowAt(y - y0, width, tx);
                uint16_t* to = d + (y - ty) * 64;
                if (!written) {
                    std::copy(from, from + cols, to);
                    continue;
                }
                const uint8_t* flags = written + rowAt(y - y0, width, tx);
                for (int x = 0; x < cols; ++x)
                    if (flags[x])
                        to[x] = from[x];
            }
            plane->putBlock(b, Point(tx, ty), false);
        }
    }
}

} // namespace QV
