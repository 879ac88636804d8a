/*
 * Slants a quad by moving one edge at a time while the opposite edge stays; an axis still at 0 is
 * settled by the first drag, which leaves just that pair of edges as handles.
 */
#include <cmath>

#include "engine/tools/Info.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/aids/AidTransform.h"

namespace QV {

namespace {

TmpPoint<float> edgeMiddle(const TmpPoint<float>& a, const TmpPoint<float>& b)
{
    return TmpPoint<float>((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
}

} // namespace

void Pinsel::AidSlant::handlePoints(TmpPolygon<float>& out)
{
    if (!cornersSet)
        return;
    if (axis != 2) {
        out.add(edgeMiddle(corners[0], corners[1]));
        out.add(edgeMiddle(corners[3], corners[2]));
    }
    if (axis != 1) {
        out.add(edgeMiddle(corners[0], corners[3]));
        out.add(edgeMiddle(corners[1], corners[2]));
    }
}

bool Pinsel::AidSlant::dragHandle(Pinsel* engine, int h, const TmpPoint<float>& delta)
{
    if (!cornersSet || h < 0 || h >= 4)
        return true;
    if (axis == 0)
        axis = h < 2 ? 1 : 2;
    // Even handles move by corner 0, odd ones by corner 2.
    const int ref = h % 2 == 0 ? 0 : 2;
    // Once axis is 2, handlePoints lists the left and right edges as 0 and 1 instead of 2 and 3; h
    // % 2 picks the same corner either way. Corner 0 then pairs with 3, corner 2 with 1.
    const int partner = axis == 1 ? (ref == 0 ? 1 : 3) : (ref == 0 ? 3 : 1);
    TmpPoint<float> snapped(corners[ref].x + delta.x, corners[ref].y + delta.y);
    engine->snapToGrid(snapped.x, snapped.y);
    // Only the reference corner is snapped; its partner takes the same shift, so the edge keeps
    // its length and direction.
    const float dx = snapped.x - corners[ref].x, dy = snapped.y - corners[ref].y;
    for (int c : {ref, partner}) {
        corners[c].x += dx;
        corners[c].y += dy;
    }
    const TmpPoint<float> home = ref == 0 ? TmpPoint<float>(bounds.left, bounds.top)
                                          : TmpPoint<float>(bounds.right, bounds.bottom);
    engine->addInfo(new InfoMove(TmpPoint<float>(corners[ref].x - home.x, corners[ref].y - home.y)));
    return true;
}

} // namespace QV
