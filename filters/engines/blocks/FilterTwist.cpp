#include "filters/engines/blocks/FilterTwist.h"

#include <algorithm>

#include "filters/framework/ParallelRows.h"

namespace QV {

FilterTwist::FilterTwist() : FilterCommonBuff(0, 0) {}

FilterTwistWithData::FilterTwistWithData(int d, int s)
{
    direction = d;
    size = s;
}

void FilterTwist::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    random_ = FilterRandom();
    const int s = std::max(size, 1);
    top = 0, bottom = s, left = 0, right = s, lines = s, merge = 1;
}

bool FilterTwist::processBuffer(Pinsel*, const Rect&, int stride, int count, const Point&, uint16_t* coverage,
                                int channels, uint16_t* const* source, uint16_t* sourceMask,
                                uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    const int s = size;
    if (count <= 0 || s < 1 || direction < Clockwise || direction > Random)
        return true;
    const int blocks = count / s + 1;
    // The random codes are drawn first in block order, so that the blocks
    // can then be turned on any worker.
    codes_.resize(size_t(blocks));
    for (int i = 0; i < blocks; ++i)
        codes_[size_t(i)] = uint8_t(direction == Random ? random_.rand() % 3 : direction);
    const ptrdiff_t st = stride;
    ParallelRows::run(blocks, std::max(1, 16384 / (s * s)), [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            const int x0 = i * s, code = codes_[size_t(i)];
            auto target = [&](int k, int l) -> ptrdiff_t {
                switch (code) {
                case Clockwise:
                    return ptrdiff_t(l) * st + x0 + (s - 1 - k);
                case HalfTurn:
                    return ptrdiff_t(s - 1 - k) * st + x0 + (s - 1 - l);
                default:
                    return ptrdiff_t(s - 1 - l) * st + x0 + k;
                }
            };
            for (int k = 0; k < s; ++k) {
                const ptrdiff_t row = ptrdiff_t(k) * st + x0;
                for (int l = 0; l < s; ++l) {
                    const ptrdiff_t from = row + l, to = target(k, l);
                    for (int c = 0; c < channels; ++c)
                        destination[c][to] = source[c][from];
                    destinationMask[to] = uint16_t(uint32_t(sourceMask[from]) * coverage[from] / 65535u);
                }
            }
        }
    });
    return true;
}

} // namespace QV
