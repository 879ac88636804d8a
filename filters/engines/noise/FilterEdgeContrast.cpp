/*
 * Scales contrast around middle grey in place: where a pixel's coverage and source mask are both
 * non-zero, processRows passes its destination samples through emphasise with the stored strength,
 * and it leaves other pixels as they are.
 */
#include "filters/engines/noise/FilterEdgeContrast.h"

namespace QV {

FilterEdgeContrast::FilterEdgeContrast(int k) : strength(k)
{
    edgeMode = 1;
    edgeInvert = 0;
    edgeThreshold = -1;
}

void FilterEdgeContrast::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    top = bottom = left = right = 1;
    lines = 1;
    kind = 2;
}

uint16_t FilterEdgeContrast::emphasise(int32_t k, uint16_t v)
{
    // With k = 128, 40000 becomes 384 x 7232 / 256 + 32768 = 43616. The 64-bit product cannot
    // overflow for any k, so clamping afterwards is enough.
    const int64_t b = (static_cast<int64_t>(k) + 256) * (static_cast<int64_t>(v) - 32768) / 256;
    if (b < -32767)
        return 0;
    return b + 32768 > 65535 ? 65535 : static_cast<uint16_t>(b + 32768);
}

bool FilterEdgeContrast::processRows(Pinsel*, const Rect&, int, int count, const Point&, uint16_t* coverage,
                                     int channels, uint16_t* const*, uint16_t* sourceMask,
                                     uint16_t* const* destination, uint16_t*, const uint8_t*, const uint8_t*)
{
    for (int x = 0; x < count; ++x) {
        if (coverage[x] == 0 || sourceMask[x] == 0)
            continue;
        for (int c = 0; c < channels; ++c)
            destination[c][x] = emphasise(strength, destination[c][x]);
    }
    return true;
}

} // namespace QV
