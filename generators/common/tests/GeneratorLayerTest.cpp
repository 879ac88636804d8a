/*
 * Checks which bitmaps a generator may draw into, and how the side of its square output, its
 * offset on the document and its limits are worked out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapGroup.h"
#include "generators/common/GeneratorLayer.h"

namespace QV {
namespace {

TEST(GeneratorTarget, OnlyListedRgbLayersAreAccepted)
{
    std::unique_ptr<FBitmapRGB> rgb(FBitmapRGB::create(8, 8, true, false, 8));
    std::unique_ptr<FBitmap> grey(FBitmap::createNBit(8, 8, 1, 8, nullptr));
    std::unique_ptr<FBitmapGroup> group(new FBitmapGroup(8, 8, 1));
    ASSERT_TRUE(rgb && grey && rgb->mask);
    EXPECT_TRUE(GeneratorLayer::targetAccepted(rgb.get()));
    EXPECT_FALSE(GeneratorLayer::targetAccepted(nullptr));
    EXPECT_FALSE(GeneratorLayer::targetAccepted(grey.get()));
    EXPECT_FALSE(GeneratorLayer::targetAccepted(group.get()));
    EXPECT_FALSE(GeneratorLayer::targetAccepted(rgb->mask));
    // The same layer was accepted above, so this flag alone makes the difference.
    rgb->listed = 0;
    EXPECT_FALSE(GeneratorLayer::targetAccepted(rgb.get()));
}

TEST(GeneratorSquare, SideOffsetAndLimits)
{
    struct Case {
        int w, h, side, ox, oy;
    };
    // The side is the longer one of the document. The odd case 200 x 301 shows the rounding: (200
    // - 301) / 2 truncates to -50, not -51.
    for (const Case& c : {Case{640, 480, 640, 0, -80}, Case{300, 200, 300, 0, -50}, Case{200, 301, 301, -50, 0},
                          Case{1, 1, 1, 0, 0}, Case{10000, 100, 10000, 0, -4950}}) {
        const int side = GeneratorLayer::squareSide(c.w, c.h);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(GeneratorLayer::centringOffset(c.w, c.h, side), Point(c.ox, c.oy)) << c.w << "x" << c.h;
    }
    for (int side : {0, -1, 30001, 1 << 30})
        EXPECT_FALSE(GeneratorLayer::sideAllowed(side)) << side;
    for (int side : {1, 30000})
        EXPECT_TRUE(GeneratorLayer::sideAllowed(side)) << side;
    // One above the largest allowed side, so create must return nothing.
    EXPECT_FALSE(GeneratorLayer::create(30001));
}

} // namespace
} // namespace QV
