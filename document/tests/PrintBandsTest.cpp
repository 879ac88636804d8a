// Printer strips, preview bands and render copies: counts, bounds and
// source continuity over random rectangles and scales.
#include "document/print/PrintBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace print_bands_test {

using namespace printlayout;

// Rows of [top, bottom) covered by the calls' sources, counted.
std::vector<int> rowCoverage(const std::vector<DrawCall>& calls, const Rect& src, bool rows)
{
    // One counter for each source row, or for each column when rows is false.
    const int64_t lo = rows ? src.top : src.left, hi = rows ? src.bottom : src.right;
    std::vector<int> seen(size_t(hi - lo), 0);
    for (const DrawCall& c : calls) {
        const int64_t a = rows ? c.source.top : c.source.left, b = rows ? c.source.bottom : c.source.right;
        // Limited to the source, so a call that strays outside cannot index past the counters.
        for (int64_t v = std::max(a, lo); v < std::min(b, hi); ++v)
            ++seen[size_t(v - lo)];
    }
    return seen;
}

TEST(PrintStrips, CountIsComputedIn64Bits)
{
    // No width means no strips, while a single pixel still needs one.
    EXPECT_EQ(printStripCount(Rect{0, 0, 0, 100}), 0);
    EXPECT_EQ(printStripCount(Rect{0, 0, 1, 1}), 1);
    // 1024 * 2730 * 3 is 8386560 bytes against a limit of 8388608; one more row makes 8389632.
    EXPECT_EQ(printStripCount(Rect{0, 0, 1024, 2730}), 1); // just under 8 MiB
    EXPECT_EQ(printStripCount(Rect{0, 0, 1024, 2731}), 2); // just over
    // 40000 x 40000 x 3 overflows 32 bits.
    EXPECT_EQ(printStripCount(Rect{0, 0, 40000, 40000}), (int64_t(40000) * 40000 * 3 + kStripBytes - 1) / kStripBytes);
    // Both sides are nearly 2^32, so the byte count passes even signed 64 bits; the count must
    // still not wrap to zero or below.
    EXPECT_GT(printStripCount(Rect{-INT32_MAX, -INT32_MAX, INT32_MAX, INT32_MAX}), 0);
}

TEST(PrintStrips, WideSourceIsDrawnInTwoHalves)
{
    const Rect dst{0, 0, 2000, 100}, src{0, 0, 5000, 200};
    int64_t cursor = -1;
    // The source takes 3000000 bytes, so one strip is enough; the two calls come from its width
    // alone.
    const StripPlan plan = planPrintStrips(dst, dst, src, dst, src, cursor);
    ASSERT_EQ(plan.stripStarts.size(), 1u);
    ASSERT_EQ(plan.calls.size(), 2u);
    EXPECT_EQ(plan.calls[0].source, (Rect{0, 0, 2500, 200}));
    EXPECT_EQ(plan.calls[1].source, (Rect{2500, 0, 5000, 200}));
    EXPECT_EQ(plan.calls[0].destination, (Rect{0, 0, 1000, 100}));
    EXPECT_EQ(plan.calls[1].destination, (Rect{1000, 0, 2000, 100}));
    // The cursor is left one past the last source row drawn.
    EXPECT_EQ(cursor, 200);
}

TEST(PrintStrips, EmptySourceDrawsNothing)
{
    int64_t cursor = -1;
    const Rect dst{0, 0, 100, 100};
    EXPECT_TRUE(planPrintStrips(dst, dst, Rect{0, 0, 0, 10}, dst, Rect{0, 0, 0, 10}, cursor).calls.empty());
}

TEST(PrintStrips, RandomStripsStayBoundedAndSkipNoRow)
{
    std::mt19937 rng(8);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 300; ++i) {
        const Rect src{0, 0, pick(1, 9000), pick(1, 9000)};
        const int sx = pick(1, 4);
        const Rect dst{pick(-500, 500), pick(-500, 500), 0, 0};
        // Each side is at least 1 and at most 30000, so with the offset of 500 the rectangle stays
        // inside the device range.
        const Rect d{dst.left, dst.top, dst.left + std::min(int(src.right) * sx / pick(1, 3) + 1, 30000),
                     dst.top + std::min(int(src.bottom) * sx / pick(1, 3) + 1, 30000)};
        // The clip is larger than the destination on every side and cuts nothing, which is why
        // every source row can be demanded below.
        const Rect clip{d.left - 10, d.top - 10, d.right + 10, d.bottom + 10};
        Rect cd, cs;
        ASSERT_TRUE(clipAndScaleRects(clip, d, src, cd, cs));
        int64_t cursor = -1;
        const StripPlan plan = planPrintStrips(clip, d, src, cd, cs, cursor);
        ASSERT_FALSE(plan.calls.empty());
        // Each strip's 24-bit source stays within the limit; a wide one is
        // halved.
        for (size_t s = 0; s < plan.stripStarts.size(); ++s) {
            const size_t a = plan.stripStarts[s];
            // A strip's calls run up to the start of the next strip; the last one runs to the end
            // of the list.
            const size_t b = s + 1 < plan.stripStarts.size() ? plan.stripStarts[s + 1] : plan.calls.size();
            int64_t bytes = 0, width = 0;
            for (size_t k = a; k < b; ++k) {
                // The halves lie side by side, so their widths add up to the strip's source width,
                // which decides whether two calls were due.
                width += plan.calls[k].source.width();
                bytes += plan.calls[k].source.width() * plan.calls[k].source.height() * 3;
            }
            ASSERT_EQ(b - a, width > kMaxStripSourceWidth ? 2u : 1u);
            ASSERT_LE(bytes, kStripBytes) << i;
        }
        // Every source row is drawn; beyond the one-row overlaps none twice.
        const auto rows = rowCoverage(plan.calls, src, true);
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_GE(rows[r], 1) << "row " << r << " case " << i;
            // Neighbouring strips may share a row, which makes two draws; with halved strips each
            // draw counts twice, which makes four.
            ASSERT_LE(rows[r], src.width() > kMaxStripSourceWidth ? 4 : 2) << "row " << r << " case " << i;
        }
        // The destination strips tile the clipped destination.
        int64_t covered = 0;
        // Only the first call of each strip is added, since the second half covers the same device
        // rows.
        for (size_t s = 0; s < plan.stripStarts.size(); ++s)
            covered += plan.calls[plan.stripStarts[s]].clip.height();
        ASSERT_EQ(covered, cd.height());
    }
}

TEST(PreviewBands, GridFollowsSourceSizeAndMagnification)
{
    struct Case {
        Rect dst, src;
        int64_t rows, columns;
    };
    // The size rule gives the whole quotient by 1024 plus one: 3000 gives 3 columns and 2048 also
    // gives 3. Magnification adds bands by its quotient by 8, so x20 gives 2.
    const Case cases[] = {
        {{0, 0, 500, 500}, {0, 0, 500, 500}, 1, 1},
        {{0, 0, 500, 500}, {0, 0, 3000, 1000}, 1, 3},
        {{0, 0, 1000, 1000}, {0, 0, 50, 50}, 2, 2},     // x20: 20 / 8
        {{0, 0, 1600, 1600}, {0, 0, 100, 100}, 2, 2},   // x16
        {{0, 0, 900, 900}, {0, 0, 100, 100}, 1, 1},     // x9 is above 8 but 9 / 8 is 1
        {{0, 0, 400, 400}, {0, 0, 2048, 2048}, 3, 3},
    };
    for (const Case& c : cases) {
        const BandGrid g = bandGrid(c.dst, c.src);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.columns, c.columns);
        // Band sizes serve as divisors when bands are counted, so they may never be 0.
        EXPECT_GE(g.bandWidth, 1);
        EXPECT_GE(g.bandHeight, 1);
    }
}

TEST(PreviewBands, RandomBandsCoverEverySourcePixelOnceOrAtTheOverlap)
{
    std::mt19937 rng(9);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 300; ++i) {
        const Rect src{0, 0, pick(1, 5000), pick(1, 5000)};
        const bool magnify = pick(0, 1);
        // A case either enlarges up to 30 times or reduces up to 20 times, which exercises both
        // reasons for bands.
        const int64_t num = magnify ? pick(1, 30) : 1, den = magnify ? 1 : pick(1, 20);
        const Rect dst{0, 0, int32_t(std::min<int64_t>(src.right * num / den + 1, 20000)),
                       int32_t(std::min<int64_t>(src.bottom * num / den + 1, 20000))};
        Rect cd, cs;
        // The destination is its own clip, so the whole source must be covered.
        ASSERT_TRUE(clipAndScaleRects(dst, dst, src, cd, cs));
        const auto calls = planPreviewBands(dst, dst, src, cd, cs);
        ASSERT_FALSE(calls.empty());
        const BandGrid g = bandGrid(cd, cs);
        for (const DrawCall& c : calls) {
            // About 1024 source pixels a side: the share plus the rounding.
            ASSERT_LE(c.source.width(), cs.width() / g.columns + cs.width() / std::max<int64_t>(cd.width(), 1) + 3);
            // The middle term is the number of source rows behind one device row: a band edge
            // rounded by one device pixel can take that many more.
            ASSERT_LE(c.source.height(), cs.height() / g.rows + cs.height() / std::max<int64_t>(cd.height(), 1) + 3);
            ASSERT_FALSE(c.clip.empty());
        }
        // A source row is crossed by one call for each band column, and a source column by one for
        // each band row. The number of bands rounds up: a width of 1001 in bands of 500 makes
        // (1001 + 499) / 500 = 3.
        for (bool rows : {true, false}) {
            const auto seen = rowCoverage(calls, src, rows);
            // Each band row (column) covers the source once; twice only at
            // a one-pixel overlap between neighbours.
            const int64_t lines = rows ? (cd.width() + g.bandWidth - 1) / g.bandWidth
                                       : (cd.height() + g.bandHeight - 1) / g.bandHeight;
            for (size_t r = 0; r < seen.size(); ++r) {
                ASSERT_GE(seen[r], lines) << (rows ? "row " : "column ") << r << " case " << i;
                ASSERT_LE(seen[r], 2 * lines) << (rows ? "row " : "column ") << r << " case " << i;
            }
        }
    }
}

TEST(RenderCopies, SmallOrPrinterIsOneCopyElseOverlappingGrid)
{
    const Rect dst{10, 20, 2010, 1520};
    EXPECT_EQ(planRenderCopies(1023, 1023, dst, false).size(), 1u);
    // The printer flag gives a single copy whatever the size.
    EXPECT_EQ(planRenderCopies(5000, 5000, dst, true).size(), 1u);
    EXPECT_TRUE(planRenderCopies(0, 10, dst, false).empty());
    const auto copies = planRenderCopies(2048, 1500, dst, false);
    ASSERT_EQ(copies.size(), 3u * 2u);
    // Three columns by two rows. A cell starts at its share rounded down and ends one pixel past
    // the next start: 2048 / 3 gives 682, so the first ends at 683. The destination follows the
    // same rule from its own corner: 10 + 666 + 1 = 677.
    EXPECT_EQ(copies[0].source, (Rect{0, 0, 683, 751}));
    EXPECT_EQ(copies[0].destination, (Rect{10, 20, 677, 771}));
    // The last cell ends at the edge itself, without the extra pixel.
    EXPECT_EQ(copies.back().source, (Rect{1365, 750, 2048, 1500}));
    EXPECT_EQ(copies.back().destination, (Rect{1343, 770, 2010, 1520}));
}

} // namespace print_bands_test
