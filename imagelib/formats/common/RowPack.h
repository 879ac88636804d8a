#pragma once
// Row conversions between the codecs' packed 8-bit samples and RGB32_t
// runs. They sit on the hot path of every full-colour load and save, so on
// little-endian hosts they move a pixel as one 32-bit word; the plain loops
// give the same bytes elsewhere. No conversion reads or writes past its n
// pixels.
#include <bit>
#include <cstdint>
#include <cstring>

#include "imagelib/core/Records.h"

namespace tarv::fmt {

namespace rowpack {
constexpr bool kWordWise = std::endian::native == std::endian::little;

inline uint32_t load32(const void* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
inline void store32(void* p, uint32_t w) { std::memcpy(p, &w, 4); }
inline uint32_t swap32(uint32_t w)
{
#if defined(__GNUC__)
    return __builtin_bswap32(w);
#else
    return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
#endif
}
} // namespace rowpack

// R, G, B bytes to opaque pixels.
inline void rgbToPixels(const uint8_t* s, RGB32_t* out, int n)
{
    using namespace rowpack;
    int i = 0;
    if constexpr (kWordWise) {
        // Four pixels from three words.
        for (; i + 4 <= n; i += 4, s += 12) {
            const uint32_t w0 = load32(s), w1 = load32(s + 4), w2 = load32(s + 8);
            store32(out + i, (swap32(w0) >> 8) | 0xFF000000u);
            store32(out + i + 1, (swap32((w0 >> 24) | (w1 << 8)) >> 8) | 0xFF000000u);
            store32(out + i + 2, (swap32((w1 >> 16) | (w2 << 16)) >> 8) | 0xFF000000u);
            store32(out + i + 3, swap32(w2) | 0xFF000000u);
        }
    }
    for (; i < n; ++i, s += 3)
        out[i] = RGB32_t{s[2], s[1], s[0], 255};
}

// R, G, B, A bytes to pixels.
inline void rgbaToPixels(const uint8_t* s, RGB32_t* out, int n)
{
    using namespace rowpack;
    int i = 0;
    if constexpr (kWordWise) {
        for (; i < n; ++i, s += 4) {
            const uint32_t w = load32(s);
            store32(out + i, (swap32(w) >> 8) | (w & 0xFF000000u));
        }
    }
    for (; i < n; ++i, s += 4)
        out[i] = RGB32_t{s[2], s[1], s[0], s[3]};
}

// Pixels to B, G, R bytes; alpha is dropped.
inline void pixelsToBgr(const RGB32_t* in, uint8_t* d, int n)
{
    using namespace rowpack;
    int i = 0;
    if constexpr (kWordWise) {
        // Each word store spills alpha into the next pixel's first byte,
        // which that pixel then overwrites.
        for (; i + 1 < n; ++i, d += 3)
            store32(d, load32(in + i));
    }
    for (; i < n; ++i, d += 3) {
        d[0] = in[i].b;
        d[1] = in[i].g;
        d[2] = in[i].r;
    }
}

// Pixels to R, G, B bytes; alpha is dropped.
inline void pixelsToRgb(const RGB32_t* in, uint8_t* d, int n)
{
    using namespace rowpack;
    int i = 0;
    if constexpr (kWordWise) {
        for (; i + 1 < n; ++i, d += 3)
            store32(d, swap32(load32(in + i)) >> 8);
    }
    for (; i < n; ++i, d += 3) {
        d[0] = in[i].r;
        d[1] = in[i].g;
        d[2] = in[i].b;
    }
}

// The part of a run of count pixels at x that falls inside a row of width
// pixels: it starts at run index first and row column x; n is 0 when
// nothing does.
struct RowSpan {
    int64_t x = 0;
    int first = 0;
    int n = 0;
};

inline RowSpan clipRun(int x, int count, int64_t width)
{
    const int64_t x0 = x > 0 ? x : 0;
    const int64_t x1 = int64_t(x) + count < width ? int64_t(x) + count : width;
    if (x1 <= x0)
        return RowSpan{};
    return RowSpan{x0, static_cast<int>(x0 - x), static_cast<int>(x1 - x0)};
}

// Stores the part of a run of palette indices inside the row; indices at
// or above limit become 0. Answers the count stored.
inline int storeIndices(uint8_t* row, int64_t width, int x, int count, const uint8_t* buf, int limit)
{
    const RowSpan s = clipRun(x, count, width);
    for (int i = 0; i < s.n; ++i) {
        const uint8_t v = buf[s.first + i];
        row[s.x + i] = v < limit ? v : 0;
    }
    return s.n;
}

// Stores the part of a run of pixels inside a row of 8-bit R, G, B or, with
// four samples, R, G, B, A; a fully transparent pixel is stored as clear's
// colour with alpha 0. Answers the count stored.
inline int storeTrueRun(uint8_t* row, int64_t width, int32_t samples, int x, int count, const RGB32_t* buf,
                        RGB32_t clear)
{
    const RowSpan s = clipRun(x, count, width);
    if (samples != 4) {
        pixelsToRgb(buf + s.first, row + 3 * s.x, s.n);
        return s.n;
    }
    for (int i = 0; i < s.n; ++i) {
        const RGB32_t& c = buf[s.first + i];
        uint8_t* d = row + 4 * (s.x + i);
        if (c.a == 0) {
            d[0] = clear.r;
            d[1] = clear.g;
            d[2] = clear.b;
            d[3] = 0;
        } else {
            d[0] = c.r;
            d[1] = c.g;
            d[2] = c.b;
            d[3] = c.a;
        }
    }
    return s.n;
}

// Fills the pixels of a run of count that fall outside [from, to).
inline void fillOutside(RGB32_t* buf, int count, int64_t from, int64_t to, RGB32_t v)
{
    from = from < 0 ? 0 : from > count ? count : from;
    to = to < from ? from : to > count ? count : to;
    for (int64_t i = 0; i < from; ++i)
        buf[i] = v;
    for (int64_t i = to; i < count; ++i)
        buf[i] = v;
}

} // namespace tarv::fmt
