/*
 * Checks integer HSV to RGB conversion, its inverse, and the wrapping and clamping helpers. The
 * table cases compare the 16-bit conversion with hsvReference, which works in double precision and
 * accepts any int input, so hues outside the circle and percentages outside 0 to 100 can be listed
 * directly. The remaining tests demand exact results, where a tolerance of one unit would hide a
 * wrong primary or a rounding change.
 */
#include "engine/tiles/colour/HsvColor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace QV {
namespace {

// The six-sector rule written out in double precision as a reference.
void hsvReference(int h, int s, int v, int out[3])
{
    double hue = h;
    while (hue < 0)
        hue += 360;
    while (hue >= 360)
        hue -= 360;
    const double sat = s < 0 ? 0 : s > 100 ? 100 : s;
    const double val = v < 0 ? 0 : v > 100 ? 100 : v;
    const double f = hue / 60, M = 65535;
    double c[3];
    // Wrapping leaves f in [0, 6), so truncation gives sectors 0 to 5 and default is sector 5. Hue
    // -30 becomes 330 and f = 5.5, giving (M, 0, M / 2).
    switch (static_cast<int>(f)) {
    case 0: c[0] = M; c[1] = f * M; c[2] = 0; break;
    case 1: c[0] = (2 - f) * M; c[1] = M; c[2] = 0; break;
    case 2: c[0] = 0; c[1] = M; c[2] = (f - 2) * M; break;
    case 3: c[0] = 0; c[1] = (4 - f) * M; c[2] = M; break;
    case 4: c[0] = (f - 4) * M; c[1] = 0; c[2] = M; break;
    default: c[0] = M; c[1] = 0; c[2] = (6 - f) * M; break;
    }
    // Saturation pulls each channel towards M, then value scales the result, and 0.5 rounds to
    // nearest. For (-30, 50, 80) this gives 52428, 26214, 39321.
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<int>((c[k] + (M - c[k]) * (1 - sat / 100)) * val / 100 + 0.5);
}

struct HsvTableCase {
    int h, s, v;
};

class HsvToRgbTable : public ::testing::TestWithParam<HsvTableCase> {};

TEST_P(HsvToRgbTable, FollowsTheSectorRule)
{
    const HsvTableCase c = GetParam();
    uint16_t r, g, b;
    hsvToRgb16(c.h, c.s, c.v, &r, &g, &b);
    int want[3];
    hsvReference(c.h, c.s, c.v, want);
    // Single against double precision: one unit.
    EXPECT_NEAR(r, want[0], 1);
    EXPECT_NEAR(g, want[1], 1);
    EXPECT_NEAR(b, want[2], 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HsvToRgbTable,
                         ::testing::Values(HsvTableCase{0, 100, 100}, HsvTableCase{120, 100, 100}, HsvTableCase{240, 100, 100},
                                           HsvTableCase{-30, 50, 80}, HsvTableCase{330, 50, 80}, HsvTableCase{725, 40, 90},
                                           HsvTableCase{359, 100, 100}, HsvTableCase{60, 150, 100}, HsvTableCase{200, 0, 50},
                                           HsvTableCase{45, -5, 120}, HsvTableCase{300, 30, 0}));

TEST(HsvColorTest, PrimariesAndGreysExactly)
{
    uint16_t r, g, b;
    hsvToRgb16(0, 100, 100, &r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{65535, 0, 0}));
    // Two library results are compared here without the reference, so an equivalent hue, and below
    // it an excess saturation, must give identical bits.
    hsvToRgb16(-30, 50, 80, &r, &g, &b);
    uint16_t r2, g2, b2;
    hsvToRgb16(330, 50, 80, &r2, &g2, &b2);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{r2, g2, b2}));
    hsvToRgb16(60, 150, 100, &r, &g, &b);
    hsvToRgb16(60, 100, 100, &r2, &g2, &b2);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{r2, g2, b2}));
    uint8_t r8, g8, b8;
    hsvToRgb8(240, 100, 100, &r8, &g8, &b8);
    EXPECT_EQ((std::array<int, 3>{r8, g8, b8}), (std::array<int, 3>{0, 0, 255}));
    hsvToRgb8(0, 0, 100, &r8, &g8, &b8);
    EXPECT_EQ((std::array<int, 3>{r8, g8, b8}), (std::array<int, 3>{255, 255, 255}));
}

TEST(HsvColorTest, RgbToHsv)
{
    // Hue is cut down to a whole degree, not rounded: blue 32767 lies just above 330 and gives
    // 330, while 32768 gives about 329.9995 and so 329.
    struct {
        uint32_t r, g, b;
        int h, s, v;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},           {0, 0, 65535, 240, 100, 100}, {65535, 0, 0, 0, 100, 100},
        {0, 65535, 0, 120, 100, 100}, {32768, 32768, 32768, 0, 0, 50}, {65535, 0, 32767, 330, 100, 100}, {65535, 0, 32768, 329, 100, 100},
        {65535, 65535, 0, 60, 100, 100},   // a tie goes to red
    };
    for (const auto& c : cases) {
        int h, s, v;
        rgbToHsv16(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_EQ((std::array<int, 3>{h, s, v}), (std::array<int, 3>{c.h, c.s, c.v})) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(HsvColorTest, WrapAndClamp)
{
    EXPECT_EQ(HsvColor::wrapHue(-30.0f), 330.0f);
    EXPECT_EQ(HsvColor::wrapHue(360.0f), 0.0f);
    EXPECT_EQ(HsvColor::wrapHue(725.0f), 5.0f);
    EXPECT_EQ(HsvColor::wrapHue(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(HsvColor::wrapHue(std::numeric_limits<float>::infinity()), 0.0f);
    // Neighbouring floats near 1e30 lie far more than 360 apart, so repeated subtraction would
    // make no progress; just the range is checked.
    const float big = HsvColor::wrapHue(1e30f);
    EXPECT_GE(big, 0.0f);
    EXPECT_LT(big, 360.0f);
    EXPECT_EQ(HsvColor::clampSaturation(-1.0f), 0.0f);
    EXPECT_EQ(HsvColor::clampSaturation(150.0f), 100.0f);
    EXPECT_EQ(HsvColor::clampSaturation(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(HsvColor::clampValue(101.0f), 100.0f);
}

} // namespace
} // namespace QV
