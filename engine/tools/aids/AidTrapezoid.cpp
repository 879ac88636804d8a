/*
 * Places the handles of a trapezoid drag and moves two corners for a dragged one, so that one edge
 * shrinks or grows about its midpoint. Handles sit at a quarter and three quarters along an edge.
 * The first accepted drag fixes axis, after which handlePoints emits four handles instead of
 * eight. The order of the points there must match the table rows in dragHandle.
 */
#include <cmath>

#include "engine/tools/Info.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/aids/AidTransform.h"

namespace QV {

namespace {

TmpPoint<float> quarterOf(const TmpPoint<float>& a, const TmpPoint<float>& b, float t)
{
    return TmpPoint<float>(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

int edgeSign(float v) { return v > 0.0f ? 1 : v < 0.0f ? -1 : 0; }

} // namespace

void Pinsel::AidTrapezoid::handlePoints(TmpPolygon<float>& out)
{
    if (!cornersSet)
        return;
    if (axis != 1) {
        out.add(quarterOf(corners[0], corners[1], 0.25f));
        out.add(quarterOf(corners[0], corners[1], 0.75f));
        out.add(quarterOf(corners[3], corners[2], 0.25f));
        out.add(quarterOf(corners[3], corners[2], 0.75f));
    }
    if (axis != 2) {
        out.add(quarterOf(corners[0], corners[3], 0.25f));
        out.add(quarterOf(corners[0], corners[3], 0.75f));
        out.add(quarterOf(corners[1], corners[2], 0.25f));
        out.add(quarterOf(corners[1], corners[2], 0.75f));
    }
}

bool Pinsel::AidTrapezoid::dragHandle(Pinsel* engine, int h, const TmpPoint<float>& delta)
{
    // The first drag can set axis to 1 under a handle numbered 4 to 7; that number stays accepted
    // afterwards, and h - 4 finds the same table row. With axis 2 only 0 to 3 are left.
    if (!cornersSet || h < 0 || h >= 8 || (axis != 0 && h >= 4 && axis != 1))
        return true;
    if (axis == 0)
        axis = h < 4 ? 2 : 1;
    // Within the axis's four: 0 and 1 on the first edge's quarters, 2
    // and 3 on the other's.
    const int i = h >= 4 ? h - 4 : h;
    int nearC, farC, oppNear, oppFar;
    if (axis == 1) {
        // Left and right edge handles move x on the top or bottom edge.
        static const int table[4][4] = {{0, 1, 3, 2}, {3, 2, 0, 1}, {1, 0, 2, 3}, {2, 3, 1, 0}};
        nearC = table[i][0], farC = table[i][1], oppNear = table[i][2], oppFar = table[i][3];
    } else {
        // Top and bottom edge handles move y on the left or right edge.
        static const int table[4][4] = {{0, 3, 1, 2}, {1, 2, 0, 3}, {3, 0, 2, 1}, {2, 1, 3, 0}};
        nearC = table[i][0], farC = table[i][1], oppNear = table[i][2], oppFar = table[i][3];
    }
    auto coord = [this](int c) -> float& { return axis == 1 ? corners[c].x : corners[c].y; };
    const float nearStart = coord(nearC), farStart = coord(farC);
    TmpPoint<float> snapped(corners[nearC].x + delta.x, corners[nearC].y + delta.y);
    engine->snapToGrid(snapped.x, snapped.y);
    const float e = axis == 1 ? snapped.x : snapped.y;
    coord(nearC) = e;
    // The far corner takes the opposite step, which keeps the midpoint: with 10 and 110, a drag to
    // 30 gives 90, still centred on 60.
    coord(farC) = farStart - (e - nearStart);
    // An edge turned over against the opposite one collapses to a point.
    if (edgeSign(coord(nearC) - coord(farC)) == -edgeSign(coord(oppNear) - coord(oppFar))) {
        // Dragging that 10 to 80 would put the far corner at 40, reversed against an opposite edge
        // from 10 to 110, so both become (10 + 110) / 2 = 60.
        const float mid = static_cast<float>((static_cast<long long>(std::trunc(nearStart)) +
                                              static_cast<long long>(std::trunc(farStart))) /
                                             2);
        coord(nearC) = mid;
        coord(farC) = mid;
    }
    const TmpPoint<float> homes[4] = {TmpPoint<float>(bounds.left, bounds.top),
                                      TmpPoint<float>(bounds.right, bounds.top),
                                      TmpPoint<float>(bounds.right, bounds.bottom),
                                      TmpPoint<float>(bounds.left, bounds.bottom)};
    // Shown is the whole distance from the corner of bounds, not the step of this call.
    const TmpPoint<float> moved = axis == 1 ? TmpPoint<float>(corners[nearC].x - homes[nearC].x, 0.0f)
                                            : TmpPoint<float>(0.0f, corners[nearC].y - homes[nearC].y);
    engine->showPointInfo(moved, PinselInfo::KindPoint);
    return true;
}

} // namespace QV
