#include "filters/engines/other/FilterMaxOfLight.h"

#include <algorithm>

#include "filters/framework/ParallelRows.h"

namespace QV {

FilterMaxOfLight::FilterMaxOfLight(int m, int r) : FilterCommonBuff(0, 0), mode(m), radius(r) {}

void FilterMaxOfLight::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    const int r = clampedRadius();
    top = r;
    bottom = 32;
    left = r;
    right = r;
    lines = 32;
    kind = 1;
}

// Computed as a gather: each pixel takes the extreme of its own source value
// and of the covered source values of the run's rectangle in its square.
// That is what scattering every covered value over its square gives, without
// writing into rows another band may already have written back. Uncovered
// samples count as the neutral value, which makes the square separable.
bool FilterMaxOfLight::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                     uint16_t* coverage, int channels, uint16_t* const* source, uint16_t*,
                                     uint16_t* const* destination, uint16_t*, const uint8_t*)
{
    if (channels != 3 || count <= 0)
        return true;
    const int rows = std::min(32, rect.bottom - position.y + 1);
    if (rows <= 0)
        return true;
    const int r = clampedRadius();
    const bool maximum = mode != Minimum;
    const uint16_t neutral = maximum ? 0 : 0xFFFF;
    // Rows of the rectangle the square may reach.
    const int firstK = std::max(-r, rect.top - position.y);
    const int lastK = std::min(rows - 1 + r, rect.bottom - position.y);
    const int span = lastK - firstK + 1;
    across_.resize(static_cast<size_t>(span) * count);
    for (int c = 0; c < channels; ++c) {
        ParallelRows::run(span, 4, [&](int first, int last) {
            for (int j = first; j <= last; ++j) {
                const long at = static_cast<long>(firstK + j) * strideArg;
                const uint16_t* s = source[c] + at;
                const uint16_t* m = coverage + at;
                uint16_t* out = across_.data() + static_cast<size_t>(j) * count;
                for (int x = 0; x < count; ++x) {
                    uint16_t v = neutral;
                    const int a = std::max(0, x - r), b = std::min(count - 1, x + r);
                    if (maximum) {
                        for (int i = a; i <= b; ++i)
                            if (m[i] != 0 && s[i] > v)
                                v = s[i];
                    } else {
                        for (int i = a; i <= b; ++i)
                            if (m[i] != 0 && s[i] < v)
                                v = s[i];
                    }
                    out[x] = v;
                }
            }
        });
        ParallelRows::run(rows, 2, [&](int first, int last) {
            for (int k = first; k <= last; ++k) {
                const long at = static_cast<long>(k) * strideArg;
                const uint16_t* s = source[c] + at;
                uint16_t* d = destination[c] + at;
                const int a = std::max(k - r, firstK) - firstK, b = std::min(k + r, lastK) - firstK;
                std::copy(s, s + count, d);
                for (int j = a; j <= b; ++j) {
                    const uint16_t* u = across_.data() + static_cast<size_t>(j) * count;
                    if (maximum)
                        for (int x = 0; x < count; ++x)
                            d[x] = std::max(d[x], u[x]);
                    else
                        for (int x = 0; x < count; ++x)
                            d[x] = std::min(d[x], u[x]);
                }
            }
        });
    }
    return true;
}

} // namespace QV
