#pragma once
// Shape builders shared by the scan conversion tests and the fuzzing seeds:
// random star-shaped polygons, rectangles with holes and self-crossing
// scribbles, as contours of double points.
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace QV::scantest {

using Contours = std::vector<std::vector<std::pair<double, double>>>;

inline Contours starShape(std::mt19937& rng)
{
    std::uniform_real_distribution<float> r(2, 20), c(20, 30);
    std::uniform_int_distribution<int> n(3, 24);
    const int count = n(rng);
    const float cx = c(rng), cy = c(rng);
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float rad = r(rng);
        pts.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
    }
    return {pts};
}

inline Contours rectWithHoles(std::mt19937& rng)
{
    std::uniform_real_distribution<float> u(0, 1);
    const float l = 3 + 5 * u(rng), t = 2 + 5 * u(rng), r = l + 20 + 20 * u(rng), b = t + 20 + 20 * u(rng);
    Contours out{{{l, t}, {r, t}, {r, b}, {l, b}}};
    // Two holes side by side, traced the other way.
    const float mx = (l + r) / 2;
    for (float hl : {l + 1 + 3 * u(rng), mx + 1 + 2 * u(rng)}) {
        const float hr = hl + 2 + (mx - l - 6) * u(rng), ht = t + 1 + 5 * u(rng), hb = b - 1 - 5 * u(rng);
        out.push_back({{hl, ht}, {hl, hb}, {hr, hb}, {hr, ht}});
    }
    return out;
}

inline Contours scribble(std::mt19937& rng)
{
    std::uniform_real_distribution<float> u(0, 40);
    std::uniform_int_distribution<int> n(4, 12);
    std::vector<std::pair<double, double>> pts;
    for (int i = n(rng); i > 0; --i)
        pts.push_back({u(rng), u(rng)});
    return {pts};
}

} // namespace QV::scantest
