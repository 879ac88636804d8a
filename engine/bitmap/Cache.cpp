/*
 * Keeps one bit per 64x64 tile in rows padded to 32-bit words, and marks, tests and searches those
 * bits. Pixel calls are divided down to tiles and passed to the virtual tile calls, so a derived
 * class that replaces a tile call also changes what its pixel form does. Marks end in applyMask,
 * tests and searches in loadByte, both atomic on a whole word, so threads may mark one grid
 * together. Replacing the storage in allocate is not atomic and must not overlap any other use.
 */
#include "engine/bitmap/Cache.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/tiles/Memory.h"

namespace QV {

namespace {

// Pixel coordinates address tiles truncating toward zero.
Point tileOf(const Point& p) { return Point(p.x / 64, p.y / 64); }

// The tiles a pixel rectangle touches, set or not as it is.
Rect cacheTilesOf(const Rect& pixels)
{
    // The right and bottom edges are inclusive: right 127 gives tile 1, right 128 gives tile 2.
    // Pixels -63 to -1 fall on tile 0, as 0 to 63 do.
    Rect tiles;
    tiles.set(pixels.left / 64, pixels.top / 64, pixels.right / 64, pixels.bottom / 64, false);
    tiles.flags = pixels.flags;
    return tiles;
}

} // namespace

FBitmap::Cache::Cache(int columns, int rows) { allocate(columns, rows); }

FBitmap::Cache::Cache(const Cache& other) : enabled_(other.enabled_)
{
    allocate(other.columns_, other.rows_);
    if (bytes_ > 0)
        std::memcpy(bits_, other.bits_, static_cast<size_t>(bytes_));
}

FBitmap::Cache::~Cache() { memFree(bits_); }

void FBitmap::Cache::allocate(int columns, int rows)
{
    if (columns < 0)
        columns = 0;
    if (rows < 0)
        rows = 0;
    const int stride = strideFor(columns);
    // The stride is a multiple of 4, so the storage is whole words: 70 columns need 9 bytes,
    // padded to 12 per row.
    const int bytes = stride * rows;
    // Word-sized storage: the marks are atomic on 32-bit words.
    uint8_t* fresh = bytes > 0 ? static_cast<uint8_t*>(memAlloc(static_cast<size_t>(bytes))) : nullptr;
    // The fill also sets the padding bits past the last column, so a search has to clip to
    // columns_ or it would report tiles that do not exist.
    if (fresh)
        std::memset(fresh, 0xFF, static_cast<size_t>(bytes));
    memFree(bits_);
    bits_ = fresh;
    columns_ = columns;
    rows_ = rows;
    stride_ = stride;
    bytes_ = bytes;
}

void FBitmap::Cache::resize(int columns, int rows) { allocate(columns, rows); }

uint8_t FBitmap::Cache::loadByte(int byteIndex) const
{
    uint32_t& word = *reinterpret_cast<uint32_t*>(bits_ + (byteIndex & ~3));
    // Going through a byte array picks the byte by its place in memory, whatever the byte order of
    // the machine.
    uint32_t w = std::atomic_ref<uint32_t>(word).load(std::memory_order_relaxed);
    uint8_t bytes[4];
    std::memcpy(bytes, &w, 4);
    return bytes[byteIndex & 3];
}

bool FBitmap::Cache::testTile(const Point& tile) const
{
    if (tile.x < 0 || tile.y < 0 || tile.x >= columns_ || tile.y >= rows_)
        return false;
    // The leftmost column is the top bit: column 10 is byte 1, mask 0x20.
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (tile.x % 8));
    return (loadByte(tile.y * stride_ + tile.x / 8) & mask) != 0;
}

void FBitmap::Cache::copyFrom(const Cache& other)
{
    allocate(other.columns_, other.rows_);
    // Equal columns and rows give an equal stride, so one copy carries over the whole grid,
    // padding included.
    if (bytes_ > 0)
        std::memcpy(bits_, other.bits_, static_cast<size_t>(bytes_));
    enabled_ = other.enabled_;
}

int FBitmap::Cache::memorySize() const { return bytes_ + static_cast<int>(sizeof(Cache)); }

namespace {

// The first set column of row y in [from, to], or -1; whole zero bytes are
// skipped.
template <class LoadByte>
int firstSetInRow(LoadByte load, int rowStart, int from, int to)
{
    int x = from;
    while (x <= to) {
        const uint8_t b = load(rowStart + x / 8);
        if (b == 0) {
            // Goes on at the next byte's first column, for example from 5 to 8.
            x = (x / 8 + 1) * 8;
            continue;
        }
        const int end = std::min(to, x / 8 * 8 + 7);
        for (; x <= end; ++x)
            if (b & (0x80 >> (x % 8)))
                return x;
    }
    return -1;
}

// Steps a point that ran off a row end to the neighbouring row, and off the last row to the first.
// The row checks follow the column checks because those can push y out: one past the right end of
// the bottom row becomes the top left.
void wrapInto(Point& p, const Rect& r)
{
    if (p.x < r.left) {
        p.x = r.right;
        --p.y;
    }
    if (p.y < r.top)
        p.y = r.bottom;
    if (p.x > r.right) {
        p.x = r.left;
        ++p.y;
    }
    if (p.y > r.bottom)
        p.y = r.top;
}

} // namespace

// The tile at position is itself tested, so a caller must step on or clear it to get further.
// Position stays unchanged when nothing is found.
bool FBitmap::Cache::findNextDirty(Point& position, const Point& start, const Rect& range) const
{
    if (range.left > range.right || range.top > range.bottom)
        return false;
    Point pos = position, stop = start;
    wrapInto(pos, range);
    wrapInto(stop, range);
    // Only the columns and rows that lie on the grid can hold bits.
    const int gridRight = std::min(range.right, columns_ - 1);
    auto load = [this](int i) { return loadByte(i); };
    auto scan = [&](int y, int from, int to) -> bool {
        from = std::max(from, 0);
        to = std::min(to, gridRight);
        if (y < 0 || y >= rows_ || from > to)
            return false;
        const int x = firstSetInRow(load, y * stride_, from, to);
        if (x < 0)
            return false;
        position = Point(x, y);
        return true;
    };
    if (pos.y == stop.y && pos.x < stop.x)
        return scan(pos.y, pos.x, range.right);
    if (scan(pos.y, pos.x, range.right))
        return true;
    // With columns 0 to 3, rows 0 to 2 and both points at (2,1), the order is row 1 from column 2,
    // row 2, row 0, then row 1 columns 0 to 1. The loop ends because wrapInto put stop.y inside
    // the range.
    int y = pos.y;
    for (;;) {
        y = y == range.bottom ? range.top : y + 1;
        if (y == stop.y)
            return scan(y, range.left, stop.x - 1);
        if (scan(y, range.left, range.right))
            return true;
    }
}

void FBitmap::Cache::applyMask(int byteIndex, uint8_t mask, bool set)
{
    uint8_t bytes[4] = {0, 0, 0, 0};
    bytes[byteIndex & 3] = mask;
    uint32_t m;
    std::memcpy(&m, bytes, 4);
    std::atomic_ref<uint32_t> word(*reinterpret_cast<uint32_t*>(bits_ + (byteIndex & ~3)));
    // Clearing ands with the inverse, whose other three bytes are all ones, so neighbouring tiles
    // keep their marks.
    if (set)
        word.fetch_or(m, std::memory_order_relaxed);
    else
        word.fetch_and(~m, std::memory_order_relaxed);
}

void FBitmap::Cache::markPixelRect(const Rect& pixels, bool set) { markTileRect(cacheTilesOf(pixels), set); }

void FBitmap::Cache::markPixel(const Point& pixel, bool set) { markTile(tileOf(pixel), set); }

void FBitmap::Cache::markAll(bool set)
{
    for (int i = 0; i < bytes_; i += 4)
        for (int k = 0; k < 4; ++k)
            applyMask(i + k, 0xFF, set);
}

void FBitmap::Cache::markTileRect(const Rect& tiles, bool set)
{
    if (!tiles.isSet() || columns_ <= 0 || rows_ <= 0)
        return;
    Rect area;
    area.assign(tiles, true);
    Rect grid;
    grid.set(0, 0, columns_ - 1, rows_ - 1, false);
    // Clipping comes before the byte arithmetic, which needs columns and rows within the grid.
    if (!area.intersect(grid))
        return;
    // Columns 5 to 18 give start mask 0x07 in byte 0, all of byte 1 and end mask 0xE0 in byte 2.
    // Within one byte the masks are anded: columns 2 to 4 give 0x38.
    const int first = area.left / 8, last = area.right / 8;
    const uint8_t startMask = static_cast<uint8_t>(0xFF >> (area.left % 8));
    const uint8_t endMask = static_cast<uint8_t>(0xFF << (7 - area.right % 8));
    for (int y = area.top; y <= area.bottom; ++y) {
        const int row = y * stride_;
        if (first == last) {
            applyMask(row + first, startMask & endMask, set);
            continue;
        }
        applyMask(row + first, startMask, set);
        for (int b = first + 1; b < last; ++b)
            applyMask(row + b, 0xFF, set);
        applyMask(row + last, endMask, set);
    }
}

void FBitmap::Cache::markTile(const Point& tile, bool set)
{
    if (tile.x < 0 || tile.y < 0 || tile.x >= columns_ || tile.y >= rows_)
        return;
    applyMask(tile.y * stride_ + tile.x / 8, static_cast<uint8_t>(0x80 >> (tile.x % 8)), set);
}

bool FBitmap::Cache::testPixel(const Point& pixel) const { return testTile(tileOf(pixel)); }

void FBitmap::Cache::markScreenPixelRect(const Rect& pixels, bool set)
{
    markScreenTileRect(cacheTilesOf(pixels), set);
}

void FBitmap::Cache::markScreenPixel(const Point& pixel, bool set) { markScreenTile(tileOf(pixel), set); }

bool FBitmap::Cache::testScreenPixel(const Point& pixel) const { return testScreenTile(tileOf(pixel)); }

} // namespace QV
