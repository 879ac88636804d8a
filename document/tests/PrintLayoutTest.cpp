// The print layout against a plain reference in 64-bit rationals, the
// multiply-divide against the platform-style one, and the edge cases.
#include "document/print/PrintLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "document/print/SpoolerName.h"
#include "ui/controls/MulDiv.h"

namespace print_layout_test {

using namespace printlayout;

// Reference rounding: floor quotient and remainder, a half rounds away
// from zero. Products here stay within 64 bits by construction.
std::optional<int64_t> refRound(int64_t num, int64_t den)
{
    if (den == 0)
        return std::nullopt;
    // The sign moves to the numerator, so the remainder below can be compared with a positive
    // divisor.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Division cuts towards zero, so a negative remainder means that the quotient is one above the
    // floor. -7 / 2 gives -3 and -1, which becomes -4 and 1; that half stays at -4. 7 / 2 gives 3
    // and 1, and its half moves up to 4.
    int64_t q = num / den, r = num % den;
    if (r < 0) {
        q -= 1;
        r += den;
    }
    // num / den = q + r / den with 0 <= r < den.
    if (2 * r > den || (2 * r == den && num > 0))
        q += 1;
    return q;
}

bool in32(int64_t v)
{
    // The range is symmetric: the smallest 32-bit value counts as out of range.
    return v >= -INT32_MAX && v <= INT32_MAX;
}

std::optional<int64_t> refMd(int64_t a, int64_t b, int64_t c)
{
    // Both factors must be small enough for a 64-bit product; a zero divisor and a result beyond
    // 32 bits both come back empty.
    const auto r = refRound(a * b, c);
    if (!r || !in32(*r))
        return std::nullopt;
    return r;
}

// The image may reach past the sheet; tl and br are the corners of the clip that limits it.
struct RefLayout {
    Rect image;
    Point tl, br;
};

// Written from the layout rules directly, one value at a time.
std::optional<RefLayout> refLayout(const PageProps& p, int mode, Size sheet, Size res, Point m, int64_t index)
{
    // Hundredths of a millimetre become pixels through 2540 per inch. All four values are
    // converted first, so one that does not fit fails the layout even if the chosen position does
    // not use it.
    const auto ox = refMd(p.overlapX, res.cx, 2540), oy = refMd(p.overlapY, res.cy, 2540);
    const auto offX = refMd(p.left, res.cx, 2540), offY = refMd(p.top, res.cy, 2540);
    if (!ox || !oy || !offX || !offY)
        return std::nullopt;
    // Each of the n - 1 inner edges loses two overlaps: two sheets of 2480 with an overlap of 236
    // give 4488.
    const int64_t tx = int64_t(sheet.cx) * p.sheetsAcross - *ox * (p.sheetsAcross - 1) * 2;
    const int64_t ty = int64_t(sheet.cy) * p.sheetsDown - *oy * (p.sheetsDown - 1) * 2;
    // Overlaps that use up the sheets leave no area, and that fails.
    if (!in32(tx) || !in32(ty) || tx <= 0 || ty <= 0)
        return std::nullopt;
    // The margins may exceed the area; the negative size is carried on, not refused.
    const int64_t pw = tx - 2 * int64_t(m.x), ph = ty - 2 * int64_t(m.y);
    std::optional<int64_t> w, h;
    switch (p.sizeKind) {
    // Actual size: image pixels times device resolution over image dpi.
    case 0: w = refMd(p.width, res.cx, p.dpi); h = refMd(p.height, res.cy, p.dpi); break;
    case 1:
        w = refMd(p.width, ph, p.height);
        h = ph;
        // The height is tried first, and the width takes over only if the image would be too wide.
        if (w && *w > pw) {
            w = pw;
            h = refMd(p.height, pw, p.width);
        }
        break;
    case 2: w = refMd(p.width, ph, p.height); h = ph; break;
    case 3: w = pw; h = refMd(p.height, pw, p.width); break;
    case 4: w = refMd(p.printWidth, res.cx, 2540); h = refMd(p.printHeight, res.cy, 2540); break;
    // An unknown kind prints one image pixel for one device pixel.
    default: w = p.width; h = p.height; break;
    }
    if (!w || !h)
        return std::nullopt;
    // Position 0 and unknown positions keep this start at the margins.
    int64_t x = m.x, y = m.y;
    switch (p.positionKind) {
    case 1: x = tx - *w - m.x; break;
    case 2: y = ty - *h - m.y; break;
    case 3: x = tx - *w - m.x; y = ty - *h - m.y; break;
    // The halves are cut separately, which is not the same as halving the difference: 4 / 2 - 3 /
    // 2 is 1, but (4 - 3) / 2 is 0.
    case 4: x = *offX; y = ty / 2 - *h / 2; break;
    case 5: x = tx / 2 - *w / 2; y = *offY; break;
    case 6: x = tx / 2 - *w / 2; y = ty / 2 - *h / 2; break;
    case 7: x = *offX; y = *offY; break;
    }
    int64_t l = x, t = y, r = x + *w, b = y + *h, cl, ct, cr, cb;
    if (mode == 1) {
        if (index < 0 || index >= int64_t(p.sheetsAcross) * p.sheetsDown)
            return std::nullopt;
        // Sheets are numbered row by row: with three across, index 4 is column 1 of row 1.
        const int64_t c = index % p.sheetsAcross, row = index / p.sheetsAcross;
        // Each column moves the image left by a sheet less two overlaps, so neighbouring sheets
        // repeat the zone between them.
        l += c * (2 * *ox - sheet.cx);
        r += c * (2 * *ox - sheet.cx);
        t += row * (2 * *oy - sheet.cy);
        b += row * (2 * *oy - sheet.cy);
        // Outer edges of the grid are clipped at the margin, inner edges at the overlap. In the
        // first column and row the clip also starts no earlier than the image.
        cl = c > 0 ? *ox : std::max<int64_t>(l, m.x);
        ct = row > 0 ? *oy : std::max<int64_t>(t, m.y);
        cr = sheet.cx - (c == p.sheetsAcross - 1 ? m.x : *ox);
        cb = sheet.cy - (row == p.sheetsDown - 1 ? m.y : *oy);
    } else {
        cl = std::max<int64_t>(l, m.x);
        ct = std::max<int64_t>(t, m.y);
        cr = tx - m.x;
        cb = ty - m.y;
    }
    // The edges are checked only here, after all shifts, because two values that fit may have a
    // sum that does not.
    for (int64_t v : {l, t, r, b, cl, ct, cr, cb})
        if (!in32(v))
            return std::nullopt;
    return RefLayout{Rect{int32_t(l), int32_t(t), int32_t(r), int32_t(b)}, Point{int32_t(cl), int32_t(ct)},
                     Point{int32_t(cr), int32_t(cb)}};
}

TEST(PrintLayoutMulDiv, MatchesThePlatformStyleWithin32BitsAndTheWideReferenceBeyond)
{
    struct Case {
        int64_t a, b, c;
        std::optional<int64_t> expected;
    };
    // Halves go away from zero whichever operand is negative: 7 / -2 gives -4. The largest value
    // times itself and divided by itself needs a product wider than 64 bits, and 3 / 2 of it has
    // no 64-bit result.
    const Case cases[] = {
        {1, 1, 2, 1},         {-1, 1, 2, -1},      {3, 1, 2, 2},   {-3, 1, 2, -2},   {5, 1, 3, 2},
        {7, 1, -2, -4},       {640, 2540, 72, 22578}, {1, 1, 0, std::nullopt},
        {INT32_MAX, 2, 1, int64_t(INT32_MAX) * 2},
        {INT64_MAX, 2, 2, INT64_MAX},         {INT64_MAX, 3, 2, std::nullopt},
        {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mulDiv64(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;

    std::mt19937_64 rng(51);
    for (int i = 0; i < 200000; ++i) {
        // The random shift varies the size of the divisor, so quotients both inside and beyond 32
        // bits turn up.
        const int32_t a = int32_t(rng()), b = int32_t(rng()), c = int32_t(rng() >> (rng() % 40));
        const int32_t platform = mulDiv(a, b, c);
        const auto r = mulDiv32(a, b, c);
        // A value from mulDiv32 must always equal the platform's. The reverse is checked further
        // down only for results other than -1, because there -1 can mean failure as well as a true
        // quotient.
        if (r) {
            ASSERT_EQ(*r, platform) << a << " " << b << " " << c;
            ASSERT_NE(c, 0);
        }
        // Beyond 32 bits the exact reference holds (products fit 64 bits).
        ASSERT_EQ(mulDiv64(a, b, c), refRound(int64_t(a) * b, c)) << a << " " << b << " " << c;
        if (platform != -1) {
            ASSERT_EQ(r, std::optional<int32_t>(platform));
        }
    }
}

// Everything else keeps its default: 640 x 480 at 72 dpi with overlaps of 2000.
PageProps props(int across, int down, int kind, int position)
{
    PageProps p;
    p.sheetsAcross = across;
    p.sheetsDown = down;
    p.sizeKind = kind;
    p.positionKind = position;
    return p;
}

TEST(PrintLayout, SplitAreaAndLinesOfTwoA4SheetsAcross)
{
    const PageProps p = props(2, 1, 0, 0);
    const Size sheet{2480, 3508}, res{300, 300};
    Size total;
    ASSERT_TRUE(computeSplitArea(p, false, sheet, res, total));
    // 20 mm at 300 dpi is 236 pixels; two overlaps at the one inner edge.
    EXPECT_EQ(total, (Size{2 * 2480 - 2 * 236, 3508}));
    // With the flag set, the area is one sheet and the grid is ignored.
    ASSERT_TRUE(computeSplitArea(p, true, sheet, res, total));
    EXPECT_EQ(total, sheet);
    Point line;
    ASSERT_TRUE(splitLinePosition(p, false, sheet, res, 0, line));
    // The row line is computed even though the grid has a single row; whether it is drawn is a
    // separate matter.
    EXPECT_EQ(line, (Point{2480 - 236, 3508 - 236}));

    Size empty;
    // 2 * 100 - 2 * 236 is negative.
    EXPECT_FALSE(computeSplitArea(props(2, 1, 0, 0), false, Size{100, 100}, res, empty)); // overlaps eat it
}

TEST(PrintLayout, EdgeCases)
{
    struct Case {
        const char* name;
        PageProps p;
        int mode;
        Size sheet;
        Point margins;
        int64_t index;
        bool ok;
        Rect image;
        Point tl, br;
    };
    const Size a4{2480, 3508};
    // Size kind 4 takes the given size, which is wider than one sheet and so continues on the
    // second.
    PageProps second = props(2, 1, 4, 0);
    second.printWidth = 30000;
    second.printHeight = 20000; // 3543 x 2362 px
    PageProps tall = props(1, 1, 1, 0);
    tall.width = 100;
    tall.height = 400;
    PageProps wide = props(1, 1, 1, 0);
    wide.width = 4000;
    wide.height = 100;
    PageProps kind4 = props(1, 1, 0, 4);
    kind4.left = 1000; // 118 px
    kind4.width = 300;
    kind4.height = 300;
    kind4.dpi = 300;
    // Size kind 9 is unknown, and position 6 centres the result.
    PageProps other = props(1, 1, 9, 6);
    const Size landscape{3508, 2480};
    // The second sheet moves the image by 2480 - 2 * 236 = 2008. On the landscape sheet, margins
    // of 10 leave 3488 x 2460: the tall image gets 100 * 2460 / 400 = 615 across, while the wide
    // one would need 98400 and so takes 3488 and 87 down.
    const Case cases[] = {
        // Second sheet of 2 x 1: shifted left by the sheet less 40 mm; the
        // clip starts 20 mm inside.
        {"second sheet of a split grid", second, 1, a4, {0, 0}, 1, true,
         {-2008, 0, 3543 - 2008, 2362}, {236, 0}, {2480, 3508}},
        {"first sheet of a split grid", second, 1, a4, {20, 30}, 0, true,
         {20, 30, 3563, 2392}, {20, 30}, {2480 - 236, 3508 - 30}},
        {"sheet index past the grid", second, 1, a4, {0, 0}, 2, false, {}, {}, {}},
        {"fit keeps the height for a tall image", tall, 1, landscape, {10, 10}, 0, true,
         {10, 10, 10 + 615, 2470}, {10, 10}, {3498, 2470}},
        {"fit falls back to the width for a wide image", wide, 1, landscape, {10, 10}, 0, true,
         {10, 10, 3498, 10 + 87}, {10, 10}, {3498, 2470}},
        {"position 4 keeps the left offset", kind4, 0, a4, {5, 5}, 0, true,
         {118, 1754 - 150, 118 + 300, 1754 + 150}, {118, 1604}, {2475, 3503}},
        {"other size kinds print pixel for pixel", other, 0, a4, {0, 0}, 0, true,
         {1240 - 320, 1754 - 240, 1240 + 320, 1754 + 240}, {920, 1514}, {2480, 3508}},
    };
    for (const Case& c : cases) {
        Rect image;
        Point tl, br;
        const bool ok = computePrintLayout(c.p, LayoutMode(c.mode), c.sheet, Size{300, 300}, c.margins, c.index,
                                           image, tl, br);
        ASSERT_EQ(ok, c.ok) << c.name;
        // An expected failure has no rectangles to compare.
        if (!ok)
            continue;
        EXPECT_EQ(image, c.image) << c.name;
        EXPECT_EQ(tl, c.tl) << c.name;
        EXPECT_EQ(br, c.br) << c.name;
    }
}

TEST(PrintLayout, RandomPropertiesMatchTheReference)
{
    std::mt19937 rng(5179);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int laidOut = 0;
    for (int i = 0; i < 100000; ++i) {
        PageProps p;
        p.width = pick(1, 65535);
        p.height = pick(1, 65535);
        p.dpi = pick(1, 2400);
        p.sheetsAcross = pick(1, 12);
        p.sheetsDown = pick(1, 12);
        p.overlapX = pick(0, 6000);
        p.overlapY = pick(0, 6000);
        // Size kind 5 and position 8 lie one past the known ones, so the fallbacks are compared
        // too.
        p.sizeKind = pick(0, 5);
        p.positionKind = pick(0, 8);
        p.printWidth = pick(0, 1) ? pick(0, 100000) : pick(0, INT32_MAX);
        p.printHeight = pick(0, 100000);
        p.left = pick(0, 50000);
        p.top = pick(0, 50000);
        const Size res{pick(72, 1200), pick(72, 1200)};
        // Sheets can be smaller than their overlaps or margins, so empty areas and negative
        // printable sizes occur.
        const Size sheet{pick(1, 14000), pick(1, 14000)};
        const Point m{pick(0, 300), pick(0, 300)};
        const int mode = pick(0, 1);
        // Runs from one before the first sheet to one past the last, so both invalid neighbours
        // are tried.
        const int64_t index = pick(-1, p.sheetsAcross * p.sheetsDown);
        Rect image{1, 2, 3, 4};
        Point tl{5, 6}, br{7, 8};
        const bool ok = computePrintLayout(p, LayoutMode(mode), sheet, res, m, index, image, tl, br);
        const auto ref = refLayout(p, mode, sheet, res, m, index);
        // Success must agree in both directions: refusing a valid layout is as wrong as accepting
        // an invalid one.
        ASSERT_EQ(ok, ref.has_value()) << i;
        if (!ok) {
            // A failed layout leaves the outputs alone.
            ASSERT_EQ(image, (Rect{1, 2, 3, 4}));
            continue;
        }
        ++laidOut;
        ASSERT_EQ(image, ref->image) << i;
        ASSERT_EQ(tl, ref->tl) << i;
        ASSERT_EQ(br, ref->br) << i;

        Size total;
        ASSERT_TRUE(computeSplitArea(p, false, sheet, res, total));
        if (mode == 0) {
            ASSERT_EQ(br, (Point{total.cx - m.x, total.cy - m.y}));
        }
        // A single column has no inner edge to check.
        if (p.sheetsAcross > 1) {
            Point line;
            ASSERT_TRUE(splitLinePosition(p, false, sheet, res, 0, line));
            // The line halves the overlap zone after the first sheet.
            const int32_t ox = *hundredthsToPixels(p.overlapX, res.cx);
            // The overlap can be dereferenced because the split area, which needs the same
            // conversion, has already succeeded.
            ASSERT_EQ(line.x, sheet.cx - ox);
        }
    }
    // Most random layouts succeed; the failures come from the huge sizes.
    EXPECT_GT(laidOut, 50000);
}

TEST(PrintLayout, ValuesBeyond32BitsFail)
{
    PageProps p = props(999, 999, 0, 0);
    Size total;
    // 999 sheets of about 1.07e9 pixels add up to about 1e12.
    EXPECT_FALSE(computeSplitArea(p, false, Size{INT32_MAX / 2, 100}, Size{300, 300}, total));
    p = props(1, 1, 4, 0);
    p.printWidth = INT32_MAX;
    Rect image;
    Point tl, br;
    // Here the conversion of the print width itself overflows: nearly 2^62 / 2540.
    EXPECT_FALSE(computePrintLayout(p, LayoutMode::WholeArea, Size{2480, 3508}, Size{INT32_MAX, 300}, Point{}, 0,
                                    image, tl, br));
    p = props(1, 1, 0, 0);
    p.overlapX = INT32_MAX;
    Point line;
    EXPECT_FALSE(splitLinePosition(p, false, Size{100, 100}, Size{INT32_MAX, 1}, 5, line));
}

TEST(PrintLayout, PreparedPropertiesLimitTheGrid)
{
    PageProps p;
    p.sheetsAcross = 70000;
    p.sheetsDown = 0;
    const PageProps q = preparedPageProps(p);
    // Each side is limited by itself: too many sheets come down to the limit, and none becomes 1.
    EXPECT_EQ(q.sheetsAcross, kMaxSheetsPerSide);
    EXPECT_EQ(q.sheetsDown, 1);
    p.sheetsAcross = 400;
    p.sheetsDown = 400;
    const PageProps r = preparedPageProps(p);
    EXPECT_EQ(sheetCount(r), 160000);
    // Preparing leaves 400 x 400 alone although it exceeds the printed maximum, so the total needs
    // its own check before printing.
    EXPECT_GT(sheetCount(r), kMaxPrintedSheets);
    PageProps huge;
    huge.sheetsAcross = INT32_MAX;
    huge.sheetsDown = INT32_MAX;
    // About 4.6e18, which still fits signed 64 bits.
    EXPECT_EQ(sheetCount(huge), int64_t(INT32_MAX) * INT32_MAX);
}

TEST(ClipAndScaleRects, Cases)
{
    struct Case {
        const char* name;
        Rect clip, dst, src;
        bool ok;
        Rect outDst, outSrc;
    };
    // Cuts are scaled from each edge and rounded: in the bottom quarter 37 of 40 device rows are
    // cut, so 37 * 400 / 40 = 370 source rows go. In the crossing case the top cut of 112.5 gives
    // 113 and the bottom cut of 262.5 gives 263, which ends at 112, above the start; one row from
    // 113 is kept.
    const Case cases[] = {
        {"inside clip unchanged", {0, 0, 1000, 1000}, {10, 10, 110, 60}, {0, 0, 200, 100}, true,
         {10, 10, 110, 60}, {0, 0, 200, 100}},
        {"right half to right half", {60, 0, 1000, 1000}, {10, 10, 110, 60}, {0, 0, 200, 100}, true,
         {60, 10, 110, 60}, {100, 0, 200, 100}},
        {"left half", {0, 0, 60, 1000}, {10, 10, 110, 60}, {0, 0, 200, 100}, true,
         {10, 10, 60, 60}, {0, 0, 100, 100}},
        {"bottom quarter", {0, 47, 1000, 1000}, {0, 10, 100, 50}, {0, 0, 10, 400}, true,
         {0, 47, 100, 50}, {0, 370, 10, 400}},
        {"zero source rows widened downwards", {0, 20, 1000, 21}, {0, 0, 100, 1000}, {0, 0, 10, 10}, true,
         {0, 20, 100, 21}, {0, 0, 10, 1}},
        {"zero source rows at the bottom widened upwards", {0, 999, 1000, 1000}, {0, 0, 100, 1000},
         {0, 0, 10, 10}, true, {0, 999, 100, 1000}, {0, 9, 10, 10}},
        {"empty clip inside widens the destination", {0, 30, 1000, 30}, {0, 0, 100, 100}, {0, 0, 100, 100},
         true, {0, 29, 100, 30}, {0, 30, 100, 31}},
        {"clip misses", {200, 0, 300, 100}, {0, 0, 100, 100}, {0, 0, 10, 10}, false, {0, 0, 100, 100},
         {0, 0, 10, 10}},
        {"inverted destination", {0, 0, 100, 100}, {50, 0, 10, 100}, {0, 0, 10, 10}, false, {50, 0, 10, 100},
         {0, 0, 10, 10}},
        {"inverted source", {0, 0, 100, 100}, {0, 0, 10, 100}, {0, 10, 10, 0}, false, {0, 0, 10, 100},
         {0, 10, 10, 0}},
        {"cuts rounded across each other give one row", {0, 30, 1000, 30}, {0, 0, 100, 100}, {0, 0, 100, 375},
         true, {0, 29, 100, 30}, {0, 113, 100, 114}},
        {"source without rows", {-7551, -7541, 0, 0}, {-4552, -1357, -2639, 1360}, {0, 0, 15, 0}, false,
         {-4552, -1357, -2639, 1360}, {0, 0, 15, 0}},
        {"source without columns", {0, 0, 100, 100}, {0, 0, 100, 100}, {5, 0, 5, 10}, false, {0, 0, 100, 100},
         {5, 0, 5, 10}},
        {"clip limited to the device range", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         {-40000, 0, 40000, 10}, {0, 0, 80000, 10}, true, {-32767, 0, 32767, 10}, {7233, 0, 72767, 10}},
    };
    for (const Case& c : cases) {
        Rect d, s;
        EXPECT_EQ(clipAndScaleRects(c.clip, c.dst, c.src, d, s), c.ok) << c.name;
        // Compared after a refusal too: the outputs must then hold the unchanged inputs.
        EXPECT_EQ(d, c.outDst) << c.name;
        EXPECT_EQ(s, c.outSrc) << c.name;
    }
}

TEST(ClipAndScaleRects, RandomClipsStayInsideAndProportional)
{
    std::mt19937 rng(33);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 100000; ++i) {
        const Rect dst{pick(-50000, 50000), pick(-50000, 50000), 0, 0};
        // The right and bottom edges can reach 110000, so the limit to the device range takes
        // effect as well as the clip.
        const Rect d2{dst.left, dst.top, dst.left + pick(1, 60000), dst.top + pick(1, 60000)};
        const Rect src{pick(0, 1000), pick(0, 1000), 0, 0};
        const Rect s2{src.left, src.top, src.left + pick(1, 70000), src.top + pick(1, 70000)};
        // Four independent values, so many clips are inverted or miss; those that are refused are
        // skipped.
        const Rect clip{pick(-60000, 60000), pick(-60000, 60000), pick(-60000, 60000), pick(-60000, 60000)};
        Rect d, s;
        if (!clipAndScaleRects(clip, d2, s2, d, s))
            continue;
        ASSERT_GE(d.left, std::max(d2.left, -kMaxDeviceCoord));
        ASSERT_LE(d.right, std::min(d2.right, kMaxDeviceCoord));
        // At least one row is promised on both sides; for columns no such promise is checked.
        ASSERT_GE(d.height(), 1);
        ASSERT_GE(s.height(), 1);
        ASSERT_GE(s.left, s2.left);
        ASSERT_LE(s.right, s2.right);
        ASSERT_GE(s.top, s2.top);
        ASSERT_LE(s.bottom, s2.bottom);
        // The left cut of the source is the destination's, rounded.
        const int64_t cut = int64_t(d.left) - d2.left;
        // The equation is exact for the left edge because the widening that saves an empty strip
        // touches rows only.
        ASSERT_EQ(s.left - s2.left, *mulDiv64(s2.width(), cut, d2.width()));
    }
}

TEST(SpoolerName, CutsAtACharacterBoundary)
{
    struct Case {
        const char* name;
        std::string title, expected;
    };
    const std::string thirty(30, 'a');
    const std::string kanji = "\x88\xa2"; // one double-byte character
    // At most 31 bytes are kept, and a pair is never split: 30 bytes and a pair make 32, so the
    // pair goes as a whole, while 29 and a pair fill the 31. A lead byte at the end of the title
    // has no partner and is dropped.
    const Case cases[] = {
        {"short kept", "abc", "abc"},
        {"31 bytes kept", thirty + "b", thirty + "b"},
        {"32 bytes cut", thirty + "bc", thirty + "b"},
        {"double-byte at 30..31 dropped whole", thirty + kanji, thirty},
        {"double-byte at 29..30 kept", std::string(29, 'a') + kanji + "zz", std::string(29, 'a') + kanji},
        {"lead byte without trail ends", "ab\x88", "ab"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spoolerDocumentName(c.title.c_str()), c.expected) << c.name;
    // A null title gives an empty name.
    EXPECT_EQ(spoolerDocumentName(nullptr), "");
}

} // namespace print_layout_test
