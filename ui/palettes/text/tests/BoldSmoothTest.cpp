/*
 * Holds boldSmooth to the plain reference on small fixed images and seeded random ones. The
 * parameterised test runs both on copies of one image and compares the results, then checks the
 * limits and the row padding separately; the last test follows a single dot.
 */
#include "ui/palettes/text/BoldSmooth.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/palettes/text/tests/BoldSmoothReference.h"

namespace bold_smooth_test {

struct SmoothCase {
    const char* name;
    int w, h, stride;
    std::vector<uint8_t> image;
};

class BoldSmoothCases : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(BoldSmoothCases, MatchesTheRule)
{
    const SmoothCase& c = GetParam();
    std::vector<uint8_t> ours = c.image, ref = c.image;
    ASSERT_TRUE(boldSmooth(ours.data(), c.w, c.h, c.stride));
    boldSmoothReference(ref.data(), c.w, c.h, c.stride);
    // Compares whole buffers, so a stray write into the padding fails here as well.
    EXPECT_EQ(ours, ref);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const size_t i = size_t(y) * c.stride + x;
            // The minimum allows for input above 64, which smoothing brings down to the cap.
            EXPECT_GE(ours[i], std::min<uint8_t>(c.image[i], 64)) << x << "," << y;
            EXPECT_LE(ours[i], 64);
            if (c.image[i] == 64) {
                EXPECT_EQ(ours[i], 64);
            }
        }
    // Padding past the width is not touched.
    for (int y = 0; y < c.h; ++y)
        for (int x = c.w; x < c.stride; ++x)
            EXPECT_EQ(ours[size_t(y) * c.stride + x], c.image[size_t(y) * c.stride + x]);
}

// Padding bytes are random too. The fixed seed gives the same image on each run.
std::vector<uint8_t> randomImage(int stride, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size_t(stride) * h);
    for (auto& b : v)
        b = (rng() % 3 == 0) ? 64 : 0;
    return v;
}

// In OverLimitCapped the clamped rows make the right pixel sum 3 x 80 = 240, so the first pass
// gives it 240 / 7 = 34.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoldSmoothCases,
    ::testing::Values(SmoothCase{"OnePixel", 1, 1, 4, {64, 9, 9, 9}},
                      // A lone dot in a corner: the clamped edge counts it four times.
                      SmoothCase{"CornerDot", 3, 3, 4, {64, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 7}},
                      SmoothCase{"Column", 2, 4, 4, {0, 64, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0}},
                      SmoothCase{"OverLimitCapped", 2, 1, 4, {80, 0, 0, 0}},
                      SmoothCase{"Random", 37, 23, 40, randomImage(40, 23, 5)},
                      SmoothCase{"RandomNarrow", 1, 19, 4, randomImage(4, 19, 6)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoldSmooth, CornerDotSpreads)
{
    // Sum around (1, 0) in the first pass: 64 counted twice (clamped row) = 128, / 7 = 18.
    std::vector<uint8_t> img = {64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(boldSmooth(img.data(), 3, 3, 4));
    EXPECT_EQ(img[0], 64);
    EXPECT_GT(img[1], 0);
    // The centre touches the dot once: 64 / 7 = 9 after the first pass.
    EXPECT_GT(img[4], 0);
}

} // namespace bold_smooth_test
