// Zoom's odd rings: visited side by side and interpolated along the line
// through the centre from the two even rings around them.
#include <algorithm>
#include <cmath>

#include "filters/engines/photo/FilterDash.h"

namespace QV {

namespace {
enum Side { Top, Bottom, Left, Right };
} // namespace

// Returns false when the caller must compute the pixel itself, and true when it is settled. On
// ring i the divisor dy or dx is i or -i, so i must be at least 1. For a Top pixel 2 right of and
// 3 above the centre, the line meets the outer row at 2.67 and the inner at 1.33, so columns 3 and
// 1 are read.
bool FilterDash::interpolatePixel(const Geometry& geo, int x, int y, int side)
{
    const Rect& r = geo.rect;
    double p[2][2];
    // The first cut point lies on the outer ring, the second on the inner.
    if (side == Top || side == Bottom) {
        const int dy = y - geo.cy;
        const int rows[2] = {side == Top ? y - 1 : y + 1, side == Top ? y + 1 : y - 1};
        for (int i = 0; i < 2; ++i) {
            p[i][0] = geo.cx + static_cast<double>(x - geo.cx) * (rows[i] - geo.cy) / dy;
            p[i][1] = rows[i];
        }
    } else {
        const int dx = x - geo.cx;
        const int cols[2] = {side == Left ? x - 1 : x + 1, side == Left ? x + 1 : x - 1};
        for (int i = 0; i < 2; ++i) {
            p[i][0] = cols[i];
            p[i][1] = geo.cy + static_cast<double>(y - geo.cy) * (cols[i] - geo.cx) / dx;
        }
    }
    // A cut point on or near the border has no dependable outer neighbour, so the pixel is
    // computed directly.
    if (!(p[0][0] > r.left && p[0][0] < r.right - 1 && p[0][1] > r.top && p[0][1] < r.bottom - 1))
        return false;
    int at[2];
    uint32_t a[2];
    for (int i = 0; i < 2; ++i) {
        const int px = std::clamp(static_cast<int>(std::floor(p[i][0] + 0.5)), r.left, r.right);
        const int py = std::clamp(static_cast<int>(std::floor(p[i][1] + 0.5)), r.top, r.bottom);
        at[i] = pixelIndex(Point(px, py));
        a[i] = destinationMaskPlane[at[i]];
    }
    // Two empty neighbours leave this pixel's planes as they are.
    if (a[0] == 0 && a[1] == 0)
        return true;
    const int here = pixelIndex(Point(x, y));
    for (int c = 0; c < channelCount; ++c) {
        const uint32_t c1 = destinationPlanes[c][at[0]], c2 = destinationPlanes[c][at[1]];
        // An empty neighbour's colour is left out, so it cannot tint the result. The mask is still
        // averaged: 65535 and 0 give 32767.
        destinationPlanes[c][here] = static_cast<uint16_t>(a[0] != 0 && a[1] != 0 ? (c1 + c2) >> 1 : a[0] != 0 ? c1 : c2);
    }
    destinationMaskPlane[here] = static_cast<uint16_t>((a[0] + a[1]) >> 1);
    return true;
}

// Rings i - 1 and i + 1 must already be in the destination planes, since interpolatePixel reads
// them.
void FilterDash::oddRing(const Geometry& geo, int i, std::vector<uint64_t>& sums)
{
    const Rect& r = geo.rect;
    auto visit = [&](int x, int y, int side) {
        if (x < r.left || x > r.right || y < r.top || y > r.bottom)
            return;
        if (!interpolatePixel(geo, x, y, side))
            computePixel(geo, x, y, sums);
    };
    const int top = geo.cy - i, bottom = geo.cy + i, left = geo.cx - i, right = geo.cx + i;
    // A side wholly outside the rectangle is passed over.
    if (top >= r.top)
        for (int j = 0; j <= 2 * i; ++j)
            visit(left + j, top, Top);
    if (bottom <= r.bottom)
        for (int j = 0; j <= 2 * i; ++j)
            visit(left + j, bottom, Bottom);
    // The corners belong to the top and bottom sides, so j skips both ends. Ring 3 has 7 + 7 + 5 +
    // 5 = 24 pixels, each visited once.
    if (left >= r.left)
        for (int j = 1; j < 2 * i; ++j)
            visit(left, top + j, Left);
    if (right <= r.right)
        for (int j = 1; j < 2 * i; ++j)
            visit(right, top + j, Right);
}

} // namespace QV
