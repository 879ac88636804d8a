/*
 * Pushes each three-plane pixel of nonzero coverage into the square of side 2r + 1 round it, cut
 * at the image edges, keeping the larger or smaller value.
 */
#include "ScatterReference.h"

#include <algorithm>

namespace QV::filtertest {

Planes scatterReference(const Planes& src, const std::vector<uint16_t>& cov, bool maximum, int r)
{
    Planes d = src;
    if (src.n != 3)
        return d;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x) {
                if (cov[static_cast<size_t>(y) * src.w + x] == 0)
                    continue;
                // Read from src, not d, so that a value already spread is never spread a second
                // time.
                const uint16_t f = src.at(c, x, y);
                for (int v = std::max(0, y - r); v <= std::min(src.h - 1, y + r); ++v)
                    for (int u = std::max(0, x - r); u <= std::min(src.w - 1, x + r); ++u) {
                        uint16_t& t = d.at(c, u, v);
                        if (maximum ? t < f : t > f)
                            t = f;
                    }
            }
    return d;
}

} // namespace QV::filtertest
