/*
 * Works out the two corners of a drag from its anchor and pointer. During a move the pointer first
 * passes through shiftConstrain, if Shift applies, and then through constrain, which follows the
 * size mode and the centre setting. The corners are not sorted: c2 may lie left of or above c1.
 */
#include <cmath>
#include <cstdlib>

#include "engine/tools/gestures/UIDrag.h"

namespace QV {

namespace {

float uiDragSign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
int uiDragSignI(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The smaller extent on both axes, each keeping its sign.
void uiDragSquare(float& dx, float& dy)
{
    // An extent of (-30, 10) becomes (-10, 10). If one axis is 0, both become 0.
    if (std::abs(dx) < std::abs(dy))
        dy = uiDragSign(dy) * std::abs(dx);
    else
        dx = uiDragSign(dx) * std::abs(dy);
}

} // namespace

void Pinsel::UIDrag::constrain(TmpPoint<float>& a, const TmpPoint<float>& p, TmpPoint<float>& c1, TmpPoint<float>& c2)
{
    c1 = a;
    c2 = p;
    float dx = p.x - a.x, dy = p.y - a.y;
    const float w = fixedWidth, h = fixedHeight;
    if (fromCentre) {
        // Mirrors the pointer through the anchor: anchor (50, 50) and pointer (60, 70) give c1
        // (40, 30).
        c1 = TmpPoint<float>(a.x - dx, a.y - dy);
        switch (sizeMode) {
        case Square:
            uiDragSquare(dx, dy);
            c2 = TmpPoint<float>(a.x + dx, a.y + dy);
            c1 = TmpPoint<float>(a.x - dx, a.y - dy);
            break;
        case FixedWidth:
            // The cast drops the fraction: anchor 50 and width 25 give 37.5, so c1.x is 37 and
            // c2.x 62. The height still follows the pointer.
            c1.x = static_cast<float>(static_cast<int>(a.x - w / 2));
            c2.x = c1.x + w;
            break;
        case FixedHeight:
            c1.y = static_cast<float>(static_cast<int>(a.y - h / 2));
            c2.y = c1.y + h;
            break;
        case FixedSize:
            c1 = TmpPoint<float>(static_cast<float>(static_cast<int>(p.x - w / 2)),
                                 static_cast<float>(static_cast<int>(p.y - h / 2)));
            c2 = TmpPoint<float>(c1.x + w, c1.y + h);
            a = p;
            break;
        default:
            break;
        }
        return;
    }
    switch (sizeMode) {
    case Square:
        uiDragSquare(dx, dy);
        c2 = TmpPoint<float>(a.x + dx, a.y + dy);
        break;
    case FixedWidth:
        // The width always runs to the right of the anchor, even with the pointer on its left.
        c2.x = a.x + w;
        break;
    case FixedHeight:
        c2.y = a.y + h;
        break;
    case FixedSize:
        c1 = p;
        c2 = TmpPoint<float>(p.x + w, p.y + h);
        a = p;
        break;
    default:
        break;
    }
}

TmpPoint<float> Pinsel::UIDrag::shiftConstrain(const TmpPoint<float>& a, const TmpPoint<float>& p, bool square,
                                               bool axes)
{
    int t = static_cast<int>(p.x - a.x), u = static_cast<int>(p.y - a.y);
    const int at = std::abs(t), au = std::abs(u);
    if (square && axes) {
        // An axis wins when the other extent is under half of it, else the diagonal does: (10, 30)
        // becomes (0, 30), but (20, 30) becomes (20, 20).
        if (at < au / 2)
            t = 0;
        else if (au < at / 2)
            u = 0;
        else if (au < at)
            t = uiDragSignI(t) * au;
        else
            u = uiDragSignI(u) * at;
    } else if (square) {
        if (au < at)
            t = uiDragSignI(t) * au;
        else
            u = uiDragSignI(u) * at;
    } else if (axes) {
        // The longer extent stays; on a tie the vertical one does.
        if (au < at)
            u = 0;
        else
            t = 0;
    }
    return TmpPoint<float>(static_cast<float>(static_cast<int>(a.x + static_cast<float>(t))),
                           static_cast<float>(static_cast<int>(a.y + static_cast<float>(u))));
}

} // namespace QV
