/*
 * Bridges each run of covered pixels in a row with a linear blend between the run's first and last
 * pixel, then optionally smooths with a 5x5 mean. processBuffer gradates the current row and
 * smooths the row two above it, whose window then needs no row that is still to be gradated.
 * currentStride has to be set before smoothRow reads it, and rows must come in order when
 * smoothing is on.
 */
#include "filters/engines/noise/FilterScratchnoise.h"

namespace QV {

FilterScratchnoise::FilterScratchnoise(int dir, int smooth)
    : FilterBuff(dir == 1 ? 3 : 0, 0), direction(dir == 1 ? 3 : 0), smoothing(smooth == 1 ? 1 : 0)
{
}

void FilterScratchnoise::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    // The row being smoothed sits at offset -2 and its window reaches two rows further up, hence
    // 4; the final row's window reaches two down.
    top = 4;
    bottom = 2;
    left = right = 2;
    lines = 1;
    kind = 1;
}

void FilterScratchnoise::gradate(int count, const uint16_t* coverage, int channels, uint16_t* const* source,
                                 const uint16_t* sourceMask, uint16_t* const* destination,
                                 uint16_t* destinationMask) const
{
    int x = 0;
    while (x < count) {
        if (coverage[x] == 0) {
            ++x;
            continue;
        }
        const int s = x;
        while (x + 1 < count && coverage[x + 1] != 0)
            ++x;
        const int e = x++;
        // Runs of one or two pixels have no interior, and the two ends themselves are not written
        // here.
        if (e - s < 2)
            continue;
        const uint32_t as = sourceMask[s], ae = sourceMask[e];
        const double span = e - s;
        for (int j = 1; j < e - s; ++j) {
            const double t = j / span;
            const int p = s + j;
            if (as != 0 && ae != 0) {
                // With ends of 1000 and 2000 four pixels apart, the first inner pixel has t = 0.25
                // and becomes 1250.
                for (int c = 0; c < channels; ++c)
                    destination[c][p] = static_cast<uint16_t>((1.0 - t) * source[c][s] + t * source[c][e]);
                destinationMask[p] = static_cast<uint16_t>((1.0 - t) * as + t * ae);
            } else if (as != 0) {
                // The colour of a transparent end is left out: the other end's colour runs on
                // unchanged and alpha alone fades, 65535 becoming 32767 halfway.
                for (int c = 0; c < channels; ++c)
                    destination[c][p] = source[c][s];
                destinationMask[p] = static_cast<uint16_t>(as * (1.0 - t));
            } else if (ae != 0) {
                for (int c = 0; c < channels; ++c)
                    destination[c][p] = source[c][e];
                destinationMask[p] = static_cast<uint16_t>(t * ae);
            } else {
                for (int c = 0; c < channels; ++c)
                    destination[c][p] = 0;
                destinationMask[p] = 0;
            }
        }
    }
}

void FilterScratchnoise::smoothRow(ptrdiff_t dy, int count, const uint16_t* coverage, int channels,
                                   uint16_t* const* destination, uint16_t* destinationMask) const
{
    const ptrdiff_t st = currentStride, row = dy * st;
    for (int c = 0; c < channels; ++c) {
        uint16_t* d = destination[c];
        for (int x = 0; x < count; ++x) {
            const ptrdiff_t at = row + x;
            if (coverage[at] == 0)
                continue;
            uint32_t sum = 0, n = 0, alphaSum = 0, alphaN = 0;
            for (int v = -2; v <= 2; ++v)
                for (int u = -2; u <= 2; ++u) {
                    const ptrdiff_t w = at + v * st + u;
                    if (coverage[w] == 0)
                        continue;
                    // Alpha is averaged once, during plane 0, and written back below, so planes 1
                    // and 2 weigh their samples by the row's new alpha.
                    if (c == 0) {
                        alphaSum += destinationMask[w];
                        ++alphaN;
                    }
                    if (destinationMask[w] != 0) {
                        sum += d[w];
                        ++n;
                    }
                }
            d[at] = static_cast<uint16_t>(n ? sum / n : 0);
            if (c == 0)
                destinationMask[at] = static_cast<uint16_t>(alphaN ? alphaSum / alphaN : 0);
        }
    }
}

bool FilterScratchnoise::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                       uint16_t* coverage, int channels, uint16_t* const* source,
                                       uint16_t* sourceMask, uint16_t* const* destination, uint16_t* destinationMask,
                                       const uint8_t*)
{
    currentStride = strideArg;
    gradate(count, coverage, channels, source, sourceMask, destination, destinationMask);
    if (smoothing) {
        smoothRow(-2, count, coverage, channels, destination, destinationMask);
        // rect.bottom is the last row itself. No later call comes to smooth it and the row above,
        // so both are done now, upper one first.
        if (position.y == rect.bottom) {
            smoothRow(-1, count, coverage, channels, destination, destinationMask);
            smoothRow(0, count, coverage, channels, destination, destinationMask);
        }
    }
    return true;
}

} // namespace QV
