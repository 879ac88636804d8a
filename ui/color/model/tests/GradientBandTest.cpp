/*
 * Checks the gradient band from which a colour can be picked. buildBand makes a bitmap from two
 * colours and a kind, and pickBand reads one pixel back as a 16-bit colour. The tests compare the
 * picked ends and middle with the colours put in, and check that bad sizes, colours and positions
 * are refused.
 */
#include "ui/color/model/GradientBand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/bitmap/FBitmap.h"

namespace tvcolor {
namespace {

// Multiplying by 257 repeats the 8-bit level in both bytes, so 255 becomes 65535 and high() gets
// the exact level back.
QV::ChannelValues rgb8(int r, int g, int b)
{
    return QV::ChannelValues(QV::Color16(static_cast<uint16_t>(r * 257), static_cast<uint16_t>(g * 257),
                                         static_cast<uint16_t>(b * 257), 0xFFFF));
}

int high(uint16_t v) { return v >> 8; }

TEST(GradientBand, LeftIsTheDrawingColourRightTheBackground)
{
    struct Case {
        int dr, dg, db, br, bg, bb;
    };
    const Case colours[] = {{0, 0, 0, 255, 255, 255}, {255, 0, 0, 0, 0, 255}, {30, 200, 90, 250, 10, 140}};
    for (int entry = 0; entry < 6; ++entry)
        for (const Case& c : colours) {
            std::unique_ptr<QV::FBitmap> band(
                buildBand(rgb8(c.br, c.bg, c.bb), rgb8(c.dr, c.dg, c.db), bandKindOfEntry(entry), 256, 41));
            ASSERT_NE(band, nullptr);
            // An end pixel averages the ramp entries it covers; along the
            // hue circle those move further per pixel than in RGB.
            const int tolerance = bandKindOfEntry(entry) == 0 ? 1 : 3;
            // The top and bottom rows of the 41 are both tried, since the colour should depend on
            // x alone.
            for (int y : {0, 40}) {
                QV::Color16 left, right;
                ASSERT_TRUE(pickBand(band.get(), 0, y, left));
                ASSERT_TRUE(pickBand(band.get(), 255, y, right));
                EXPECT_LE(std::abs(high(left.r) - c.dr), tolerance) << entry;
                EXPECT_LE(std::abs(high(left.g) - c.dg), tolerance) << entry;
                EXPECT_LE(std::abs(high(left.b) - c.db), tolerance) << entry;
                EXPECT_LE(std::abs(high(right.r) - c.br), tolerance) << entry;
                EXPECT_LE(std::abs(high(right.g) - c.bg), tolerance) << entry;
                EXPECT_LE(std::abs(high(right.b) - c.bb), tolerance) << entry;
                EXPECT_EQ(left.a, 0xFFFF);
                // 8-bit channels: each sample is a level repeated.
                EXPECT_EQ(left.r >> 8, left.r & 0xFF);
            }
        }
}

TEST(GradientBand, MiddleOfBlackToWhiteIsGrey)
{
    std::unique_ptr<QV::FBitmap> band(buildBand(rgb8(255, 255, 255), rgb8(0, 0, 0), 0, 256, 41));
    QV::Color16 mid;
    ASSERT_TRUE(pickBand(band.get(), 128, 20, mid));
    // Pixel 128 of 256 lies just right of the middle, at about level 128; 3 levels either way are
    // allowed for averaging and rounding.
    EXPECT_NEAR(high(mid.r), 128, 3);
    EXPECT_EQ(mid.r, mid.g);
}

TEST(GradientBand, HueDirectionsDiffer)
{
    // From red to blue the hue circle can be followed through green or through magenta, so entries
    // 1 and 2 must give different colours halfway along.
    std::unique_ptr<QV::FBitmap> one(buildBand(rgb8(0, 0, 255), rgb8(255, 0, 0), bandKindOfEntry(1), 256, 4));
    std::unique_ptr<QV::FBitmap> two(buildBand(rgb8(0, 0, 255), rgb8(255, 0, 0), bandKindOfEntry(2), 256, 4));
    QV::Color16 a, b;
    ASSERT_TRUE(pickBand(one.get(), 128, 0, a));
    ASSERT_TRUE(pickBand(two.get(), 128, 0, b));
    EXPECT_NE(a, b);
}

TEST(GradientBand, KindsAndRefusals)
{
    // Entry 6 lies past the last one used above and, like -1, falls back to kind 0.
    const int kinds[] = {0, 3, 4, 1, 2, 0, 0};
    for (int entry = 0; entry < 7; ++entry)
        EXPECT_EQ(bandKindOfEntry(entry), kinds[entry]);
    EXPECT_EQ(bandKindOfEntry(-1), 0);
    EXPECT_EQ(buildBand(rgb8(0, 0, 0), rgb8(1, 1, 1), 0, 0, 41), nullptr);
    // An end with two values does not match one with three, so no band can be built.
    QV::ChannelValues two;
    two.add(1);
    two.add(2);
    EXPECT_EQ(buildBand(two, rgb8(1, 1, 1), 0, 10, 10), nullptr);
    std::unique_ptr<QV::FBitmap> band(buildBand(rgb8(0, 0, 0), rgb8(1, 1, 1), 0, 10, 5));
    // The starting colour is unlike anything in the band, which shows at the end that failed picks
    // leave it alone. The band is 10 x 5, so x = 10 and y = 5 are the first positions outside it.
    QV::Color16 c(1, 2, 3, 4);
    EXPECT_FALSE(pickBand(band.get(), 10, 0, c));
    EXPECT_FALSE(pickBand(band.get(), -1, 0, c));
    EXPECT_FALSE(pickBand(band.get(), 0, 5, c));
    EXPECT_FALSE(pickBand(nullptr, 0, 0, c));
    EXPECT_EQ(c, QV::Color16(1, 2, 3, 4));
}

} // namespace
} // namespace tvcolor
