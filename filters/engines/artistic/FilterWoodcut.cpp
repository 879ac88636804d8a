/*
 * Prints a three-channel layer in two tones, band by band. margins must run before the first band,
 * as it sets the sampling distance, the threshold and the random generator that processBuffer then
 * carries from band to band. Each call prints its own rows and then smooths the band above,
 * because the last row of that band needs the first row printed here; the last call smooths its
 * own band as well.
 */
#include "filters/engines/artistic/FilterWoodcut.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "filters/engines/common/Luma.h"

namespace QV {

FilterWoodcutWithData::FilterWoodcutWithData(int s, int r, const uint16_t colour[4])
{
    simplicity = std::clamp(s, 1, 50);
    roughness = std::clamp(r, 1, 50);
    for (int i = 0; i < 4; ++i)
        ink[i] = colour[i];
}

void FilterWoodcut::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind)
{
    const int s = std::clamp<int>(simplicity, 1, 50);
    // One row more than the band above: its last row, already smoothed, is
    // read when the rows below it are.
    top = s + 1;
    // Samples reach s rows down, so with s = 15 a band of rows 0 to 14 reads as far as row 29.
    bottom = 2 * s;
    left = right = s;
    linesPerCall = s;
    mergeKind = 1;
    // Puts the diagonal samples at about the same distance as the straight ones: s = 15 gives
    // 10.6, rounded to 11.
    diagonal_ = static_cast<int32_t>(std::sin(3.14159265358979323846 / 4) * s + 0.5);
    threshold_ = std::clamp<int>(roughness, 1, 50) * 3072;
    random_ = FilterRandom();
}

bool FilterWoodcut::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                  uint16_t*, int channels, uint16_t* const* source, uint16_t* sourceMask,
                                  uint16_t* const* destination, uint16_t*, const uint8_t*)
{
    // Any other layer stays as it is, whatever the framework makes of the
    // capability.
    if (channels != 3 || count <= 0)
        return true;
    const int s = std::clamp<int>(simplicity, 1, 50), half = s / 2, d = diagonal_;
    const int w = count, h = rect.bottom - rect.top + 1;
    const int first = position.y - rect.top;
    const int rows = std::min(s, h - first);
    auto luma = [&](int x, int y) -> int32_t {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        // The planes start at row first, so rows of the band above have negative offsets.
        const ptrdiff_t p = static_cast<ptrdiff_t>(y - first) * strideArg + x;
        if (sourceMask && sourceMask[p] == 0)
            return 65535;
        return static_cast<int32_t>(luma16(source[0][p], source[1][p], source[2][p]));
    };
    const int64_t T = threshold_;
    for (int r = 0; r < rows; ++r) {
        const int y = first + r;
        const ptrdiff_t row = static_cast<ptrdiff_t>(r) * strideArg;
        for (int x = 0; x < w; ++x) {
            const int32_t e = luma(x, y);
            // Four diagonal samples, four at s and four at half of s. At simplicity 1 half is 0,
            // so the last four are the pixel itself and add nothing.
            const int32_t samples[12] = {luma(x - d, y - d), luma(x + d, y - d), luma(x - d, y + d),
                                         luma(x + d, y + d), luma(x - s, y),     luma(x + s, y),
                                         luma(x, y - s),     luma(x, y + s),     luma(x - half, y),
                                         luma(x + half, y),  luma(x, y - half),  luma(x, y + half)};
            int64_t sum = 0;
            for (int32_t v : samples)
                sum += e - v;
            uint32_t t;
            // Contrast decides first, and the pixel's own brightness only when sum lies within T.
            // With T = 46080 and e = 40000, samples of 45000 give -60000 and print dark; samples
            // of 42000 give -24000, and the pixel prints light.
            if (sum >= -T && (sum > T || e >= 32769))
                t = (random_.rand() & 1) ? 65535u : (random_.rand() & 1) ? 63488u : 61440u;
            else
                t = (random_.rand() & 1) ? 0u : (random_.rand() & 1) ? 2048u : 4096u;
            // t = 0 gives the ink colour and t = 65535 gives white; the 64-bit product cannot
            // overflow.
            for (int k = 0; k < 3; ++k)
                destination[k][row + x] = static_cast<uint16_t>(t + (65535u - t) * uint64_t(ink[k]) / 65535u);
        }
    }
    if (smoothing) {
        // In place, top to bottom and left to right; neighbours outside the
        // rectangle count as the nearest printed pixel, rows outside it are
        // not smoothed.
        auto smoothRows = [&](int from, int to) {
            for (int k = 0; k < 3; ++k) {
                uint16_t* plane = destination[k];
                auto at = [&](int x, int y) -> uint16_t& {
                    x = std::clamp(x, 0, w - 1);
                    y = std::clamp(y, 0, h - 1);
                    return plane[static_cast<ptrdiff_t>(y - first) * strideArg + x];
                };
                for (int y = std::max(from, 0); y <= to; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t v = at(x, y);
                        at(x, y) = static_cast<uint16_t>(
                            (uint32_t(at(x, y - 1)) + at(x, y + 1) + 4 * v + at(x - 1, y) + at(x + 1, y)) >> 3);
                    }
            }
        };
        // On the first band this range ends at row -1 and the loop does nothing.
        smoothRows(first - s, first - 1);
        if (first + s >= h)
            smoothRows(first, h - 1);
    }
    return true;
}

} // namespace QV
