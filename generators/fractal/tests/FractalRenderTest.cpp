/*
 * Checks the full-size renderer against a plain one-thread scan and against itself.
 * FractalRender::rows fills a range of rows, and render builds a square layer for a document. Rows
 * must equal what FractalScan and FractalColour give point by point, and the layer must not depend
 * on the worker count. The last test covers the layer's placement and two calls that give no
 * layer.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/bitmap/compose/ComposeWorkers.h"
#include "generators/fractal/FractalRender.h"

namespace QV {
namespace {

// Flattens the layer row by row, with a row's reds first, then its greens and its blues, so that
// two layers can be compared with a single ==.
std::vector<uint16_t> layerSamples(GeneratorLayer& layer)
{
    const int side = layer.side();
    std::vector<uint16_t> out, r(side), g(side), b(side);
    for (int y = 0; y < side; ++y) {
        uint16_t* rows[3] = {r.data(), g.data(), b.data()};
        layer.node()->getRunClipped(Point(0, y), side, rows);
        for (auto* v : {&r, &g, &b})
            out.insert(out.end(), v->begin(), v->end());
    }
    return out;
}

// Every formula, and widths with and without a partial group of lanes.
TEST(FractalRender, RowsAreTheOneThreadScan)
{
    for (int type = 0; type < FractalParams::kTypeCount; ++type)
        for (int side : {23, 24, 3}) {
            FractalParams p;
            p.type = type;
            p.colouring = 8;
            p.pRe = 0.2;
            p.pIm = -0.1;
            const FractalColours c;
            const FractalRender f(p, c, side);
            // Sides 23 and 24 begin at row 9 to check a range that does not start at the top; side
            // 3 is too small for that and is taken whole.
            const int first = side > 9 ? 9 : 0, count = side > 9 ? 4 : side;
            std::vector<uint16_t> r(side * count), g(side * count), b(side * count);
            f.rows(first, count, r.data(), g.data(), b.data());
            FractalScan scan;
            scan.Begin(p, side, side, 1);
            const FractalColour colour(p.colouring, p.colourStep, p.maxIterations, c);
            // The scan starts at row 0 and steps forward point by point, so the rows before first
            // are computed and thrown away.
            for (int row = 0; row < first + count; ++row)
                for (int col = 0; col < side; ++col) {
                    const int n = scan.Iterate();
                    if (row < first)
                        continue;
                    const FractalRgb want = colour.at(col, row, side, side, n);
                    const size_t at = size_t(row - first) * side + col;
                    ASSERT_EQ((FractalRgb{r[at], g[at], b[at]}), want)
                        << type << " " << side << " " << col << "," << row;
                }
        }
}

TEST(FractalRender, LayerIsTheSameAtEveryThreadCount)
{
    // hardware_concurrency may return 0 when the number is unknown, so at least 2 is used.
    const int cores = int(std::max(2u, std::thread::hardware_concurrency()));
    // Type 0 runs through every colouring, the other types through every third one (0, 3, 6 and so
    // on), which keeps the number of renders down.
    for (int type = 0; type < FractalParams::kTypeCount; ++type)
        for (int colouring = 0; colouring < FractalParams::kColouringCount; colouring += type == 0 ? 1 : 3) {
            FractalParams p;
            p.type = type;
            p.colouring = colouring;
            p.maxIterations = 60;
            p.pRe = -0.4;
            p.pIm = 0.6;
            std::vector<std::vector<uint16_t>> results;
            for (int workers : {1, 2, cores}) {
                setWorkerCount(workers);
                auto layer = FractalRender::render(p, FractalColours(), 90, 70, nullptr, nullptr);
                ASSERT_TRUE(layer);
                results.push_back(layerSamples(*layer));
            }
            // The worker count is set apart from the layer, so it is set again here instead of
            // staying at cores for what follows.
            setWorkerCount(0);
            EXPECT_EQ(results[0], results[1]) << type << " " << colouring;
            EXPECT_EQ(results[0], results[2]) << type << " " << colouring;
        }
}

TEST(FractalRender, SquareSideAndOffsetFollowTheDocument)
{
    struct Case {
        int w, h, side, ox, oy;
    };
    FractalParams p;
    p.maxIterations = 5;
    // The side is the longer document side, and the offset centres the square: 300 by 200 gives
    // side 300 and a y offset of (200 - 300) / 2 = -50.
    for (const Case& c : {Case{300, 200, 300, 0, -50}, Case{200, 300, 300, -50, 0}, Case{120, 120, 120, 0, 0},
                          Case{1, 1, 1, 0, 0}}) {
        auto layer = FractalRender::render(p, FractalColours(), c.w, c.h, nullptr, nullptr);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->node()->width, c.side);
        EXPECT_EQ(layer->node()->height, c.side);
        EXPECT_EQ(layer->node()->offset, Point(c.ox, c.oy));
    }
    // No layer comes back for a document this wide, nor when the cancel callback returns true.
    EXPECT_FALSE(FractalRender::render(p, FractalColours(), 40000, 3, nullptr, nullptr));
    EXPECT_FALSE(FractalRender::render(p, FractalColours(), 100, 100, [] { return true; }, nullptr));
}

} // namespace
} // namespace QV
