/*
 * Covers the picture with slanted bands, each filled with the colour of one randomly picked source
 * pixel. The constructor derives the length and half width, and processBuffer clamps both again
 * before drawing W bands for every 20 full rows. All random numbers come from one generator, so
 * adding, removing or reordering a draw changes every band after it.
 */
#include "filters/engines/artistic/FilterScratch.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/bitmap/Cache.h"

namespace QV {

int32_t FilterScratchWithData::lengthFor(int a)
{
    a = a <= 1 ? 1 : a;
    return a < 20 ? a + 3 : 23;
}

FilterScratchWithData::FilterScratchWithData(int a)
{
    length = lengthFor(a);
    // Needs the length set just before: 4 gives 2, 23 gives 11.
    halfWidth = length / 2;
}

bool FilterScratch::processBuffer(Pinsel* engine, const Rect& rect, int strideArg, int, const Point&, uint16_t*,
                                  int channels, uint16_t* const* source, uint16_t*, uint16_t* const* destination,
                                  uint16_t*, const uint8_t*)
{
    const int W = rect.right - rect.left + 1, H = rect.bottom - rect.top + 1;
    if (W <= 0 || H <= 0)
        return true;
    const int L = std::clamp<int>(length, 4, 23), h = std::clamp<int>(halfWidth, 0, 11);
    // An area of fewer than 20 rows gets no pass and stays unchanged.
    const int passes = H / 20;
    FilterRandom random;
    beginProgress(engine, passes);
    std::vector<uint16_t> colour(static_cast<size_t>(channels > 0 ? channels : 0));
    const int used = static_cast<int>(colour.size());
    // One row of a band, clipped to the area; the clipped band keeps its right end.
    auto fillRow = [&](int y, int start) {
        if (y < 0 || y >= H)
            return;
        // With h = 5, a start of -3 fills columns 0..7.
        const int from = std::max(start, 0), to = std::min(start + 2 * h, W - 1);
        if (from > to)
            return;
        const size_t at = static_cast<size_t>(y) * strideArg;
        for (int c = 0; c < used; ++c)
            std::fill(destination[c] + at + from, destination[c] + at + to + 1, colour[c]);
    };
    for (int pass = 0; pass < passes; ++pass) {
        for (int s = 0; s < W; ++s) {
            const int x0 = random.rand() % W;
            const int y0 = random.rand() % H;
            const size_t at = static_cast<size_t>(y0) * strideArg + x0;
            // Taken from the source planes, so bands already drawn do not feed later ones.
            for (int c = 0; c < used; ++c)
                colour[c] = source[c][at];
            // Between L and 2L steps each way: a length of 10 gives 21 to 41 rows.
            const int n = L + random.rand() % (L + 1);
            for (int k = 0; k <= n; ++k) {
                // One draw serves both halves. With x0 = 100, h = 5 and k = 3 the upper row starts
                // at 98 and the lower at 92; a kink swaps them for this step only.
                const bool kink = random.rand() % 3 == 0;
                const int upper = kink ? x0 - h - k : x0 - h + k;
                const int lower = kink ? x0 - h + k : x0 - h - k;
                fillRow(y0 - k, upper);
                fillRow(y0 + k, lower);
            }
        }
        stepProgress(engine, 1);
    }
    if (passes > 0)
        markChanged(rect);
    endProgress(engine);
    return true;
}

} // namespace QV
