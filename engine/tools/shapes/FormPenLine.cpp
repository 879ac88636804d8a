/*
 * Draws the line tool's mask by merging whole stamps into one coverage bitmap along the line's
 * longer axis. The step comes from the pen's spacing, the cross position from integer
 * interpolation, and the finished mask carries its offset in image coordinates. Stamps come from
 * stampForPosition, so the pen must have been sized first for anything to appear.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/tools/SelectionOps.h"
#include "engine/tools/StrokePolyline.h"
#include "engine/tools/shapes/FormPen.h"

namespace QV {

namespace {

int penLineSign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

void penLineMerge(FBitmap& line, FBitmap* stamp, int x, int y)
{
    if (stamp)
        strokes::mergeStampAt(line, *stamp, Point(x, y));
}

} // namespace

FRect Pinsel::FormPen::makeMask(FRect& bounds, void*, Pinsel*, const TmpPoint<float>& p0, const TmpPoint<float>& p1,
                                FBitmap*& mask)
{
    const int b = static_cast<int>(radius);
    const float x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
    // The extra 8 leaves room for the one-pixel shift of every dab and for the additional row and
    // column of a sub-stamp.
    const int w = static_cast<int>(std::fabs(x1 - x0) + static_cast<float>(2 * b + 8));
    const int h = static_cast<int>(std::fabs(y1 - y0) + static_cast<float>(2 * b + 8));
    std::unique_ptr<FBitmap16Bit> line(newCoverageMask(w, h));
    const int dx = static_cast<int>(x1 - x0), dy = static_cast<int>(y1 - y0);
    const int adx = std::abs(dx), ady = std::abs(dy);
    const float L = std::sqrt(static_cast<float>(dx) * static_cast<float>(dx) +
                              static_cast<float>(dy) * static_cast<float>(dy));
    const float s = spacing();
    const int mx = static_cast<int>(std::fmin(x0, x1)), my = static_cast<int>(std::fmin(y0, y1));
    const int tx0 = static_cast<int>(x0), ty0 = static_cast<int>(y0);
    const bool subs = subStampCount >= 2;
    // The cross offset rounds to the nearest whole pixel of the line.
    auto place = [&](int q, int base, int origin) {
        const float fq = static_cast<float>(q);
        if (!subs && fq < 0)
            return static_cast<int>(fq) + base - origin;
        const float v = fq + static_cast<float>(base - origin);
        return subs && v < 0 ? static_cast<int>(std::floor(v)) : static_cast<int>(v);
    };
    if (ady > adx) {
        // Turns the spacing along the line into rows. From (0, 0) to (30, 40) with s = 10, L is 50
        // and the step 8; L cannot be 0 in this branch. The minimum of 1 keeps a zero spacing from
        // looping forever.
        int step = static_cast<int>(std::fabs(y1 - y0) * s / L);
        if (step < 1)
            step = 1;
        for (int k = 0; k < ady; k += step) {
            // Rounds to the nearest column: in the example above k = 8 gives (240 + 20) / 40 = 6.
            // The 64-bit product keeps long lines from overflowing.
            const int q = static_cast<int>((static_cast<int64_t>(k) * adx + ady / 2) / ady) * penLineSign(dx);
            // q is whole, so its fraction is 0 and the unshifted sub-stamp 0 is picked.
            FBitmap* st = stampForPosition(TmpPoint<float>(static_cast<float>(q), 0));
            const int col = place(q, tx0, mx);
            const int row = ty0 - my + k * penLineSign(dy);
            penLineMerge(*line, st, col + 1, row + 1);
        }
    } else if (adx > 0 || ady > 0) {
        int step = static_cast<int>(std::fabs(x1 - x0) * s / L);
        if (step < 1)
            step = 1;
        for (int k = 0; k < adx; k += step) {
            const int q = static_cast<int>((static_cast<int64_t>(k) * ady + adx / 2) / adx) * penLineSign(dy);
            FBitmap* st = stampForPosition(TmpPoint<float>(0, static_cast<float>(q)));
            const int row = place(q, ty0, my);
            const int col = tx0 - mx + k * penLineSign(dx);
            penLineMerge(*line, st, col + 1, row + 1);
        }
    } else {
        FBitmap* st = stampForPosition(TmpPoint<float>(static_cast<float>(tx0), static_cast<float>(ty0)));
        penLineMerge(*line, st, tx0 - mx + 1, ty0 - my + 1);
    }
    // Undoes the + 1 given to each dab and moves back by the stamp's half width, which centres the
    // dabs on the line.
    line->setOffset(Point(mx - b - 1, my - b - 1));
    mask = line.release();
    bounds = FRect(x0, y0, x1, y1);
    bounds.normalize();
    bounds.left -= static_cast<float>(b);
    bounds.top -= static_cast<float>(b);
    bounds.right += static_cast<float>(b);
    bounds.bottom += static_cast<float>(b);
    return bounds;
}

} // namespace QV
