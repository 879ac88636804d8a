/*
 * Checks how a bitmap node is shrunk into a small icon: the layout worked out on construction, the
 * sampled colours, and how much work one update may do. A test builds a node, puts an Icon on it
 * and either reads the layout at once or lets image(), updateTiles() or imageAsTile() bring the
 * tiles up to date first. The pixel buffer holds red, green and blue as three planes one after
 * another, so in a 64 x 64 icon they start at 0, 4096 and 8192.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/host/CacheIcon.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Env.h"

namespace QV {
namespace {

using Icon = FBitmap::CacheIcon;

// Both sides are scaled by one factor and truncated, with at least one pixel left, and a 10 x 10
// node is not enlarged. The margin is halved, rounding down: 31 x 15 in 32 x 32 sits at ((32 - 31)
// / 2, (32 - 15) / 2) = (0, 8).
TEST(CacheIcon, LayoutScalesAndCentresThePicture)
{
    struct Case {
        int w, h, iw, ih;
        int sw, sh, ox, oy;
    } cases[] = {
        {640, 480, 64, 48, 64, 48, 0, 0},
        {100, 50, 32, 32, 31, 15, 0, 8},   // 0.32 in single precision is just below
        {10, 10, 64, 64, 10, 10, 27, 27},
        {5000, 1, 64, 64, 63, 1, 0, 31},   // 64 / 5000 rounded down likewise
    };
    for (const Case& c : cases) {
        std::unique_ptr<FBitmap> node(new FBitmap8Bit(c.w, c.h, 1));
        Icon icon(node.get(), c.iw, c.ih);
        EXPECT_EQ(c.sw, icon.scaledWidth()) << c.w << "x" << c.h;
        EXPECT_EQ(c.sh, icon.scaledHeight()) << c.w << "x" << c.h;
        EXPECT_EQ(Point(c.ox, c.oy), icon.offset()) << c.w << "x" << c.h;
        EXPECT_TRUE(icon.changed());
    }
    // Destination column 10 of the 640-wide node samples source column 100:
    // tile 1, x 36.
    std::unique_ptr<FBitmap> node(new FBitmap8Bit(640, 480, 1));
    Icon icon(node.get(), 64, 48);
    bool found = false;
    for (const auto& [x, d] : icon.columnList(1))
        if (d == 10) {
            EXPECT_EQ(36, x);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST(CacheIcon, PointSamplesOverWhiteAndLeavesTheMarginGrey)
{
    std::unique_ptr<FBitmap> node(FBitmapRGB::create(100, 50, true, false, 8));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            // The ramp ends at 99 * 600 = 59400, which still fits 16 bits, so no column wraps.
            node->channel(0)->setValueAt(Point(x, y), static_cast<uint16_t>(x * 600), false);
            node->mask->setValueAt(Point(x, y), x < 50 ? 0xFFFF : 0, false);
        }
    Icon icon(node.get(), 32, 32);
    int w = 0, h = 0;
    const uint8_t* px = icon.image(w, h, 1000);
    EXPECT_FALSE(icon.changed());
    ASSERT_EQ(32, w);
    const int plane = 32 * 32;
    // Rows 0 ... 7 and column 31 stay mid-grey.
    EXPECT_EQ(128, px[3 * 32 + 5]);
    EXPECT_EQ(128, px[10 * 32 + 31]);
    EXPECT_EQ(128, px[23 * 32 + 5]);
    // Column 3 samples source column trunc(3 * 100 / 31) = 9, opaque.
    EXPECT_EQ((9 * 600) >> 8, px[8 * 32 + 3]);
    EXPECT_EQ(0, px[plane + 8 * 32 + 3]);
    // Transparent columns show the white background.
    EXPECT_EQ(255, px[8 * 32 + 25]);
    // Column 25 samples source column trunc(25 * 100 / 31) = 80, beyond the opaque half.
    EXPECT_EQ(255, px[2 * plane + 8 * 32 + 25]);
}

TEST(CacheIcon, ChannelsAreTintedAndPlanesWithoutParentGrey)
{
    std::unique_ptr<FBitmap> layer(FBitmapRGB::create(20, 20, false, false, 8));
    layer->channel(0)->fill(ChannelValues(ChannelValues::OneValue{}, 0x8000), false);
    Icon red(layer->channel(0), 64, 64);
    int w, h;
    const uint8_t* px = red.image(w, h, 1000);
    const Point o = red.offset();
    // The first pixel of the picture: 20 x 20 centred in 64 x 64 starts at (22, 22), index 22 * 64
    // + 22 = 1430.
    const int at = o.y * 64 + o.x;
    EXPECT_EQ(0x80, px[at]);
    EXPECT_EQ(0, px[4096 + at]);
    EXPECT_EQ(0, px[8192 + at]);

    std::unique_ptr<FBitmap> mask(new FBitmap8Bit(20, 20, 1));
    mask->fill(ChannelValues(ChannelValues::OneValue{}, 0x4000), false);
    Icon grey(mask.get(), 64, 64);
    px = grey.image(w, h, 1000);
    EXPECT_EQ(0x40, px[at]);
    EXPECT_EQ(0x40, px[4096 + at]);
    EXPECT_EQ(0x40, px[8192 + at]);
}

class StepClock : public QVGlobal::Env {
public:
    int now = 0;
    int clock() override
    {
        // Time moves only when it is read, so the number of tiles per call does not depend on the
        // machine's speed.
        now += 10;
        return now;
    }
};

TEST(CacheIcon, UpdatesStayWithinTheirBudget)
{
    StepClock host;
    QVGlobal::install(&host);
    std::unique_ptr<FBitmap> node(new FBitmap8Bit(64 * 4, 64 * 4, 1));
    Icon icon(node.get(), 64, 64);
    EXPECT_EQ(0, icon.updateTiles(0));
    EXPECT_EQ(0, icon.updateTiles(-5));
    // Each reading advances 10 ms: a budget of 25 handles two tiles.
    int total = 0, calls = 0;
    // The node has 4 x 4 tiles; eight calls take two each and the ninth returns 0, which ends the
    // loop.
    while (int n = icon.updateTiles(25)) {
        EXPECT_EQ(2, n);
        total += n;
        ++calls;
    }
    EXPECT_EQ(16, total);
    EXPECT_EQ(8, calls);
    // The node must know the icon before invalidateTile() can mark a tile in it.
    node->addCache(&icon, false);
    node->invalidateTile(Point(0, 0), true);
    EXPECT_EQ(1, icon.updateTiles(1000));
    node->removeCache(&icon, false, false);
    // The clock is a local, so it is uninstalled before it goes out of scope.
    QVGlobal::install(nullptr);
}

TEST(CacheIcon, ImageAsTileOnlyForSixtyFourSquareIcons)
{
    std::unique_ptr<FBitmap> node(new FBitmap8Bit(30, 30, 1));
    node->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    PixBlk16 r(7), g(7), b(7);
    Icon small(node.get(), 32, 32);
    EXPECT_EQ(0, small.imageAsTile(r, g, b, 1000));
    EXPECT_TRUE(r.isUniform());
    EXPECT_EQ(7, r.fill);
    Icon icon(node.get(), 64, 64);
    EXPECT_EQ(1, icon.imageAsTile(r, g, b, 1000));
    ASSERT_TRUE(r.data());
    EXPECT_EQ(128 * 257, r.data()[0]);
    // The 30 x 30 picture starts at (64 - 30) / 2 = 17 in both directions; index 0 above is still
    // margin.
    EXPECT_EQ(0xFFFF, r.data()[17 * 64 + 17]);
}

} // namespace
} // namespace QV
