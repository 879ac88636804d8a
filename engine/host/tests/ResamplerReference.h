#pragma once
// A plain scalar model of the resampler, written from its rules one target
// pixel at a time, and a synthetic source served tile by tile.
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/Point.h"

namespace QV::testing {

enum class MaskKind { Zero, Full, Partial, Data, Islands };

inline uint32_t mixBits(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

inline int floorDiv64(int v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

// Pixels defined everywhere; whole tiles are uniform where the kind says.
struct SyntheticSource {
    MaskKind kind = MaskKind::Data;
    uint32_t seed = 1;

    bool maskTileUniform(int tx, int ty, uint16_t& v) const
    {
        switch (kind) {
        case MaskKind::Zero: v = 0; return true;
        case MaskKind::Full: v = 0xFFFF; return true;
        case MaskKind::Partial: v = 30000; return true;
        case MaskKind::Data: return false;
        case MaskKind::Islands:
            if (((tx + 4) + 2 * (ty + 4)) % 3 == 0) {
                v = 0;
                return true;
            }
            return false;
        }
        return false;
    }
    bool colourTileUniform(int tx, int ty) const { return ((tx + 8) * 7 + (ty + 8)) % 5 == 0; }

    uint16_t alpha(int x, int y) const
    {
        uint16_t v;
        if (maskTileUniform(floorDiv64(x), floorDiv64(y), v))
            return v;
        const uint32_t h = mixBits(static_cast<uint32_t>(x) * 73856093U ^ static_cast<uint32_t>(y) * 19349663U ^ seed);
        if (kind == MaskKind::Islands && ((x >> 3) + (y >> 2)) % 4 == 0)
            return 0;
        switch (h % 6) {
        case 0: return 0;
        case 1: return 0xFFFF;
        case 2: return static_cast<uint16_t>(h >> 20);   // below 4096
        default: return static_cast<uint16_t>(h >> 16);
        }
    }
    uint16_t colour(int p, int x, int y) const
    {
        const int tx = floorDiv64(x), ty = floorDiv64(y);
        if (colourTileUniform(tx, ty))
            return static_cast<uint16_t>(mixBits(static_cast<uint32_t>(tx * 31 + ty * 17 + p) ^ seed) >> 16);
        return static_cast<uint16_t>(
            mixBits(static_cast<uint32_t>(x) * 2654435761U + static_cast<uint32_t>(y) * 40503U + static_cast<uint32_t>(p) * 97U + seed) >>
            16);
    }
    uint16_t sample(int p, int x, int y) const { return p == 0 ? alpha(x, y) : colour(p, x, y); }

    void tile(PixBlkRGB& colourOut, PixBlk16& maskOut, const Point& o) const
    {
        const int tx = floorDiv64(o.x), ty = floorDiv64(o.y);
        uint16_t v;
        if (maskTileUniform(tx, ty, v)) {
            maskOut = PixBlk16(v);
        } else {
            maskOut = PixBlk16(0);
            uint16_t* d = maskOut.writableDataExpanded();
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    d[y * 64 + x] = alpha(o.x + x, o.y + y);
        }
        PixBlk16* planes[3] = {&colourOut.red, &colourOut.green, &colourOut.blue};
        for (int p = 0; p < 3; ++p) {
            if (colourTileUniform(tx, ty)) {
                *planes[p] = PixBlk16(colour(p + 1, o.x, o.y));
                continue;
            }
            *planes[p] = PixBlk16(0);
            uint16_t* d = planes[p]->writableDataExpanded();
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    d[y * 64 + x] = colour(p + 1, o.x + x, o.y + y);
        }
    }
};

struct RefPixel {
    uint32_t s[4] = {0, 0, 0, 0};
};

// The rules of the resampler for one axis.
struct RefAxis {
    int64_t source = 0, target = 0;
    double scale = 1;
    bool smooth = false;

    static int64_t targetSize(double v)
    {
        const double d = v + 0.000001;
        const double t = std::trunc(d);
        return static_cast<int64_t>(d - t > 0.00000101 ? t + 1 : t);
    }
    RefAxis(int64_t src, double s, bool sm) : source(src), target(targetSize(static_cast<double>(src) * s)), scale(s), smooth(sm) {}

    std::pair<int, int> map(int64_t i) const
    {
        if (i >= target)
            return {static_cast<int>(source), 0};
        if (i < 0)
            return {-1, 0};
        if (target == source)
            return {static_cast<int>(i), 0};
        double d;
        if (target < source)
            d = static_cast<double>(i) * static_cast<double>(source) / static_cast<double>(target);
        else if (source == 1)
            d = 0;
        else if (smooth)
            d = static_cast<double>(i) * static_cast<double>(source - 1) / static_cast<double>(target - 1);
        else
            d = static_cast<double>(i) * static_cast<double>(source) / static_cast<double>(target);
        const double w = std::trunc(d);
        return {static_cast<int>(w), static_cast<int>(std::trunc((d - w) * 16))};
    }
    bool reduces() const { return scale <= 1; }
};

inline uint64_t refWeight(uint32_t a, uint32_t w) { return static_cast<uint64_t>(a + (a >> 15)) * w; }

// Two pixels mixed with weights 16 - k and k, colours by alpha.
inline RefPixel refKernel(const RefPixel& p0, const RefPixel& p1, int k)
{
    RefPixel o;
    const uint32_t a0 = p0.s[0], a1 = p1.s[0];
    if (a0 == a1) {
        o.s[0] = a0;
        for (int c = 1; c < 4; ++c)
            o.s[c] = a0 == 0 ? 0 : (p0.s[c] * (16 - k) + p1.s[c] * k) / 16;
        return o;
    }
    o.s[0] = (a0 * (16 - k) + a1 * k) / 16;
    const uint64_t w0 = refWeight(a0, 16 - k), w1 = refWeight(a1, k);
    for (int c = 1; c < 4; ++c)
        o.s[c] = w0 + w1 == 0 ? 0 : static_cast<uint32_t>((p0.s[c] * w0 + p1.s[c] * w1) / (w0 + w1));
    return o;
}

// A box of pixels with first weight 16 - p0, inner 16, last p1.
inline RefPixel refBox(const std::vector<RefPixel>& px, int p0, int p1)
{
    RefPixel o;
    const int n = static_cast<int>(px.size());
    const uint64_t width = 16 * static_cast<uint64_t>(n - 1) + p1 - p0;
    auto w = [&](int i) -> uint32_t { return i == 0 ? 16 - p0 : i == n - 1 ? p1 : 16; };
    uint64_t asum = 0, total = 0, csum[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        asum += static_cast<uint64_t>(px[i].s[0]) * w(i);
        const uint64_t wt = refWeight(px[i].s[0], w(i));
        total += wt;
        for (int c = 0; c < 3; ++c)
            csum[c] += px[i].s[c + 1] * wt;
    }
    o.s[0] = static_cast<uint32_t>(asum / width);
    for (int c = 0; c < 3; ++c)
        o.s[c + 1] = total == 0 ? 0 : static_cast<uint32_t>(csum[c] / total);
    return o;
}

} // namespace QV::testing
