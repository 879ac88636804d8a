// The sphere: one ray per pixel of the cell's square from an eye 2000 units
// in front of it.
#include <algorithm>
#include <cmath>

#include "filters/engines/blocks/Filter3DGeometry.h"

namespace QV::Geometry3D {

void drawSphere(const Geometry3DCell& cell, const Geometry3DTarget& target)
{
    // The ray starts 2000 in front of the centre along the unit vector v, so its length s to the
    // surface solves s * s + b * s + k = 0.
    constexpr double kEye = 2000.0;
    const float r = float(cell.t) * 0.5f, c = float(cell.t - 1) * 0.5f;
    // The square is the nominal size; a smaller sphere sits in its top-left part.
    const int y0 = std::max(0, target.minY - cell.y), y1 = std::min(cell.size - 1, target.maxY - cell.y);
    const int x0 = std::max(0, target.minX - cell.x), x1 = std::min(cell.size - 1, target.maxX - cell.x);
    const double k = kEye * kEye - double(r) * double(r);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = float(x) - c, dy = c - float(y);
            Vector3 v(dx, dy, -2000.0f);
            v.normalize();
            const double b = 2.0 * kEye * double(v.z);
            const double d = b * b - 4.0 * k;
            if (d < 0)
                continue;
            // The smaller root is the hit on the near side; the larger one is where the ray leaves
            // the sphere.
            const double root = (-b - std::sqrt(d)) / 2.0;
            if (root >= 1e15)
                continue;
            const float t = float(root);
            // The hit point relative to the centre, which is also the direction of the surface
            // normal.
            Vector3 n(t * v.x, t * v.y, 2000.0f + t * v.z);
            n.normalize();
            uint16_t colour[3];
            shade(cell, n, v, colour);
            // Depth inside the nominal circle: with t 32, pixel 0,15 lies 15.51 from the centre,
            // so e is 0.49 and the pixel is about half blended. Perspective lets rays hit slightly
            // outside the circle, where e is negative and the floor below applies.
            const float e = r - std::sqrt(dx * dx + dy * dy);
            const int px = cell.x + x, py = cell.y + y;
            uint16_t* cov = target.coverageAt(px, py);
            if (e > 1.0f) {
                for (int ch = 0; ch < 3; ++ch)
                    *target.at(ch, px, py) = colour[ch];
                *cov = 0xFFFF;
                continue;
            }
            const float a = std::max(e, 0.0001f);
            for (int ch = 0; ch < 3; ++ch) {
                uint16_t* p = target.at(ch, px, py);
                *p = uint16_t(float(*p) * (1.0f - a) + float(colour[ch]) * a);
            }
            *cov = uint16_t(float(*cov) * (1.0f - a) + 65535.0f * a);
        }
}

} // namespace QV::Geometry3D
