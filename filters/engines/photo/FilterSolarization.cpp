/*
 * Inverts, in place, the destination values on the side of the middle chosen by the mode.
 */
#include "filters/engines/photo/FilterSolarization.h"

namespace QV {

// Any value other than 0 counts as mode 1.
FilterSolarization::FilterSolarization(int m) : mode(m == 0 ? 0 : 1) {}

void FilterSolarization::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    top = bottom = left = right = 0;
    lines = 1;
    kind = 2;
}

bool FilterSolarization::processBuffer(Pinsel*, const Rect&, int, int count, const Point&, uint16_t*, int channels,
                                       uint16_t* const*, uint16_t*, uint16_t* const* destination, uint16_t*,
                                       const uint8_t*)
{
    if (channels != 3)
        return true;
    // Coverage and flags are not consulted. Mode 1 turns 10000 into 55535 and keeps 40000; mode 0
    // turns 40000 into 25535 and keeps 10000.
    for (int c = 0; c < 3; ++c)
        for (int x = 0; x < count; ++x)
            destination[c][x] = map(mode, destination[c][x]);
    return true;
}

} // namespace QV
