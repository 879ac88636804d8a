// The page setup's arithmetic: tables of the dialog's cases and a reference
// over random page properties.
#include "document/print/PageSetupMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace page_setup_math_test {

using namespace pagesetup;

// Lengths are in hundredths of a millimetre: the sheet is 21000 x 29700 and both overlaps keep
// their default of 2000.
PageProps a4(int across = 1, int down = 1)
{
    PageProps p; // 640 x 480 at 72 dpi on A4
    p.sheetsAcross = across;
    p.sheetsDown = down;
    return p;
}

TEST(PageSetupMath, ActualSizeOfTheDefaultImage)
{
    const PageProps p = a4();
    const PrintSize s = sizeForKind(p, 0, splitArea(p, false), Point{});
    // Pixels become hundredths through 2540 per inch: 640 * 2540 / 72 = 22577.8 and 480 * 2540 /
    // 72 = 16933.3, each rounded to the nearest.
    EXPECT_EQ(s, (PrintSize{22578, 16933}));
    EXPECT_EQ(displayMillimetres(s.width), 226);
    EXPECT_EQ(displayMillimetres(s.height), 169);
}

TEST(PageSetupMath, SplitAreaOverSheets)
{
    struct Case {
        int across, down;
        bool landscape;
        PrintSize expected;
    };
    // Every inner edge costs two overlaps, and landscape swaps the paper's sides first. Three
    // landscape sheets across have two inner edges: 89100 - 8000 = 81100.
    const Case cases[] = {
        {1, 1, false, {21000, 29700}},
        {1, 1, true, {29700, 21000}},
        {2, 1, false, {2 * 21000 - 2 * 2000, 29700}}, // two sheets less two overlaps
        {3, 2, true, {3 * 29700 - 4 * 2000, 2 * 21000 - 2 * 2000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitArea(a4(c.across, c.down), c.landscape), c.expected) << c.across << "x" << c.down;
    PageProps tiny = a4(5, 1);
    // Five sheets of 100 less four edges of 4000 would be -15500.
    tiny.paperWidth = 100;
    EXPECT_EQ(splitArea(tiny, false).width, 0); // negatives become 0
}

TEST(PageSetupMath, SizeKinds)
{
    struct Case {
        const char* name;
        int kind;
        int width, height;
        PrintSize expected;
    };
    // Area 21000 x 29700, margins 500 x 400.
    const Case cases[] = {
        {"fit keeps the height for a tall image", 1, 100, 400, {7225, 28900}},
        {"fit falls back to the width for a wide image", 1, 640, 480, {20000, 15000}},
        {"fit height", 2, 640, 480, {38533, 28900}},
        {"fit width", 3, 100, 400, {20000, 80000}},
        {"given size kept", 4, 640, 480, {12345, 6789}},
    };
    for (const Case& c : cases) {
        PageProps p = a4();
        p.width = c.width;
        p.height = c.height;
        // Set for every kind, so a fit that read the given size by mistake would show.
        p.printWidth = 12345;
        p.printHeight = 6789;
        EXPECT_EQ(sizeForKind(p, c.kind, PrintSize{21000, 29700}, Point{500, 400}), c.expected) << c.name;
    }
}

TEST(PageSetupMath, Positions)
{
    struct Case {
        int kind;
        Point expected;
    };
    const PrintSize area{21000, 29700}, size{10000, 5000};
    // Kinds 0 to 3 are the corners inside the margins. Kind 4 keeps the given left and centres
    // down, kind 5 keeps the given top and centres across, 6 centres both and 7 takes both as
    // given. Centring ignores the margins: 10500 - 5000 = 5500.
    const Case cases[] = {
        {0, {500, 400}},          {1, {21000 - 500 - 10000, 400}}, {2, {500, 29700 - 400 - 5000}},
        {3, {10500, 24300}},      {4, {1234, 14850 - 2500}},       {5, {10500 - 5000, 4321}},
        {6, {5500, 12350}},       {7, {1234, 4321}},
    };
    PageProps p = a4();
    p.left = 1234;
    p.top = 4321;
    for (const Case& c : cases)
        EXPECT_EQ(positionForKind(p, c.kind, area, Point{500, 400}, size), c.expected) << c.kind;
}

TEST(PageSetupMath, ScaleAndLargestValues)
{
    PageProps p = a4();
    p.printWidth = 22578;
    p.printHeight = 16933;
    // 640 px at 72 dpi: 226 hundredths per percent.
    EXPECT_EQ(hundredthsPerPercent(640, 72), 226);
    // The scale comes from the rounded share: 22578 / 226 is 99.9, which gives 100.
    EXPECT_EQ(scaleOfSize(p, PrintSize{22578, 16933}, true), 100);
    // Each side has its own share, 226 across and 169 down, so 50 percent is 11300 x 8450 and not
    // exactly half the actual size.
    EXPECT_EQ(sizeOfScale(p, 50), (PrintSize{11300, 8450}));
    EXPECT_EQ(largestScale(p, kInitialPrinterDpi), kLargestSide / 226);
    EXPECT_EQ(largestSize(p), (PrintSize{kLargestSide, 749999925}));
    EXPECT_EQ(heightOfWidth(p, 6400), 4800);
    EXPECT_EQ(widthOfHeight(p, 4800), 6400);

    // A one-pixel image has a share below one hundredth: no division by 0.
    PageProps dot = a4();
    dot.width = dot.height = 1;
    // The exact share is 2540 / 7200 = 0.35, which would round to 0; it is raised to 1.
    EXPECT_EQ(hundredthsPerPercent(1, 72), 1);
    EXPECT_EQ(largestScale(dot, 72), kLargestSide);
    // An extreme aspect keeps the other side within the largest value.
    PageProps strip = a4();
    strip.width = 1;
    strip.height = 65535;
    // The print size of 10 x 1 contradicts the image's 1 x 65535, so the results below show that
    // the aspect is taken from the pixels.
    strip.printWidth = 10;
    strip.printHeight = 1;
    EXPECT_EQ(largestSize(strip), (PrintSize{kLargestSide, kLargestSide}));
    // The height's share is 23119 per percent, so the product is about 2.3e13 before it is
    // limited.
    EXPECT_EQ(sizeOfScale(strip, 1'000'000'000).height, kLargestSide);
    EXPECT_EQ(heightOfWidth(strip, kLargestSide), kLargestSide);
}

TEST(PageSetupMath, MillimetreTexts)
{
    struct Case {
        int64_t hundredths, mm;
    };
    // Halves round away from zero on both sides: 50 gives 1 and -50 gives -1.
    const Case cases[] = {{0, 0}, {49, 0}, {50, 1}, {149, 1}, {150, 2}, {-49, 0}, {-50, -1}, {-150, -2},
                          {999999900, 9999999}};
    for (const Case& c : cases)
        EXPECT_EQ(displayMillimetres(c.hundredths), c.mm) << c.hundredths;
    EXPECT_EQ(typedMillimetres(226), 22600);
    // Times 100 this value would overflow 64 bits, so the limit has to act before the
    // multiplication.
    EXPECT_EQ(typedMillimetres(INT64_MAX / 10), kLargestSide);
}

TEST(PageSetupMath, MiniatureFitsTheAreaAndDrawsSheetLines)
{
    PageProps p = a4(2, 1);
    p.left = 1000;
    p.top = 1000;
    p.printWidth = 19000;
    p.printHeight = 10000;
    const Miniature m = miniature(p, false, Size{200, 200}, Point{500, 500});
    ASSERT_FALSE(m.empty);
    // Inset 10, square 180; area 38000 x 29700 fitted across: 180 x 141.
    EXPECT_EQ(m.paper, (Rect{10, 29, 190, 170}));
    // One line for each inner edge: two sheets across give one column line, one sheet down gives
    // no row line.
    ASSERT_EQ(m.columns.size(), 1u);
    EXPECT_EQ(m.columns[0], 10 + 90); // the middle of the overlap zone
    EXPECT_TRUE(m.rows.empty());
    // The scale is 180 / 38000: an offset of 1000 becomes 5, the width of 19000 becomes 90 and the
    // height of 10000 becomes 47, all counted from the paper's corner at 10, 29.
    EXPECT_EQ(m.image, (Rect{15, 34, 105, 81}));
    EXPECT_EQ(m.imageClip, (Rect{12, 31, 188, 168}));

    // A window without width and an area without width both end as an empty miniature.
    EXPECT_TRUE(miniature(p, false, Size{0, 200}, Point{}).empty);
    PageProps none = a4(5, 1);
    none.paperWidth = 100;
    EXPECT_TRUE(miniature(none, false, Size{200, 200}, Point{}).empty);
}

TEST(PageSetupMath, RandomInputsStayWithinTheLargestValues)
{
    std::mt19937 rng(1780);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 10000; ++i) {
        PageProps p;
        p.width = pick(1, 65535);
        p.height = pick(1, 65535);
        p.dpi = pick(1, 65535);
        // Up to 999 sheets of this width are added up, so the sums need 64 bits.
        p.paperWidth = pick(1, INT32_MAX);
        p.paperHeight = pick(1, 100000);
        p.sheetsAcross = pick(1, 999);
        p.sheetsDown = pick(1, 999);
        p.overlapX = pick(0, 100000);
        p.overlapY = pick(0, 100000);
        p.printWidth = pick(0, int(kLargestSide));
        p.printHeight = pick(0, int(kLargestSide));
        p.left = pick(0, INT32_MAX);
        p.top = pick(0, 1000000);
        const bool landscape = pick(0, 1);
        const Point m{pick(0, 1000), pick(0, 1000)};
        const PrintSize t = splitArea(p, landscape);
        ASSERT_GE(t.width, 0);
        ASSERT_GE(t.height, 0);
        const int kind = pick(0, 4);
        const PrintSize s = sizeForKind(p, kind, t, m);
        for (int64_t v : {s.width, s.height}) {
            ASSERT_GE(v, 0);
            ASSERT_LE(v, kLargestSide);
        }
        // Fitting: within the area less the margins where the aspect allows.
        if (kind == 2 && t.height > 2 * m.y) {
            ASSERT_EQ(s.height, std::min<int64_t>(t.height - 2 * m.y, kLargestSide));
        }
        // Areas beyond the largest side are left out, because a limited side would match neither
        // margin difference.
        if (kind == 1 && t.width > 2 * m.x && t.height > 2 * m.y && t.width < kLargestSide &&
            t.height < kLargestSide) {
            // Either the height or the width is the area's.
            ASSERT_TRUE(s.height == t.height - 2 * m.y || s.width == t.width - 2 * m.x) << i;
        }
        const Point pos = positionForKind(p, pick(0, 7), t, m, s);
        // Widened before std::abs, which is undefined for the smallest 32-bit value.
        ASSERT_LE(std::abs(int64_t(pos.x)), kLargestSide);
        ASSERT_LE(std::abs(int64_t(pos.y)), kLargestSide);
        const int64_t scale = scaleOfSize(p, s, pick(0, 1));
        ASSERT_GE(scale, 0);
        const PrintSize back = sizeOfScale(p, scale);
        ASSERT_LE(back.width, kLargestSide);
        const Miniature mini = miniature(p, landscape, Size{pick(0, 400), pick(0, 400)}, m);
        if (!mini.empty) {
            ASSERT_LE(mini.paper.right, 400);
            ASSERT_LE(mini.paper.bottom, 400);
            for (int32_t x : mini.columns) {
                // The lines are held to the device range here, not to the paper.
                ASSERT_GE(x, -printlayout::kMaxDeviceCoord);
                ASSERT_LE(x, printlayout::kMaxDeviceCoord);
            }
        }
    }
}

} // namespace page_setup_math_test
