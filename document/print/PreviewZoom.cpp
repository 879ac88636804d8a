/*
 * Turns a zoom choice into a fraction, applies it to the page's pixel size and shrinks it when the
 * scrolled extent is too large. The fraction is kept as numerator and denominator, so reducing the
 * zoom means lowering the numerator alone. The reduction measures its result through the same
 * rectangle and extent functions that callers use, so their margins count towards the limit.
 */
#include "document/print/PreviewZoom.h"

#include <algorithm>

namespace previewzoom {

using printlayout::Rect;
using printlayout::Size;

// No selection (-1) also ends up as the whole page.
int32_t kindFromSelection(int64_t selection)
{
    return selection >= 0 && selection <= kFitHeight ? int32_t(selection) : kWholePage;
}

Ratio ratioFor(int32_t kind, Size page, Size display, Ratio wholePage)
{
    const int64_t s = std::max<int32_t>(page.cx, 1);
    const int64_t h = std::max<int32_t>(page.cy, 1);
    // Fixed zooms are scaled by the page width instead of being given as 2/1 or 1/4, which leaves
    // the numerator room for small reductions.
    switch (kind) {
    case k200: return {2 * s, s};
    case k150: return {3 * s, 2 * s};
    case k100: return {s, s};
    case k75: return {3 * s, 4 * s};
    case k50: return {s, 2 * s};
    case k25: return {s, 4 * s};
    case k10: return {s, 10 * s};
    case kFitWidth: return {std::max<int32_t>(display.cx, 1), s};
    case kFitHeight: return {std::max<int32_t>(display.cy, 1), h};
    default:
        if (wholePage.num <= 0 || wholePage.den <= 0)
            return {1, 1};
        return wholePage;
    }
}

bool pageRect(Size page, Ratio ratio, Rect& out)
{
    const auto w = printlayout::mulDiv32(page.cx, ratio.num, ratio.den);
    const auto h = printlayout::mulDiv32(page.cy, ratio.num, ratio.den);
    // Leaves room for the origin, so the additions below cannot overflow; out is unchanged on
    // failure.
    if (!w || !h || *w > INT32_MAX - kPageOrigin || *h > INT32_MAX - kPageOrigin)
        return false;
    out = Rect{kPageOrigin, kPageOrigin, kPageOrigin + std::max(*w, 1), kPageOrigin + std::max(*h, 1)};
    return true;
}

Size scrollTotal(const Rect& page)
{
    // The extent already includes the origin: a page 800 wide ends at 808 and scrolls over 827.
    auto side = [](int64_t extent) {
        return int32_t(std::min<int64_t>(extent + kShadow + kScrollMargin, INT32_MAX));
    };
    return Size{side(page.right), side(page.bottom)};
}

// The border does not shrink with the page, so one step may not be enough. A page 20000 wide and
// no taller at 40000/20000 has an extent of 40027; the numerator drops to 32745 (extent 32772),
// then to 32740, which gives exactly 32767.
bool fitScroll(Size page, Ratio& ratio)
{
    bool reduced = false;
    // Each step brings the larger side to about 32767; rounding may need one more.
    for (int step = 0; step < 64; ++step) {
        Rect r;
        int64_t larger;
        if (pageRect(page, ratio, r)) {
            const Size total = scrollTotal(r);
            larger = std::max(total.cx, total.cy);
        } else {
            // A page too large for 32 bits is taken as this size, which is below its real extent,
            // so the step does not shrink it too far.
            larger = INT32_MAX;
        }
        if (larger <= kMaxScroll)
            break;
        const auto num = printlayout::mulDiv64(ratio.num, kMaxScroll, larger);
        // When rounding would leave the numerator as it was, it drops by one, so the loop still
        // advances.
        ratio.num = num && *num < ratio.num ? std::max<int64_t>(*num, 1) : ratio.num - 1;
        reduced = true;
        if (ratio.num <= 1)
            break;
    }
    return reduced;
}

// Rounds down: 32740/20000 shows as 163.
int64_t percent(Ratio ratio)
{
    return ratio.den > 0 ? ratio.num * 100 / ratio.den : 0;
}

} // namespace previewzoom
