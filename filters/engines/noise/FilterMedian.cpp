#include "filters/engines/noise/FilterMedian.h"

#include <algorithm>

namespace QV {

namespace {
inline void order(uint16_t& a, uint16_t& b)
{
    const uint16_t lo = std::min(a, b), hi = std::max(a, b);
    a = lo;
    b = hi;
}
} // namespace

uint16_t FilterMedian::middleOfNine(uint16_t* v)
{
    // The classic 19-exchange network: v[4] ends as the middle value, which
    // is what any full sort puts there.
    order(v[1], v[2]); order(v[4], v[5]); order(v[7], v[8]);
    order(v[0], v[1]); order(v[3], v[4]); order(v[6], v[7]);
    order(v[1], v[2]); order(v[4], v[5]); order(v[7], v[8]);
    order(v[0], v[3]); order(v[5], v[8]); order(v[4], v[7]);
    order(v[3], v[6]); order(v[1], v[4]); order(v[2], v[5]);
    order(v[4], v[7]); order(v[4], v[2]); order(v[6], v[4]);
    order(v[4], v[2]);
    return v[4];
}

FilterMedian::FilterMedian(int mode, int size) : FilterBuff(0, 0), sortMode(mode), windowSize(3), windowArea(9)
{
    // Only the fixed 3x3 window is built; the size is kept for the record.
    (void)size;
}

void FilterMedian::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    top = bottom = left = right = 3;
    lines = 1;
    kind = 1;
    calls = 0;
}

uint16_t FilterMedian::middle(uint16_t* v, int n, int mode)
{
    if (n <= 0)
        return 0;
    if (mode == 1) {
        // Eight bubble passes sort up to nine values.
        for (int pass = 0; pass < 8; ++pass)
            for (int i = 0; i + 1 < n - pass; ++i)
                if (v[i] > v[i + 1])
                    std::swap(v[i], v[i + 1]);
    } else {
        std::sort(v, v + n);
    }
    if (n & 1)
        return v[n / 2];
    return static_cast<uint16_t>((static_cast<uint32_t>(v[n / 2 - 1]) + v[n / 2]) >> 1);
}

bool FilterMedian::processBuffer(Pinsel*, const Rect&, int strideArg, int count, const Point&, uint16_t*, int channels,
                                 uint16_t* const* source, uint16_t* sourceMask, uint16_t* const* destination, uint16_t*,
                                 const uint8_t* columnFlags)
{
    const ptrdiff_t st = strideArg;
    uint16_t window[9];
    for (int c = 0; c < channels; ++c) {
        const uint16_t* s = source[c];
        for (int x = 0; x < count; ++x) {
            // Steps by one past an unflagged column, so no pixel is skipped.
            if (columnFlags && columnFlags[x] == 0)
                continue;
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const ptrdiff_t at = x + dx + dy * st;
                    if (sourceMask[at] != 0)
                        window[n++] = s[at];
                }
            destination[c][x] = n == 9 ? middleOfNine(window) : middle(window, n, sortMode);
        }
    }
    ++calls;
    return true;
}

} // namespace QV
