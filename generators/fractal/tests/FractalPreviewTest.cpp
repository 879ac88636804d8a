/*
 * Checks the stepwise preview and its view arithmetic. FractalPreview is started with settings,
 * colours and a side length, then driven by calling band until a pass is complete and nextPass to
 * go on to smaller blocks. The pass tests compare counts and pixels with a direct FractalScan or
 * with a freshly started preview. The view tests check zooming, panning and the document frame
 * against numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "generators/fractal/FractalPreview.h"

namespace QV {
namespace {

// Runs passes until the preview is finished; returns the bands per pass.
std::vector<int> runAll(FractalPreview& p)
{
    std::vector<int> bands;
    do {
        int n = 0;
        // band returns false while it works through the rows of blocks and true once the pass is
        // complete, so that last call is not counted.
        while (!p.band())
            ++n;
        bands.push_back(n);
    } while (p.nextPass());
    return bands;
}

TEST(FractalPreviewPasses, BlocksHalveFromEightToOneAndTheFinalImageIsPixelExact)
{
    FractalParams params;
    params.maxIterations = 30;
    const FractalColours colours;
    FractalPreview p;
    p.start(params, colours, 37);
    EXPECT_EQ(p.blockSize(), 8);
    // Rows of blocks round up: 37 rows make 5 of 8, 10 of 4, 19 of 2 and 37 of 1.
    EXPECT_EQ(runAll(p), (std::vector<int>{5, 10, 19, 37}));
    EXPECT_TRUE(p.finished());
    FractalScan scan;
    scan.Begin(params, 37, 37, 1);
    const FractalColour colour(params.colouring, params.colourStep, params.maxIterations, colours);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 37; ++x) {
            // The scan delivers points left to right and then row by row, so x has to be the inner
            // loop for n to belong to this pixel.
            const int n = scan.Iterate();
            ASSERT_EQ(p.counts()[size_t(y) * 37 + x], n);
            const FractalRgb c = colour.at(x, y, 37, 37, n);
            // The image is stored bottom row first, in the byte order blue, green, red: y = 0 lies
            // in row 36. The 16-bit colours are cut to their high byte.
            const uint8_t* px = p.image().data() + size_t(36 - y) * p.stride() + x * 3;
            ASSERT_EQ(px[2], c.red >> 8);
            ASSERT_EQ(px[1], c.green >> 8);
            ASSERT_EQ(px[0], c.blue >> 8);
        }
}

TEST(FractalPreviewPasses, RecolouringUsesTheStoredCounts)
{
    FractalParams params;
    params.maxIterations = 25;
    FractalPreview p, fresh;
    p.start(params, FractalColours(), 20);
    runAll(p);
    params.colouring = 7;
    params.colourStep = 13;
    // Just the colouring and its step differ from the finished run, so the result must equal a
    // preview computed with them from the start.
    p.recolour(params);
    fresh.start(params, FractalColours(), 20);
    runAll(fresh);
    EXPECT_EQ(p.image(), fresh.image());
}

TEST(FractalPreviewPasses, ANewColouringMidPassRestartsThatPassInTheNewColours)
{
    FractalParams params;
    params.maxIterations = 25;
    FractalPreview p, fresh;
    p.start(params, FractalColours(), 20);
    while (!p.band()) {
    }
    ASSERT_TRUE(p.nextPass());
    // Puts one row of the second pass into the old colours, which restartPass then has to replace.
    p.band();
    ASSERT_EQ(p.blockSize(), 4);
    params.colouring = 3;
    params.colourStep = 7;
    p.restartPass(params);
    EXPECT_EQ(p.blockSize(), 4);
    // The pass starts over at row 0 but keeps its block size, so the finished coarser pass is not
    // repeated.
    EXPECT_EQ(p.rowsDone(), 0);
    runAll(p);
    fresh.start(params, FractalColours(), 20);
    runAll(fresh);
    EXPECT_EQ(p.image(), fresh.image());
    EXPECT_EQ(p.counts(), fresh.counts());
}

TEST(FractalPreviewPasses, ProgressBarGrowsOverThePasses)
{
    struct Case {
        // rows counts image rows, not blocks. For 64, 2, 32 the passes of 8 and 4 are done (8 +
        // 16) and so is half of the 32, giving 40 of 120. With a side of 37, five blocks of 8
        // reach row 40, past the side.
        int side, block, rows, width, length;
    };
    // 64 rows: the passes weigh 8, 16, 32 and 64 rows of work of 120.
    const Case cases[] = {
        {64, 8, 0, 120, 0},   {64, 8, 64, 120, 8},  {64, 4, 0, 120, 8},   {64, 4, 64, 120, 24},
        {64, 2, 32, 120, 40}, {64, 1, 0, 120, 56},  {64, 1, 64, 120, 120}, {0, 1, 0, 120, 0},
        {37, 8, 40, 100, 7},  {37, 1, 37, 100, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FractalPreview::progressLength(c.side, c.block, c.rows, c.width), c.length)
            << c.side << " " << c.block << " " << c.rows;
}

TEST(FractalPreviewView, ZoomInAndOutAboutAPoint)
{
    // The point px, py becomes the new centre and f scales the width. For 0.5 at 0, 100 the centre
    // is (-2, 2) and the width shrinks from 4 to 2, giving -3..-1 and 1..3; y grows with py.
    struct Case {
        double f;
        int px, py;
        double xMin, xMax, yMin, yMax;
    };
    // A view of -2..2 on both axes over 100 pixels.
    const Case cases[] = {
        {0.5, 50, 50, -1, 1, -1, 1},
        {0.25, 50, 50, -0.5, 0.5, -0.5, 0.5},
        {2, 50, 50, -4, 4, -4, 4},
        {4, 50, 50, -8, 8, -8, 8},
        {0.5, 0, 100, -3, -1, 1, 3},
        {1, 60, 40, -1.6, 2.4, -2.4, 1.6},  // a pan by (10, -10)
    };
    for (const Case& c : cases) {
        FractalParams p;
        p.xMin = p.yMin = -2;
        p.xMax = p.yMax = 2;
        ASSERT_TRUE(FractalPreview::zoomAt(p, c.f, c.px, c.py, 100));
        EXPECT_DOUBLE_EQ(p.xMin, c.xMin) << c.f;
        EXPECT_DOUBLE_EQ(p.xMax, c.xMax) << c.f;
        EXPECT_DOUBLE_EQ(p.yMin, c.yMin) << c.f;
        EXPECT_DOUBLE_EQ(p.yMax, c.yMax) << c.f;
    }
    FractalParams wide;
    wide.xMin = wide.yMin = -10;
    wide.xMax = wide.yMax = 10;
    // With both axes 20 wide, zooming out is refused and the view stays as it was; zooming in from
    // there still works.
    EXPECT_FALSE(FractalPreview::zoomAt(wide, 2, 50, 50, 100));
    EXPECT_EQ(wide.xMin, -10);
    EXPECT_TRUE(FractalPreview::zoomAt(wide, 0.5, 50, 50, 100));
    FractalParams oneWide = FractalParams();
    oneWide.xMin = -30;
    oneWide.xMax = 30;  // only x is 20 or more: zooming out is still allowed
    EXPECT_TRUE(FractalPreview::zoomAt(oneWide, 4, 50, 50, 100));
}

TEST(FractalPreviewView, DocumentFrameMarksTheShownBand)
{
    // The longer document side fills the square, and the other is scaled and centred: 400 of 600
    // gives 66 of 100, with 17 above. An empty document gets the whole square.
    EXPECT_EQ(FractalPreview::documentFrame(100, 600, 400), (PreviewRect{0, 17, 100, 66}));
    EXPECT_EQ(FractalPreview::documentFrame(100, 300, 500), (PreviewRect{20, 0, 60, 100}));
    EXPECT_EQ(FractalPreview::documentFrame(100, 50, 50), (PreviewRect{0, 0, 100, 100}));
    EXPECT_EQ(FractalPreview::documentFrame(100, 0, 0), (PreviewRect{0, 0, 100, 100}));
}

TEST(FractalPreviewView, APanReusesTheCountsThatStayVisible)
{
    FractalParams params;
    params.maxIterations = 40;
    FractalPreview p;
    p.start(params, FractalColours(), 32);
    runAll(p);
    // A copy, because the next run fills the preview's counts anew.
    const std::vector<int32_t> before = p.counts();
    // Drag right by 5 and down by 3: press − release = (−5, −3).
    p.keepCountsForPan(-5, -3);
    ASSERT_TRUE(p.panReuse());
    FractalPreview::zoomAt(params, 1, 16 - 5, 16 - 3, 32);
    // With one iteration a computed count is 0 or 1: larger counts below
    // can only have been taken over.
    params.maxIterations = 1;
    p.start(params, FractalColours(), 32);
    runAll(p);
    EXPECT_FALSE(p.panReuse());
    // Without a count above 1 in the old picture, the comparison below could not tell reused
    // counts from computed ones.
    EXPECT_GT(*std::max_element(before.begin(), before.end()), 1);
    for (int y = 3; y < 32; ++y)
        for (int x = 5; x < 32; ++x)
            ASSERT_EQ(p.counts()[size_t(y) * 32 + x], before[size_t(y - 3) * 32 + (x - 5)]) << x << "," << y;
    // The strips that came into view were computed for the new view.
    FractalScan scan;
    scan.Begin(params, 32, 32, 1);
    // Pixel 0, 0 lies outside the moved picture, which now begins at x = 5, y = 3.
    EXPECT_EQ(p.counts()[0], scan.Iterate());
    // No pan of an unfinished preview.
    FractalPreview q;
    q.start(params, FractalColours(), 32);
    q.keepCountsForPan(3, 3);
    EXPECT_FALSE(q.panReuse());
}

} // namespace
} // namespace QV
