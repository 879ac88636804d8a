/*
 * Checks the histogram function against counts made pixel by pixel and against small layers whose
 * bins are known beforehand. The tests build a Layer, turn it into an FBitmap node and pass it
 * through run, which gathers the bins, the table and pixel counts and the return value in one
 * Counts. Table 0 holds luminance and further tables of 256 bins hold the channels. A pixel counts
 * when its alpha and the value of each given selection are nonzero, however small its coverage.
 * The last test stops the work through a progress object that throws.
 */
#include "engine/geometry/tone/Histogram.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "../flood/FloodLayer.h"
#include "engine/tiles/Err.h"

namespace QV {
namespace {

using floodtest::Layer;

struct Counts {
    std::vector<int32_t> bins;
    int tables = 0, pixels = 0;
    bool result = false;
};

Counts run(FBitmap& node, bool perChannel, const Array<FBitmap*>* sel, FBitmap::Progress* progress = nullptr)
{
    // The buffer has room for eight tables and starts at -7, a count no bin can have, so a bin
    // that histogram leaves unwritten shows up in the comparison. Afterwards it is cut to the
    // reported number of tables.
    Counts c;
    c.bins.assign(256 * 8, -7);
    c.result = histogram(node, c.bins.data(), c.tables, c.pixels, perChannel, sel, progress);
    c.bins.resize(static_cast<size_t>(256 * c.tables));
    return c;
}

// Selection values are 0 or at least 0x8000, so whether a product is 0
// does not depend on how it rounds.
std::vector<uint16_t> blobs(std::mt19937& rng, int w, int h)
{
    std::vector<uint16_t> v(static_cast<size_t>(w * h), 0);
    std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1), r(5, 45), val(0x8000, 0xFFFF);
    for (int k = 0; k < 5; ++k) {
        const int cx = px(rng), cy = py(rng), rad = r(rng);
        const uint16_t s = static_cast<uint16_t>(val(rng));
        // Blocks are clipped to the plane and a later block overwrites an earlier one, so
        // overlapping values do not add up and cannot overflow.
        for (int y = std::max(0, cy - rad); y < std::min(h, cy + rad); ++y)
            for (int x = std::max(0, cx - rad); x < std::min(w, cx + rad); ++x)
                v[static_cast<size_t>(y * w + x)] = s;
    }
    return v;
}

std::unique_ptr<FBitmap> planeNode(const std::vector<uint16_t>& v, int w, int h)
{
    Layer L(w, h, 1, false);
    L.ch[0] = v;
    return L.node();
}

TEST(Histogram, MatchesReference)
{
    std::mt19937 rng(3135);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    for (int channels : {1, 3})
        for (bool withMask : {false, true})
            for (int selections : {0, 1, 2})
                for (bool perChannel : {false, true}) {
                    SCOPED_TRACE(testing::Message() << channels << withMask << selections << perChannel);
                    const int w = 150, h = 110;
                    Layer L(w, h, channels, withMask);
                    // About three sixteenths of the values are forced to 0x4242, which makes bin
                    // 0x42 much fuller than its neighbours.
                    for (auto& c : L.ch)
                        for (auto& v : c)
                            v = static_cast<uint16_t>(any(rng) < 0x3000 ? 0x4242 : any(rng));
                    if (withMask)
                        L.mask = blobs(rng, w, h);
                    auto node = L.node();
                    std::vector<std::unique_ptr<FBitmap>> selNodes;
                    std::vector<std::vector<uint16_t>> selValues;
                    Array<FBitmap*> list;
                    // Saved selections larger than the layer.
                    for (int s = 0; s < selections; ++s) {
                        selValues.push_back(blobs(rng, w + 40, h + 30));
                        selNodes.push_back(planeNode(selValues.back(), w + 40, h + 30));
                        list.add(selNodes.back().get());
                    }
                    std::vector<int32_t> want(static_cast<size_t>(256 * (1 + (perChannel ? channels : 0))), 0);
                    if (channels == 1 && perChannel)
                        want.resize(256 * (1 + node->channelCount()));
                    int pixels = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            bool on = L.alpha(x, y) != 0;
                            // The selection shares the layer's top left corner but has its own row
                            // length, w + 40. Indexing it with w would read the wrong pixel from
                            // row 1 on.
                            for (const auto& s : selValues)
                                on = on && s[static_cast<size_t>(y * (w + 40) + x)] != 0;
                            if (!on)
                                continue;
                            ++pixels;
                            const size_t i = L.at(x, y);
                            // The weights add up to 256, so the shift by 8 brings the sum back to
                            // 16 bits: white gives 65535 again. The next shift by 8 picks one of
                            // 256 bins.
                            const uint32_t lum = channels == 1 ? L.ch[0][i]
                                                               : (76u * L.ch[0][i] + 151u * L.ch[1][i] + 29u * L.ch[2][i]) >> 8;
                            ++want[lum >> 8];
                            if (perChannel)
                                for (size_t c = 0; c + 1 < want.size() / 256; ++c)
                                    ++want[256 * (c + 1) + (L.ch[c][i] >> 8)];
                        }
                    const Counts got = run(*node, perChannel, selections ? &list : nullptr);
                    EXPECT_EQ(got.tables, static_cast<int>(want.size() / 256));
                    EXPECT_EQ(got.pixels, pixels);
                    EXPECT_EQ(got.result, pixels != 0);
                    EXPECT_EQ(got.bins, want);
                }
}

TEST(Histogram, PlainLayers)
{
    Layer grey(100, 70, 1, false);
    std::fill(grey.ch[0].begin(), grey.ch[0].end(), 0x8000);
    auto g = grey.node();
    Counts c = run(*g, false, nullptr);
    EXPECT_TRUE(c.result);
    EXPECT_EQ(c.bins[128], 7000);
    EXPECT_EQ(c.pixels, 7000);

    Layer red(30, 20, 3, true);
    std::fill(red.ch[0].begin(), red.ch[0].end(), 0xFFFF);
    std::fill(red.mask.begin(), red.mask.end(), 0x8000);   // half transparent: still counted
    auto r = red.node();
    c = run(*r, true, nullptr);
    EXPECT_EQ(c.tables, 4);
    // 76 * 65535 >> 8 is 19455, and 19455 >> 8 is 75, the bin checked again as a plain number
    // below.
    EXPECT_EQ(c.bins[(76u * 0xFFFF >> 8) >> 8], 600);
    EXPECT_EQ(c.bins[75], 600);
    EXPECT_EQ(c.bins[256 + 255], 600);
    EXPECT_EQ(c.bins[512 + 0], 600);

    // An empty selection: false, nothing counted.
    auto none = planeNode(std::vector<uint16_t>(30 * 20, 0), 30, 20);
    Array<FBitmap*> list;
    list.add(none.get());
    c = run(*r, true, &list);
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.pixels, 0);
    // With nothing counted the four tables are still reported and zeroed, which replaces the -7
    // filling.
    EXPECT_EQ(c.bins, std::vector<int32_t>(256 * 4, 0));
}

struct CancelAt : FBitmap::Progress {
    int steps = 0, stopAt = 0;
    void advance(int) override
    {
        // The count is raised before the comparison, so stopAt = 2 throws in the second call.
        if (++steps == stopAt)
            throw Err(ErrStopped);
    }
};

TEST(Histogram, CancelKeepsWhatWasCounted)
{
    Layer grey(200, 64, 1, false);
    std::fill(grey.ch[0].begin(), grey.ch[0].end(), 0x1000);
    auto g = grey.node();
    CancelAt stop;
    stop.stopAt = 2;
    const Counts c = run(*g, false, nullptr, &stop);
    EXPECT_FALSE(c.result);
    // Of 12800 pixels 8192 are counted, including the portion whose advance call threw. The
    // exception does not leave histogram: run still returns, with result false.
    EXPECT_EQ(c.bins[0x10], 2 * 4096);
}

} // namespace
} // namespace QV
