/*
 * Builds a square blur kernel with a Gaussian falloff cut off at the radius, and hands it to the
 * underlying matrix filter. The constructor does this once; after a later change of radius,
 * makeKernel has to run again.
 */
#include "filters/framework/FilterOutFocus3.h"

#include <cmath>

namespace QV {

Pinsel::FilterOutFocus3::FilterOutFocus3(float r, int v, int kind, int skip)
    : FilterMatrix2(skip, skip), radius(r), value(v), focusMergeKind(kind)
{
    exactDivision = true;
    makeKernel();
}

std::vector<int16_t> Pinsel::FilterOutFocus3::kernelFor(float radiusArg, int& rOut)
{
    rOut = 0;
    if (!std::isfinite(radiusArg) || !(radiusArg > 0.0f))
        return {};
    const float rad = radiusArg > 250.0f ? 250.0f : radiusArg;
    // Rounds up: radius 2.5 gives r = 3 and a 7 by 7 kernel, while 2.0 stays at 2.
    const int r = static_cast<int>(rad + 0.9999899864f);
    rOut = r;
    const int n = 2 * r + 1;
    const int peak = r < 3 ? 32 : r <= 4 ? 16 : 10;
    // Falls from peak at the centre to 1 at the rim, and is 0 beyond it.
    auto weight = [&](float d) -> int {
        if (d > rad)
            return 0;
        const float q = d / rad;
        return static_cast<int>(std::floor(std::exp(-4.5f * q * q) * static_cast<float>(peak - 1) + 0.001f)) + 1;
    };
    std::vector<int16_t> k(static_cast<size_t>(n) * n, 0);
    for (int y = 0; y <= r; ++y)
        for (int x = 0; x <= r; ++x) {
            int w;
            // Small kernels average 100 points per cell, and the division truncates. At radius 1,
            // cell (1, 0) has a single point inside, of weight 1, so 1 / 100 gives 0.
            if (r <= 4) {
                int sum = 0;
                for (int j = 0; j < 10; ++j)
                    for (int i = 0; i < 10; ++i) {
                        const float fx = static_cast<float>(x) + 0.1f * static_cast<float>(i);
                        const float fy = static_cast<float>(y) + 0.1f * static_cast<float>(j);
                        sum += weight(std::sqrt(fx * fx + fy * fy));
                    }
                w = sum / 100;
            } else {
                w = weight(std::sqrt(static_cast<float>(x * x + y * y)));
            }
            // The averaged points lie off the centre and would pull its weight below peak.
            if (x == 0 && y == 0)
                w = peak;
            for (int sy : {-1, 1})
                for (int sx : {-1, 1})
                    k[static_cast<size_t>(r + sy * y) * n + (r + sx * x)] = static_cast<int16_t>(w);
        }
    return k;
}

void Pinsel::FilterOutFocus3::makeKernel()
{
    int r = 0;
    const std::vector<int16_t> k = kernelFor(radius, r);
    if (k.empty()) {
        setMatrix(0, 0, 0, 0, focusMergeKind, nullptr, 1, 0);
    } else {
        setMatrix(r, r, r, r, focusMergeKind, k.data(), 1, 0);
    }
    kernelDirty = 1;
}

} // namespace QV
