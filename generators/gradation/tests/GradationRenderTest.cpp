/*
 * Checks the rendering entry points against simpler ways of getting the same pixels. Bands of rows
 * and the preview are compared with colorAt, and whole layers with renders at other worker counts
 * or with a bitmap filled row by row. The remaining tests cover the layer's size, placement and
 * mask, and the requests that yield no layer. sample supplies the settings and readBack flattens a
 * layer into one vector, so two results can be compared with a single expectation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/bitmap/compose/ComposeWorkers.h"
#include "generators/gradation/GradationRender.h"

namespace QV {
namespace {

// The four stops are distinct and unevenly spaced, so a swapped channel, stop or position shows up
// in the pixels. The parameters depend on the type because their meaning does: type 10 reads
// param1 as an angle, type 7 as a number of turns.
ToolGradation sample(int type)
{
    ToolGradation g;
    g.type = type;
    g.stops = {GradationStop{65535, 0, 0, 0, 0xFFFF}, GradationStop{0, 65535, 0, 250, 0xFFFF},
               GradationStop{0, 0, 65535, 700, 0xFFFF}, GradationStop{65535, 65535, 0, 1000, 0xFFFF}};
    g.param1 = type == 10 ? 33 : (type == 7 ? 2 : 90);
    g.param2 = type == 7 ? 1 : 20;
    return g;
}

struct Layer {
    int side = 0;
    Point offset;
    std::vector<uint16_t> samples;  // red, green, blue, mask per row
};

// Each row adds four runs of side samples, so row y begins at index 4 * side * y.
Layer readBack(GeneratorLayer& layer)
{
    Layer out;
    out.side = layer.side();
    out.offset = layer.node()->offset;
    std::vector<uint16_t> r(out.side), g(out.side), b(out.side), m(out.side);
    for (int y = 0; y < out.side; ++y) {
        uint16_t* rows[3] = {r.data(), g.data(), b.data()};
        layer.node()->getRunClipped(Point(0, y), out.side, rows);
        layer.node()->readMaskRun(Point(0, y), out.side, m.data());
        for (auto* v : {&r, &g, &b, &m})
            out.samples.insert(out.samples.end(), v->begin(), v->end());
    }
    return out;
}

TEST(GradationRender, BandsFromAnyRowGiveTheOneThreadPixels)
{
    for (int type = 0; type <= 10; ++type) {
        ToolGradation g = sample(type);
        g.width = 37;
        g.height = 29;
        ToolGradation seq = g;
        seq.restartNoise();
        std::vector<uint16_t> r(37 * 5), gr(37 * 5), b(37 * 5);
        // Only rows 11 to 15 are produced, as a worker starting in the middle of the area would do
        // it.
        GradationRender::rows(g, 11, 5, r.data(), gr.data(), b.data());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 37; ++x) {
                // Evaluated from row 0 although the first 11 rows are dropped: the noise type
                // draws its numbers in pixel order, so the sequence has to reach row 11 with 407
                // pixels behind it.
                const GradationRgb c = seq.colorAt(x, y);
                if (y < 11)
                    continue;
                const size_t at = size_t(y - 11) * 37 + size_t(x);
                ASSERT_EQ((GradationRgb{r[at], gr[at], b[at]}), c) << type << " " << x << "," << y;
            }
    }
}

TEST(GradationRender, PreviewFillsBlocksFromTheirTopLeftPixelBottomUp)
{
    for (int block : {1, 4}) {
        // Rows are padded to a multiple of four bytes: 30 bytes of pixels become a stride of 32.
        const int side = 10, stride = (side * 3 + 3) & ~3;
        ToolGradation g = sample(0);
        std::vector<uint8_t> bgr(size_t(stride) * side, 0xAA);
        GradationRender::preview(g, side, block, bgr.data(), stride);
        ToolGradation ref = sample(0);
        ref.width = ref.height = side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Every pixel of a block shows the block's top left colour, so with block 4 pixel
                // (6, 9) takes its colour from (4, 8).
                const GradationRgb c = ref.colorAt(x - x % block, y - y % block);
                // Image row 0 is the last row in memory, and each pixel holds the high bytes of
                // blue, green and red in that order.
                const uint8_t* px = bgr.data() + size_t(side - 1 - y) * stride + x * 3;
                ASSERT_EQ(px[0], c.blue >> 8) << block << " " << x << "," << y;
                ASSERT_EQ(px[1], c.green >> 8);
                ASSERT_EQ(px[2], c.red >> 8);
            }
        // The row padding is not touched.
        EXPECT_EQ(bgr[size_t(stride) - 1], 0xAA);
    }
}

TEST(GradationRender, LayerIsTheSameAtEveryThreadCount)
{
    // hardware_concurrency may return 0 when the count is unknown, so at least two workers are
    // asked for.
    const int cores = int(std::max(2u, std::thread::hardware_concurrency()));
    for (int type = 0; type <= 10; ++type) {
        std::vector<Layer> results;
        for (int workers : {1, 2, cores}) {
            setWorkerCount(workers);
            auto layer = GradationRender::render(sample(type), 150, 70, nullptr, nullptr);
            ASSERT_TRUE(layer);
            results.push_back(readBack(*layer));
        }
        // Put back before comparing, so that the last count tried does not carry over into other
        // tests.
        setWorkerCount(0);
        EXPECT_EQ(results[0].samples, results[1].samples) << type;
        EXPECT_EQ(results[0].samples, results[2].samples) << type;
    }
}

TEST(GradationRender, LayerHoldsWhatARunPerRowWouldStore)
{
    // 150 rows: two whole tile rows and a part, columns likewise.
    const ToolGradation g = sample(8);
    auto layer = GradationRender::render(g, 150, 90, nullptr, nullptr);
    ASSERT_TRUE(layer);
    std::unique_ptr<FBitmapRGB> plain(FBitmapRGB::create(150, 150, true, false, 8));
    ToolGradation model = g;
    // The layer is a square with the longer document side, so the row model needs 150 for the
    // height too, not 90.
    model.width = model.height = 150;
    std::vector<uint16_t> r(150), gr(150), b(150), opaque(150, 0xFFFF);
    for (int y = 0; y < 150; ++y) {
        GradationRender::rows(model, y, 1, r.data(), gr.data(), b.data());
        const uint16_t* rows[3] = {r.data(), gr.data(), b.data()};
        plain->putRunClipped(Point(0, y), 150, rows, false);
        plain->writeMaskRun(Point(0, y), 150, opaque.data(), false);
    }
    GeneratorLayer* got = layer.get();
    const Layer fast = readBack(*got);
    // The expected samples are read back from the bitmap and not kept from the row buffers, so
    // whatever storage does to a value affects both sides. The order of the runs must match
    // readBack.
    std::vector<uint16_t> slow;
    std::vector<uint16_t> pr(150), pg(150), pb(150), pm(150);
    for (int y = 0; y < 150; ++y) {
        uint16_t* rows[3] = {pr.data(), pg.data(), pb.data()};
        plain->getRunClipped(Point(0, y), 150, rows);
        plain->readMaskRun(Point(0, y), 150, pm.data());
        for (auto* v : {&pr, &pg, &pb, &pm})
            slow.insert(slow.end(), v->begin(), v->end());
    }
    EXPECT_EQ(fast.samples, slow);
}

// The offset is half of the document size minus the side. For 300 by 500 that is (300 - 500) / 2 =
// -100 across and 0 down. For 301 by 200 the half of -101 is cut towards zero to -50.
TEST(GradationRender, SquareIsCentredOnWideAndTallDocumentsAndOpaque)
{
    struct Case {
        int w, h, side, ox, oy;
    };
    for (const Case& c : {Case{600, 400, 600, 0, -100}, Case{300, 500, 500, -100, 0}, Case{640, 480, 640, 0, -80},
                          Case{301, 200, 301, 0, -50}, Case{64, 64, 64, 0, 0}}) {
        int rows = 0;
        // The last callback is counted to show that it runs once for each row of the square, not
        // of the document.
        auto layer = GradationRender::render(sample(6), c.w, c.h, nullptr, [&] { ++rows; });
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->side(), c.side);
        EXPECT_EQ(layer->node()->width, c.side);
        EXPECT_EQ(layer->node()->offset, Point(c.ox, c.oy)) << c.w << "x" << c.h;
        EXPECT_EQ(rows, c.side);
        std::vector<uint16_t> m(size_t(c.side));
        layer->node()->readMaskRun(Point(0, c.side - 1), c.side, m.data());
        for (uint16_t v : m)
            ASSERT_NE(v, 0);
    }
}

// The size limit is inclusive, and an empty document is refused as well.
TEST(GradationRender, OversizedSquaresAndCancelledRendersGiveNothing)
{
    EXPECT_FALSE(GradationRender::render(sample(0), 30001, 10, nullptr, nullptr));
    EXPECT_FALSE(GradationRender::render(sample(0), 0, 0, nullptr, nullptr));
    EXPECT_TRUE(GeneratorLayer::sideAllowed(GeneratorLayer::kMaxSide));
    int polls = 0;
    // The first poll lets the render go on and the second cancels it. A count of exactly 2 shows
    // that nothing polls again after the cancel.
    auto cancelled = GradationRender::render(sample(0), 200, 200, [&] { return ++polls > 1; }, nullptr);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(polls, 2);
}

} // namespace
} // namespace QV
