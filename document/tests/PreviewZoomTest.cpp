// The print preview's zoom list: each kind's ratio and page rectangle, the
// reduction to the scroll limit, and the committed tool bar icons.
#include "document/print/PreviewIcons.h"
#include "document/print/PreviewZoom.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace preview_zoom_test {

using namespace previewzoom;
using printlayout::Rect;
using printlayout::Size;

TEST(PreviewZoom, ListSelectionOutsideTheKindsIsTheWholePage)
{
    const struct {
        int64_t selection;
        int32_t kind;
    } cases[] = {{0, 0}, {5, 5}, {8, 8}, {9, 9}, {-1, 9}, {10, 9}, {int64_t(1) << 40, 9}};
    // The selection must be compared in 64 bits: 2^40 cut to 32 bits would be 0, a valid kind.
    for (const auto& c : cases)
        EXPECT_EQ(kindFromSelection(c.selection), c.kind) << c.selection;
}

// An A4 sheet at 96 dpi: 794 x 1123 screen pixels at real size.
TEST(PreviewZoom, EveryKindGivesItsPageRectangle)
{
    const Size page{794, 1123};
    const Size display{600, 400};
    // The whole-page ratio is handed in by the caller. Here the height decides, since 400 / 1123
    // is smaller than 600 / 794.
    const Ratio whole{400, 1123};
    // Sides round to the nearest with halves up: 1123 * 1.5 = 1684.5 gives 1685 and 794 / 4 =
    // 198.5 gives 199. Fit width gives 1123 * 600 / 794 = 849 down, more than the display's 400,
    // so that kind scrolls.
    const struct {
        int32_t kind;
        int32_t width, height;
    } cases[] = {
        {k200, 1588, 2246}, {k150, 1191, 1685}, {k100, 794, 1123}, {k75, 596, 842},  {k50, 397, 562},
        {k25, 199, 281},    {k10, 79, 112},     {kFitWidth, 600, 849}, {kFitHeight, 283, 400},
        {kWholePage, 283, 400},
    };
    for (const auto& c : cases) {
        Rect r;
        ASSERT_TRUE(pageRect(page, ratioFor(c.kind, page, display, whole), r)) << c.kind;
        EXPECT_EQ(r.left, kPageOrigin);
        EXPECT_EQ(r.top, kPageOrigin);
        EXPECT_EQ(r.width(), c.width) << c.kind;
        EXPECT_EQ(r.height(), c.height) << c.kind;
        const Size total = scrollTotal(r);
        // The origin lies before the page, the shadow and the scroll margin after it; all three
        // count towards the scroll limit.
        EXPECT_EQ(total.cx, kPageOrigin + c.width + kShadow + kScrollMargin);
        EXPECT_EQ(total.cy, kPageOrigin + c.height + kShadow + kScrollMargin);
    }
}

TEST(PreviewZoom, APageWithinTheLimitIsNotReduced)
{
    const Size page{794, 1123};
    Ratio r = ratioFor(k200, page, {600, 400}, {1, 1});
    const Ratio before = r;
    EXPECT_FALSE(fitScroll(page, r));
    EXPECT_EQ(r, before);
    EXPECT_EQ(percent(r), 200);
}

// The whole area of a 20 x 20 grid of A4 sheets at 200% is far beyond
// 32767 pixels: reduced until it fits, and the percent says by how much.
TEST(PreviewZoom, ALargePageIsReducedUntilTheScrolledAreaFits)
{
    const Size page{794 * 20, 1123 * 20};
    // At 200% the grid would be 31760 x 44920, so only the height breaks the limit.
    Ratio r = ratioFor(k200, page, {600, 400}, {1, 1});
    ASSERT_TRUE(fitScroll(page, r));
    Rect rect;
    ASSERT_TRUE(pageRect(page, r, rect));
    const Size total = scrollTotal(rect);
    EXPECT_LE(total.cx, kMaxScroll);
    EXPECT_LE(total.cy, kMaxScroll);
    // Close to the limit, not far below it.
    EXPECT_GT(total.cy, kMaxScroll - 200);
    // 22460 * 1.45 is 32567; one percent more would give 32792, already too high.
    EXPECT_EQ(percent(r), 145);
}

TEST(PreviewZoom, ReductionHoldsOverRandomPagesAndKinds)
{
    std::mt19937 rng(51);
    std::uniform_int_distribution<int32_t> side(1, 400000), disp(1, 4000), kind(0, kKinds - 1);
    for (int i = 0; i < 5000; ++i) {
        const Size page{side(rng), side(rng)};
        const Size display{disp(rng), disp(rng)};
        Ratio r = ratioFor(kind(rng), page, display, {display.cy, page.cy});
        ASSERT_GT(r.num, 0);
        ASSERT_GT(r.den, 0);
        const Ratio before = r;
        const bool reduced = fitScroll(page, r);
        EXPECT_LE(r.num, before.num);
        // Only the numerator shrinks, and the return value must tell exactly whether it did.
        EXPECT_EQ(reduced, r.num != before.num);
        Rect rect;
        // A ratio without a page rectangle leaves nothing to measure.
        if (!pageRect(page, r, rect))
            continue;
        const Size total = scrollTotal(rect);
        // Only a ratio that cannot shrink further stays beyond the limit.
        if (r.num > 1) {
            EXPECT_LE(total.cx, kMaxScroll) << page.cx << "x" << page.cy;
            EXPECT_LE(total.cy, kMaxScroll) << page.cx << "x" << page.cy;
        }
    }
}

TEST(PreviewZoom, AZeroSidedPageOrDisplayCountsAsOne)
{
    // Both terms of a ratio are used as factors or divisors, so a zero on either side is raised to
    // 1, also in the whole-page ratio that the caller passes.
    EXPECT_EQ(ratioFor(k100, {0, 0}, {0, 0}, {0, 0}), (Ratio{1, 1}));
    EXPECT_EQ(ratioFor(kFitWidth, {0, 5}, {0, 5}, {0, 0}), (Ratio{1, 1}));
    EXPECT_EQ(ratioFor(kWholePage, {10, 10}, {5, 5}, {0, 0}), (Ratio{1, 1}));
}

TEST(PreviewIcons, FiveOpaqueIconsOfEighteenPixels)
{
    std::set<int> ids;
    for (const previewicons::Icon& icon : previewicons::all()) {
        ids.insert(icon.id);
        ASSERT_EQ(icon.argb.size(), size_t(previewicons::kSide) * previewicons::kSide);
        int opaque = 0;
        for (uint32_t p : icon.argb) {
            // Alpha is either clear or full, with nothing between, so the one-bit mask of an icon
            // file can express it.
            EXPECT_TRUE((p >> 24) == 0 || (p >> 24) == 0xFF);
            opaque += (p >> 24) != 0;
        }
        EXPECT_GT(opaque, 40) << icon.id;
        // The directory takes 6 + 16 bytes, the bitmap header 40, the pixels 1296, and the mask 18
        // rows of 18 bits, each padded to 4 bytes: 1430 in all.
        EXPECT_EQ(previewicons::icoFile(icon).size(), 22u + 40 + 18 * 18 * 4 + 18 * 4);
    }
    EXPECT_EQ(ids, (std::set<int>{404, 405, 406, 411, 412}));
}

#ifndef _WIN32
TEST(PreviewIcons, CommittedFilesAreTheGeneratorsOwn)
{
    for (const previewicons::Icon& icon : previewicons::all()) {
        const std::string path = std::string(TV_RESOURCES_DIR) + "/" + previewicons::fileName(icon.id);
        std::ifstream in(path, std::ios::binary);
        // A missing file reads as an empty vector and so fails the comparison below.
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Compared inside EXPECT_TRUE so that a failure shows the path and the command to run, not
        // the bytes.
        EXPECT_TRUE(bytes == previewicons::icoFile(icon)) << path << ": run preview_icons on resources/";
    }
}
#endif

} // namespace preview_zoom_test
