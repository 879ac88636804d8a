/*
 * Cuts every channel to a few evenly spaced values by looking each sample up in a table of all
 * 65536 results. margins has to run first: it clamps levels, derives step and builds the table, so
 * that the row calls, which may run side by side, find it ready and only read it.
 */
#include "filters/engines/tone/FilterPostalization.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/framework/ParallelRows.h"

namespace QV {

FilterPostalization::FilterPostalization(int l) : FilterCommonBuff(0, 0), levels(l), step(65536.0f / (l < 2 ? 2 : l)) {}

uint16_t FilterPostalization::map(uint16_t s, int l, float st)
{
    // The quotient is single precision, as the step is.
    const float q = static_cast<float>(s) / st;
    const int64_t n = static_cast<int64_t>(std::floor(q));
    // With 5 levels the step is 13107.2, so a sample of 30000 has n = 2 and becomes 2 * 65535 / 4
    // = 32767. l has to be at least 2, since 1 would divide by zero.
    const int64_t v = n * 65535 / (l - 1);
    return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
}

void FilterPostalization::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    levels = std::clamp(levels, 2, 255);
    step = 65536.0f / static_cast<float>(levels);
    top = 0;
    bottom = 32;
    left = 0;
    right = 0;
    // Has to match the row limit in processBuffer: a larger value here would leave rows between
    // two calls unwritten.
    lines = 32;
    kind = 1;
    // Built here, before the row calls that may run on several workers.
    buildTable(levels, step);
}

void FilterPostalization::buildTable(int l, float st)
{
    if (table_.size() == 65536 && tableLevels_ == l && tableStep_ == st)
        return;
    table_.resize(65536);
    for (int s = 0; s < 65536; ++s)
        table_[static_cast<size_t>(s)] = map(static_cast<uint16_t>(s), l, st);
    tableLevels_ = l;
    tableStep_ = st;
}

bool FilterPostalization::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                        uint16_t*, int channels, uint16_t* const* source, uint16_t*,
                                        uint16_t* const* destination, uint16_t*, const uint8_t*)
{
    const int rows = std::min(32, rect.bottom - position.y + 1);
    if (rows <= 0 || count <= 0)
        return true;
    const int l = std::clamp(levels, 2, 255);
    buildTable(l, step);
    const uint16_t* table = table_.data();
    ParallelRows::run(rows, 1, [&](int first, int last) {
        for (int k = first; k <= last; ++k)
            for (int c = 0; c < channels; ++c) {
                const uint16_t* s = source[c] + static_cast<long>(k) * strideArg;
                uint16_t* d = destination[c] + static_cast<long>(k) * strideArg;
                for (int x = 0; x < count; ++x)
                    d[x] = table[s[x]];
            }
    });
    return true;
}

} // namespace QV
