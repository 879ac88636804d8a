// The triangle outlines of line gradation: nests pointing down and up.
#include "filters/engines/artistic/FilterLineGradation.h"

namespace QV {

void FilterLineGradation::drawTriangles(const Band& b, int s) const
{
    const int h = s / 2;
    // One outline: legs L -> P and P -> R (within each step the first leg
    // first), then the base R -> L.
    auto outline = [&](int lx, int ly, int m, int n, int legDy) {
        const int px = lx + m - 1, py = ly + legDy * (m - 1);
        const int rx = lx + 2 * m - 2, ry = ly;
        const dataOfColor CL = b.read(lx, ly), CP = b.read(px, py), CR = b.read(rx, ry);
        for (int i = 1; i <= m; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(m);
            const int k = i - 1;
            if (b.ownsRow(ly + legDy * k))
                b.write(lx + k, ly + legDy * k, lerp(CL, CP, t));
            if (b.ownsRow(py - legDy * k))
                b.write(px + k, py - legDy * k, lerp(CP, CR, t));
        }
        if (b.ownsRow(ry))
            for (int i = 1; i <= n; ++i)
                b.write(rx - (i - 1), ry, lerp(CR, CL, static_cast<float>(i) / static_cast<float>(n)));
    };
    for (int a = -s; a < b.W; a += 2 * s) {
        for (int k = 0; k < h; ++k)
            outline(a + 2 * k, k, 2 * h - 2 * k, 4 * h - 1 - 4 * k, 1);
        if (a + s < b.W)
            for (int k = 0; k < h; ++k)
                outline(a + s + 2 * k, s - 1 - k, 2 * h - 2 * k, 4 * h - 1 - 4 * k, -1);
    }
}

} // namespace QV
