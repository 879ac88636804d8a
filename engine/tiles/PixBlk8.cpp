/*
 * Keeps 8-bit tiles either as one uniform fill or as a 64 x 64 block of bytes, and converts,
 * copies and blends them. 16-bit samples come in as their high byte and go back out widened, while
 * fill stays 16 bits wide so that it compares directly with wider tiles and buffers. Blending and
 * shifted copies take local handles of their inputs first, and conversions fill a fresh block
 * before they free the old one. The changed flag tells compactRect that a scan for a uniform tile
 * is worthwhile.
 */
#include "engine/tiles/PixBlk8.h"

#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/BlockStore.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/Primitives.h"

#include <cstring>

namespace QV {

// v is stored as given, so the caller must pass a byte times 257.
void PixBlk8::becomeUniform(uint16_t v)
{
    freeData();
    fill = v;
    changed = 0;
}

void PixBlk8::expand()
{
    if (hasBlock())
        return;
    allocData();
    // Both halves of fill hold the same byte, so the high one is the sample: 0x8080 gives bytes of
    // 0x80.
    std::memset(data(), fill >> 8, kBlockSamples);
    changed = 1;
}

void PixBlk8::shareData(const PixBlk8& source) noexcept
{
    if (this == &source || (ref.chunk && ref.pixels == source.ref.pixels))
        return;
    // A borrowed block is passed on without raising its reference count, so this handle does not
    // keep the block alive.
    if (source.borrowed) {
        freeData();
        ref = source.ref;
        borrowed = 1;
        return;
    }
    // Count the source's reference first: ours may be the last one of it.
    if (source.ref.chunk)
        source.ref.refCount->fetch_add(1, std::memory_order_relaxed);
    freeData();
    ref = source.ref;
}

bool PixBlk8::compactRect(int columns, int rows)
{
    if (!hasBlock() || !changed) {
        changed = 0;
        return false;
    }
    makeUnique();
    if (columns > kBlockSide)
        columns = kBlockSide;
    if (rows > kBlockSide)
        rows = kBlockSide;
    const uint8_t* p = data();
    uint8_t first = p[0];
    // Only the given rectangle decides, so bytes outside it are lost when it proves uniform. A
    // failed scan clears the flag, and further calls return at once until something raises it.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (p[y * kBlockSide + x] != first) {
                changed = 0;
                return false;
            }
    becomeUniform(widen8(first));
    return true;
}

void PixBlk8::fromPixBlk16(const PixBlk16& src)
{
    PixBlk16 s(src);
    // The low byte is dropped: 0x1234 becomes 0x12 as a sample and 0x1212 as a fill.
    fill = widen8(hiByte(s.fill));
    changed = 1;
    if (s.isUniform()) {
        freeData();
        return;
    }
    BlockRef fresh;
    store8().take(fresh);
    uint8_t* out = static_cast<uint8_t*>(fresh.pixels);
    const uint16_t* in = s.data();
    for (int i = 0; i < kBlockSamples; ++i)
        out[i] = hiByte(in[i]);
    freeData();
    ref = fresh;
}

void PixBlk8::fromPixBlk1(const PixBlk1& src)
{
    fill = widen8(hiByte(src.value));
    if (!src.data) {
        freeData();
        changed = src.changed;
        return;
    }
    BlockRef fresh;
    store8().take(fresh);
    uint8_t* out = static_cast<uint8_t*>(fresh.pixels);
    for (int i = 0; i < 512; ++i) {
        uint8_t bits = src.data[i];
        // These two values already equal the sample byte of all their eight pixels, so bits itself
        // can be the memset value.
        if (bits == 0 || bits == 0xFF) {
            std::memset(out + i * 8, bits, 8);
            continue;
        }
        for (int k = 0; k < 8; ++k)
            out[i * 8 + k] = (bits & (0x80 >> k)) ? 0xFF : 0;
    }
    freeData();
    ref = fresh;
    changed = 1;
}

// Sample (x, y) of destination takes byte (x + dx, y + dy) from here. With dx = -10, columns 10 to
// 63 come from 0 to 53 and the first ten stay.
void PixBlk8::readInto16(PixBlk16& destination, int dx, int dy) const
{
    if (dx == 0 && dy == 0) {
        destination.fromPixBlk8(*this);
        return;
    }
    if (dx < -63 || dx > 63 || dy < -63 || dy > 63)
        return;
    PixBlk8 src(*this);
    if (destination.isUniform()) {
        if (src.isUniform() && src.fill == destination.fill)
            return;
    }
    uint16_t* d = destination.writableDataExpanded();
    // The destination's origin lies at (dx, dy) here.
    int x0 = dx < 0 ? -dx : 0, x1 = 63 - (dx > 0 ? dx : 0);
    int y0 = dy < 0 ? -dy : 0, y1 = 63 - (dy > 0 ? dy : 0);
    const uint8_t* s = src.data();
    for (int y = y0; y <= y1; ++y) {
        uint16_t* row = d + y * kBlockSide;
        for (int x = x0; x <= x1; ++x)
            row[x] = s ? widen8(s[(y + dy) * kBlockSide + x + dx]) : src.fill;
    }
    destination.changed = 1;
    destination.compact();
}

// Undoes readInto16 for the same dx and dy: with dx = 10, columns 10 to 63 are written from source
// columns 0 to 53.
void PixBlk8::writeFrom16(const PixBlk16& source, int dx, int dy)
{
    if (dx == 0 && dy == 0) {
        fromPixBlk16(source);
        return;
    }
    PixBlk16 src(source);
    makeUnique();
    if (dx < -63 || dx > 63 || dy < -63 || dy > 63)
        return;
    // The source fill is compared after reduction to a byte, since its low bits would be lost in
    // the copy anyway.
    if (src.isUniform() && isUniform() && widen8(hiByte(src.fill)) == fill)
        return;
    uint8_t* d = writableDataExpanded();
    // This block's byte (x, y) comes from source sample (x - dx, y - dy).
    int x0 = dx > 0 ? dx : 0, x1 = 63 + (dx < 0 ? dx : 0);
    int y0 = dy > 0 ? dy : 0, y1 = 63 + (dy < 0 ? dy : 0);
    const uint16_t* s = src.data();
    for (int y = y0; y <= y1; ++y) {
        uint8_t* row = d + y * kBlockSide;
        for (int x = x0; x <= x1; ++x)
            row[x] = hiByte(s ? s[(y - dy) * kBlockSide + x - dx] : src.fill);
    }
    changed = 1;
    compact();
}

void PixBlk8::copyToMaskBuffer(int tx, int ty, int bx, int by, int w, int h, MaskBuffer& buffer) const
{
    if (!buffer.data && isUniform() && fill == buffer.value)
        return;
    buffer.expand();
    const uint8_t* s = data();
    for (int r = 0; r < h; ++r) {
        uint16_t* out = buffer.data + static_cast<int64_t>(by + r) * buffer.width + bx;
        for (int c = 0; c < w; ++c)
            out[c] = s ? widen8(s[(ty + r) * kBlockSide + tx + c]) : fill;
    }
}

// The rectangle must fit both sides, as nothing is clipped.
void PixBlk8::copyFromMaskBuffer(int bx, int by, int tx, int ty, int w, int h, const MaskBuffer& buffer)
{
    if (isUniform() && !buffer.data && buffer.value == fill)
        return;
    uint8_t* d = writableDataExpanded();
    for (int r = 0; r < h; ++r) {
        uint8_t* out = d + (ty + r) * kBlockSide + tx;
        for (int c = 0; c < w; ++c)
            out[c] = hiByte(buffer.data ? buffer.data[static_cast<int64_t>(by + r) * buffer.width + bx + c]
                                        : buffer.value);
    }
}

namespace {

// Both ends of the range of m are exact: 0 gives d and 255 gives s. With d = 100, s = 200 and m =
// 128 the step is 12800 / 255 = 50, so the result is 150.
inline uint8_t blendByte(int d, int s, int m)
{
    return static_cast<uint8_t>(d + (s - d) * m / 255);
}

} // namespace

void PixBlk8::blend(const PixBlk8& source, const PixBlk8& mask)
{
    PixBlk8 S(source), M(mask);
    if (M.isUniform()) {
        if (M.fill == 0)
            return;
        if (M.fill == 0xFFFF) {
            *this = S;
            changed = 1;
            return;
        }
        int m = M.fill >> 8;
        if (S.isUniform() && isUniform()) {
            int64_t f = S.fill, h = fill;
            // Uniform tiles blend at 16 bits and are reduced to a byte only at the end. f - h can
            // be negative, hence the signed type.
            int64_t n = h + ((f - h) * static_cast<int64_t>(sc(M.fill)) >> 16);
            uint16_t v = static_cast<uint16_t>(n & 0xFFFF);
            fill = widen8(hiByte(v));
            changed = 1;
            return;
        }
        uint8_t* d = writableDataExpanded();
        const uint8_t* s = S.data();
        int sv = S.fill >> 8;
        for (int i = 0; i < kBlockSamples; ++i)
            d[i] = blendByte(d[i], s ? s[i] : sv, m);
        changed = 1;
        return;
    }
    uint8_t* d = writableDataExpanded();
    const uint8_t* s = S.data();
    const uint8_t* m = M.data();
    int sv = S.fill >> 8;
    // Mask bytes are tested four at a time; both special words read the same in either byte order.
    // The shortcuts agree with blendByte at 0 and 255, so they save time without changing the
    // result.
    for (int i = 0; i < kBlockSamples; i += 4) {
        uint32_t mw;
        std::memcpy(&mw, m + i, 4);
        if (mw == 0)
            continue;
        if (mw == 0xFFFFFFFFu) {
            for (int k = 0; k < 4; ++k)
                d[i + k] = s ? s[i + k] : static_cast<uint8_t>(sv);
            continue;
        }
        for (int k = 0; k < 4; ++k)
            d[i + k] = blendByte(d[i + k], s ? s[i + k] : sv, m[i + k]);
    }
    changed = 1;
}

} // namespace QV
