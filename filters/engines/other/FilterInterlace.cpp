/*
 * Rewrites one row per call, reading its neighbours from the destination planes, which must
 * therefore already hold the picture. processBuffer leaves rows of the other parity alone, then
 * either copies one neighbour or hands both to averageRow. At the picture's edges it first fills
 * the missing neighbour row, so averageRow needs no edge case for rows.
 */
#include "filters/engines/other/FilterInterlace.h"

#include <algorithm>

namespace QV {

FilterInterlace::FilterInterlace(int b, int m) : FilterCommonBuff(0, 0), baseLine(b), method(m) {}

void FilterInterlace::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    top = 1;
    bottom = 1;
    left = 1;
    right = 1;
    lines = 1;
    kind = 1;
}

void FilterInterlace::averageRow(const uint16_t* a, const uint16_t* b, uint16_t* out, int n)
{
    if (n <= 0)
        return;
    // A single column has no side neighbours, and the general code would read a[1].
    if (n == 1) {
        out[0] = static_cast<uint16_t>((static_cast<uint32_t>(a[0]) + b[0]) / 2);
        return;
    }
    // The row is written in place of neither input, so no copy is needed.
    out[0] = static_cast<uint16_t>((static_cast<uint32_t>(a[0]) + a[1] + b[0] + b[1]) / 4);
    // Inner pixels average three samples from each row, the ends only two, hence the divisors 6
    // and 4. The sum is 32 bits wide because six full samples reach 393210.
    for (int x = 1; x < n - 1; ++x)
        out[x] = static_cast<uint16_t>((static_cast<uint32_t>(a[x - 1]) + a[x] + a[x + 1] + b[x - 1] + b[x] + b[x + 1]) / 6);
    out[n - 1] = static_cast<uint16_t>((static_cast<uint32_t>(a[n - 2]) + a[n - 1] + b[n - 2] + b[n - 1]) >> 2);
}

bool FilterInterlace::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                    uint16_t*, int channels, uint16_t* const*, uint16_t*,
                                    uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    if (count <= 0 || position.y > rect.bottom)
        return true;
    if ((baseLine != 0 && baseLine != 1) || (method != Copy && method != Average))
        return true;
    // The other field's rows are the ones replaced.
    if ((position.y & 1) != baseLine)
        return true;
    const long up = -static_cast<long>(strideArg), down = strideArg;
    if (method == Copy) {
        // Even rows copy from below, as row 0 has nothing above it; odd rows copy from above,
        // which is row 0 at the least.
        const long from = baseLine == 0 ? down : up;
        for (int c = 0; c < channels; ++c)
            std::copy(destination[c] + from, destination[c] + from + count, destination[c]);
        std::copy(destinationMask + from, destinationMask + from + count, destinationMask);
        return true;
    }
    if (position.y == 0) {
        // The first row stands in for the missing row above.
        for (int c = 0; c < channels; ++c)
            std::copy(destination[c], destination[c] + count, destination[c] + up);
        std::copy(destinationMask, destinationMask + count, destinationMask + up);
    }
    // The mask gets no copy here because it is taken from the row above alone.
    if (position.y == rect.bottom)
        for (int c = 0; c < channels; ++c)
            std::copy(destination[c], destination[c] + count, destination[c] + down);
    for (int c = 0; c < channels; ++c)
        averageRow(destination[c] + up, destination[c] + down, destination[c], count);
    std::copy(destinationMask + up, destinationMask + up + count, destinationMask);
    return true;
}

} // namespace QV
