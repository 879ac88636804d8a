#include "filters/engines/blocks/FilterTwist.h"

#include <algorithm>

#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

// One plane's s x s block turned: the sample read at row k, column l of the
// block goes to the turned place, a row at a time.
template <class Read>
void turnBlock(uint16_t* to, ptrdiff_t st, int s, int code, Read read)
{
    for (int k = 0; k < s; ++k) {
        const ptrdiff_t row = ptrdiff_t(k) * st;
        switch (code) {
        case FilterTwist::Clockwise: {
            uint16_t* d = to + (s - 1 - k);
            for (int l = 0; l < s; ++l)
                d[ptrdiff_t(l) * st] = read(row + l);
            break;
        }
        case FilterTwist::HalfTurn: {
            uint16_t* d = to + ptrdiff_t(s - 1 - k) * st + (s - 1);
            for (int l = 0; l < s; ++l)
                d[-l] = read(row + l);
            break;
        }
        default: {
            uint16_t* d = to + ptrdiff_t(s - 1) * st + k;
            for (int l = 0; l < s; ++l)
                d[-ptrdiff_t(l) * st] = read(row + l);
            break;
        }
        }
    }
}

} // namespace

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
            const ptrdiff_t x0 = ptrdiff_t(i) * s;
            const int code = codes_[size_t(i)];
            for (int c = 0; c < channels; ++c)
                turnBlock(destination[c] + x0, st, s, code,
                          [from = source[c] + x0](ptrdiff_t at) { return from[at]; });
            turnBlock(destinationMask + x0, st, s, code,
                      [mask = sourceMask + x0, cov = coverage + x0](ptrdiff_t at) {
                          return uint16_t(uint32_t(mask[at]) * cov[at] / 65535u);
                      });
        }
    });
    return true;
}

} // namespace QV
