#include "ui/palettes/CaptionBitmap.h"

#include "engine/bitmap/FBitmapMLT.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QV::Color16 from8(int r, int g, int b) { return QV::Color16{uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), 0xFFFF}; }

// The 8-bit value of channel c at (x, y).
int at(QV::FBitmapRGB& image, int c, int x, int y) { return image.channel(c)->pixelAt(QV::Point(x, y)) >> 8; }

int component(const QV::Color16& colour, int c) { return (c == 0 ? colour.r : c == 1 ? colour.g : colour.b) >> 8; }

struct CaptionCase {
    QV::Color16 caption, gradient;
    int width, height;
};

class CaptionBitmapTest : public testing::TestWithParam<CaptionCase> {};

// From the caption colour at the left to the gradient colour at the right,
// every row alike, each component moving one way only, the colour halfway
// between the ends in the middle (the ramp's profile is symmetric). A pixel
// averages the ramp entries it covers, so the end pixels of a narrow image
// stay off the end colours by up to the change across one pixel.
TEST_P(CaptionBitmapTest, RunsFromTheCaptionColourToTheGradientColour)
{
    const CaptionCase& k = GetParam();
    std::unique_ptr<QV::FBitmapRGB> image(buildCaptionBitmap(k.caption, k.gradient, k.width, k.height));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, k.width);
    EXPECT_EQ(image->height, k.height);
    ASSERT_EQ(image->channelCount(), 3);
    for (int c = 0; c < 3; ++c) {
        const int left = component(k.caption, c), right = component(k.gradient, c);
        const int pixel = (std::abs(right - left) + k.width - 1) / k.width + 1;
        EXPECT_NEAR(at(*image, c, 0, 0), left, pixel) << "channel " << c;
        EXPECT_NEAR(at(*image, c, k.width - 1, 0), right, pixel) << "channel " << c;
        EXPECT_NEAR(at(*image, c, k.width / 2, 0), (left + right) / 2, pixel + 1) << "channel " << c;
        const int step = right >= left ? 1 : -1;
        for (int x = 1; x < k.width; ++x)
            ASSERT_GE((at(*image, c, x, 0) - at(*image, c, x - 1, 0)) * step, 0) << "channel " << c << " at " << x;
        for (int y : {k.height / 2, k.height - 1})
            for (int x : {0, k.width / 3, k.width - 1})
                ASSERT_EQ(at(*image, c, x, y), at(*image, c, x, 0)) << "channel " << c << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, CaptionBitmapTest,
                         testing::Values(CaptionCase{from8(10, 36, 106), from8(166, 202, 240), 270, 562},
                                         CaptionCase{from8(128, 128, 128), from8(192, 192, 192), 270, 16},
                                         CaptionCase{from8(255, 255, 255), from8(0, 0, 0), 64, 3},
                                         CaptionCase{from8(0, 0, 0), from8(255, 0, 255), 16, 1},
                                         CaptionCase{from8(40, 80, 120), from8(40, 80, 120), 100, 8}));

TEST(CaptionBitmap, EmptySizesGiveNoImage)
{
    const QV::Color16 a = from8(1, 2, 3), b = from8(4, 5, 6);
    for (auto [w, h] : {std::pair{0, 16}, std::pair{270, 0}, std::pair{-5, 16}, std::pair{270, -1}})
        EXPECT_EQ(buildCaptionBitmap(a, b, w, h), nullptr) << w << " x " << h;
}

} // namespace
