// The backlight's 120 rays: one random stream, drawn in order (rays overlap).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "filters/engines/common/FilterAngles.h"
#include "filters/engines/photo/FilterLensFlare.h"

namespace QV {

// Each ray takes two draws, length then angle, and is walked pixel by pixel outwards from the
// light point. Every step splits its light between two neighbouring pixels to smooth the edge.
void FilterLensFlare::drawRays(const Canvas& cv, int lx, int ly)
{
    const LensFlareTables::Rgb colour = LensFlareTables::kSchemes[scheme].streak;
    const float b = static_cast<float>(k_) * 0.00255f;
    const int d = std::max(cv.W, cv.H) / 2 * intensity / 100;
    // The fixed seed makes every run draw the same rays.
    random_.srand(1);
    for (int ray = 0; ray < LensFlareTables::kRays; ++ray) {
        // Drawn even without a range, so the later draws keep their order.
        const int draw = random_.rand();
        // With d = 100 the length is 166..365. The test on d avoids a remainder by zero.
        int len = (d > 0 ? draw % (2 * d) : 0) + 5 * d / 3;
        len = std::max(len, 10);
        const double angle = (random_.rand() % 3600) * 0.1 * FilterAngles::kDegToRad;
        const int ex = static_cast<int>(len * std::sin(angle)), ey = static_cast<int>(len * std::cos(angle));
        const int n = std::max(std::abs(ex), std::abs(ey));
        if (n == 0)
            continue;
        // Stepping along the longer axis leaves no gaps in the ray.
        const bool xMajor = std::abs(ex) >= std::abs(ey);
        const int major = xMajor ? ex : ey, minor = xMajor ? ey : ex;
        const int majorStep = major < 0 ? -1 : 1, minorSign = minor < 0 ? -1 : 1;
        // The minor coordinate's distance from the light point in 16.16.
        const int64_t slope = (static_cast<int64_t>(std::abs(minor)) << 16) / n;
        for (int i = 0; i < n; ++i) {
            // For major 4 and minor 2 the slope is 32768: the first step stays at across 0 with w
            // about 0.5, the second reaches 1 with w = 0.
            const int64_t moved = slope * (i + 1);
            const int along = majorStep * (i + 1);
            const int across = minorSign * static_cast<int>(moved >> 16);
            const float w = static_cast<float>(static_cast<double>(moved & 0xFFFF) * 65537.0 / 4294967296.0);
            // Fades from b at the light point to just over 0.2 b at the tip.
            const float A = b * (static_cast<float>(n) - 0.8f * static_cast<float>(i)) / static_cast<float>(n);
            const int px = xMajor ? lx + along : lx + across, py = xMajor ? ly + across : ly + along;
            const int nx = xMajor ? px : px + minorSign, ny = xMajor ? py + minorSign : py;
            cv.light(px, py, colour, (1.0f - w) * A);
            cv.light(nx, ny, colour, w * A);
        }
    }
}

} // namespace QV
