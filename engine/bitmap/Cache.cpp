#include "engine/bitmap/Cache.h"

#include <atomic>
#include <cstring>

#include "engine/tiles/Memory.h"

namespace QV {

namespace {

// Pixel coordinates address tiles truncating toward zero.
Point tileOf(const Point& p) { return Point(p.x / 64, p.y / 64); }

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
    const int bytes = stride * rows;
    // Word-sized storage: the marks are atomic on 32-bit words.
    uint8_t* fresh = bytes > 0 ? static_cast<uint8_t*>(memAlloc(static_cast<size_t>(bytes))) : nullptr;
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

bool FBitmap::Cache::testTile(const Point& tile) const
{
    if (tile.x < 0 || tile.y < 0 || tile.x >= columns_ || tile.y >= rows_)
        return false;
    const int i = tile.y * stride_ + tile.x / 8;
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (tile.x % 8));
    uint32_t& word = *reinterpret_cast<uint32_t*>(bits_ + (i & ~3));
    uint32_t w = std::atomic_ref<uint32_t>(word).load(std::memory_order_relaxed);
    uint8_t bytes[4];
    std::memcpy(bytes, &w, 4);
    return (bytes[i & 3] & mask) != 0;
}

void FBitmap::Cache::applyMask(int byteIndex, uint8_t mask, bool set)
{
    uint8_t bytes[4] = {0, 0, 0, 0};
    bytes[byteIndex & 3] = mask;
    uint32_t m;
    std::memcpy(&m, bytes, 4);
    std::atomic_ref<uint32_t> word(*reinterpret_cast<uint32_t*>(bits_ + (byteIndex & ~3)));
    if (set)
        word.fetch_or(m, std::memory_order_relaxed);
    else
        word.fetch_and(~m, std::memory_order_relaxed);
}

void FBitmap::Cache::markPixelRect(const Rect& pixels, bool set)
{
    Rect tiles;
    tiles.set(pixels.left / 64, pixels.top / 64, pixels.right / 64, pixels.bottom / 64, false);
    tiles.flags = pixels.flags;
    markTileRect(tiles, set);
}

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
    if (!area.intersect(grid))
        return;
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
    Rect tiles;
    tiles.set(pixels.left / 64, pixels.top / 64, pixels.right / 64, pixels.bottom / 64, false);
    tiles.flags = pixels.flags;
    markScreenTileRect(tiles, set);
}

void FBitmap::Cache::markScreenPixel(const Point& pixel, bool set) { markScreenTile(tileOf(pixel), set); }

bool FBitmap::Cache::testScreenPixel(const Point& pixel) const { return testScreenTile(tileOf(pixel)); }

} // namespace QV
