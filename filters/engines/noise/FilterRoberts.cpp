/*
 * Replaces each covered sample by the size of its local gradient, plane by plane and one row per
 * call. processBuffer hands each plane to row, which forms two differences d and e for the chosen
 * operator and lets magnitude join them. The one-pixel margins make the eight neighbours readable
 * at the ends of a row.
 */
#include "filters/engines/noise/FilterRoberts.h"

#include <cmath>

namespace QV {

FilterRoberts::FilterRoberts(int o, bool inv) : invert(inv ? 1 : 0), op(o >= 0 && o <= 2 ? o : 0) {}

void FilterRoberts::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    top = bottom = left = right = 1;
    lines = 1;
    kind = 2;
}

uint16_t FilterRoberts::magnitude(int64_t d, int64_t e)
{
    const double m = std::sqrt(static_cast<double>(d * d + e * e));
    if (m < 1.0)
        return 0;
    return m >= 65535.0 ? 65535 : static_cast<uint16_t>(m);
}

void FilterRoberts::row(int o, bool inv, int strideArg, int count, const uint16_t* coverage, const uint16_t* source,
                        uint16_t* destination, const uint8_t* columnFlags)
{
    const ptrdiff_t st = strideArg;
    for (int x = 0; x < count; ++x) {
        if (coverage[x] == 0 || (columnFlags && columnFlags[x] == 0))
            continue;
        // An unselected neighbour reads as the centre.
        auto s = [&](int dx, int dy) -> int64_t {
            const ptrdiff_t at = x + dx + dy * st;
            return coverage[at] != 0 ? source[at] : source[x];
        };
        int64_t d, e;
        if (o == RobertsCross) {
            e = s(1, 0) - s(0, 1);
            d = s(0, 0) - s(1, 1);
        } else if (o == Sobel) {
            e = s(-1, 1) + 2 * s(0, 1) + s(1, 1) - s(-1, -1) - 2 * s(0, -1) - s(1, -1);
            d = s(1, -1) + 2 * s(1, 0) + s(1, 1) - s(-1, -1) - 2 * s(-1, 0) - s(-1, 1);
        } else {
            // With a centre of 100, 40 to the right and 20 below, d is 60 and e is 80, which
            // magnitude turns into 100.
            e = s(0, 0) - s(0, 1);
            d = s(0, 0) - s(1, 0);
        }
        destination[x] = magnitude(d, e);
    }
    // This pass covers the skipped samples too, so their destination ends up as the complement of
    // what it held.
    if (inv)
        for (int x = 0; x < count; ++x)
            destination[x] = static_cast<uint16_t>(65535 - destination[x]);
}

bool FilterRoberts::processBuffer(Pinsel*, const Rect&, int strideArg, int count, const Point&, uint16_t* coverage,
                                  int channels, uint16_t* const* source, uint16_t*, uint16_t* const* destination,
                                  uint16_t*, const uint8_t* columnFlags)
{
    for (int c = 0; c < channels; ++c)
        row(op, invert != 0, strideArg, count, coverage, source[c], destination[c], columnFlags);
    return true;
}

// Method 5 becomes an inverted Sobel, and 6 falls back to plain differences without inversion.
FilterOutlineSamplingWithData::FilterOutlineSamplingWithData(int method)
    : FilterRoberts(method >= 0 && method <= 5 ? method % 3 : 0, method >= 3 && method <= 5)
{
}

} // namespace QV
