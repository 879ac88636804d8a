/*
 * Lightens and darkens the pixels along the edges of the selection so that it looks raised or
 * sunken. For each band, processBuffer turns the coverage into an inverted 8-bit map with a margin
 * around it, blurs it with blurMap, and compares points of the map around each covered pixel to
 * get a brightness change. The map is kept between calls and reallocated when the width changes.
 * Destination pixels that are uncovered or see no slope are not written.
 */
#include "filters/engines/artistic/FilterLightAndShadow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "engine/tiles/Memory.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

struct LightStep {
    int x, y;
};
// Per engine code: the reference point from the pixel, then the six
// comparison points from the reference point.
constexpr LightStep kReference[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
// Added to the reference step, each of these stays within one pixel of the centre, so the lookup
// covers part of a 3x3 neighbourhood.
constexpr LightStep kCompare[4][6] = {
    {{1, 1}, {2, 2}, {0, 1}, {0, 2}, {2, 0}, {1, 0}},
    {{-1, 0}, {-2, 0}, {-1, 1}, {-2, 2}, {0, 1}, {0, 2}},
    {{2, 0}, {1, 0}, {2, -2}, {1, -1}, {0, -2}, {0, -1}},
    {{-2, -2}, {0, -2}, {-1, 0}, {-2, 0}, {-1, -1}, {0, -1}},
};

} // namespace

void FilterLightAndShadow::FreeMap::operator()(uint8_t* p) const noexcept { memFree(p); }

FilterLightAndShadowWithData::FilterLightAndShadowWithData(int32_t h, int32_t code, int32_t s)
{
    height = std::clamp(h, 1, 10);
    direction = code;
    strength = std::clamp(s, 1, 100);
    gain = gainFor(strength);
}

// Strength 100 gives 139261, where an exact 0.01 would give 139262.
int32_t FilterLightAndShadow::gainFor(int32_t s)
{
    // Only the 0.01 is single: a whole product ends one below.
    return static_cast<int32_t>(static_cast<double>(s) * 131070.0 * static_cast<double>(0.01f) + 8192.0);
}

void FilterLightAndShadow::blurWeights(int b, int* weights)
{
    // The last two weights are forced to zero. A b of 4 gives 8, 6, 3, 0, 0, while a b of 2 leaves
    // just the centre weight, so height 1 is not blurred at all.
    const double sigma = (b + 1) / 3.0;
    for (int i = 0; i <= b; ++i)
        weights[i] = i <= b - 2 ? static_cast<int>(8.0 * std::exp(-double(i) * i / (2.0 * sigma * sigma)) + 0.001) : 0;
}

void FilterLightAndShadow::blurMap(uint8_t* map, int w, int rows, int b)
{
    if (b < 1 || b > 100 || w <= 0 || rows <= 0)
        return;
    std::vector<int> weight(size_t(b) + 1);
    blurWeights(b, weight.data());
    int total = weight[0];
    for (int i = 1; i <= b; ++i)
        total += 2 * weight[size_t(i)];
    std::vector<uint8_t> across(size_t(w) * rows);
    ParallelRows::run(rows, 8, [&](int first, int last) {
        for (int r = first; r <= last; ++r) {
            const uint8_t* row = map + size_t(r) * w;
            for (int c = 0; c < w; ++c) {
                int sum = 0;
                for (int k = -b; k <= b; ++k) {
                    const int x = c + k;
                    // Points beyond the map count as 255, that is, as outside the selection.
                    sum += weight[size_t(std::abs(k))] * (x < 0 || x >= w ? 255 : row[x]);
                }
                across[size_t(r) * w + c] = static_cast<uint8_t>(sum / total);
            }
        }
    });
    // The downward pass reads rows belonging to other workers, so the sideways pass must have
    // finished. It can write straight into map, which is no longer read.
    ParallelRows::run(rows, 8, [&](int first, int last) {
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < w; ++c) {
                int sum = 0;
                for (int k = -b; k <= b; ++k) {
                    const int y = r + k;
                    sum += weight[size_t(std::abs(k))] * (y < 0 || y >= rows ? 255 : across[size_t(y) * w + c]);
                }
                map[size_t(r) * w + c] = static_cast<uint8_t>(sum / total);
            }
    });
}

void FilterLightAndShadow::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& kind)
{
    // The widest blur has weights up to 18 pixels out and the comparison adds one more, which fits
    // in 32.
    top = 32;
    bottom = 64;
    left = right = 32;
    linesPerCall = kBandHeight;
    kind = 1;
}

bool FilterLightAndShadow::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                         uint16_t* coverage, int channels, uint16_t* const* source, uint16_t*,
                                         uint16_t* const* destination, uint16_t*, const uint8_t*)
{
    if (count <= 0 || !coverage)
        return true;
    // This is count + 64 rounded up to a multiple of four: 100 gives 164, 101 gives 168.
    const int W = ((count - 1 + 68) / 4) * 4;
    if (W != mapWidth_ || !map_) {
        map_.reset();
        mapWidth_ = 0;
        map_.reset(static_cast<uint8_t*>(memAlloc(size_t(W) * kMapRows)));
        mapWidth_ = W;
    }
    // The constructor stores direction unchecked, so it is tested here before it indexes the
    // tables.
    if ((channels != 1 && channels != 3) || direction < 0 || direction > 3)
        return true;
    uint8_t* map = map_.get();
    const ptrdiff_t S = strideArg;
    // Columns past the right margin count as outside the selection.
    const int reach = count + 64;
    // Map row 32, column 32 is the band's first pixel. Full coverage becomes 0 and none becomes
    // 255.
    for (int r = 0; r < kMapRows; ++r) {
        uint8_t* out = map + size_t(r) * W;
        const uint16_t* in = coverage + (r - 32) * S - 32;
        for (int c = 0; c < W; ++c)
            out[c] = c < reach ? static_cast<uint8_t>(255 - (in[c] >> 8)) : 255;
    }
    const int h = std::clamp<int32_t>(height, 1, 10);
    blurMap(map, W, kMapRows, 2 * h);
    // From height 3 the divisor shrinks as the height grows, which strengthens the gentler slopes
    // of a wider blur: 1530 at height 1, 191.25 at height 10.
    const float x = h >= 3 ? 255.0f / (static_cast<float>(h) * 0.8f) * 6.0f : 255.0f * 6.0f;
    const int rows = std::min(kBandHeight, rect.bottom - position.y + 1);
    const LightStep ref = kReference[direction];
    const LightStep* cmp = kCompare[direction];
    const int32_t g = gain;
    ParallelRows::run(rows, 4, [&](int first, int last) {
        for (int i = first; i <= last; ++i)
            for (int j = 0; j < count; ++j) {
                const ptrdiff_t at = i * S + j;
                if (coverage[at] == 0)
                    continue;
                const int rx = j + 32 + ref.x, ry = i + 32 + ref.y;
                // At the top left corner of a fully covered rectangle, with height 1 and direction
                // 0, the reference is 255 and four of the six points are 255, so f is 1530 - 1020
                // = 510. Strength 50 has a gain of 73726, which makes delta 24575.
                int f = 6 * map[size_t(ry) * W + rx];
                for (int k = 0; k < 6; ++k)
                    f -= map[size_t(ry + cmp[k].y) * W + rx + cmp[k].x];
                if (f == 0)
                    continue;
                // f stays within 1530 either way, so its product with the largest gain from
                // gainFor fits in 32 bits.
                const int32_t delta = static_cast<int32_t>(static_cast<float>(f * g) / x);
                for (int c = 0; c < channels; ++c) {
                    const int32_t v = source[c][at] + delta;
                    // With a positive gain, delta has the sign of f, so only one end of the range
                    // needs a limit.
                    destination[c][at] = static_cast<uint16_t>(f < 0 ? std::max(v, 0) : std::min(v, 65535));
                }
            }
    });
    return true;
}

} // namespace QV
