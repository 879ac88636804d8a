/*
 * Checks FractalColour against a second calculation written out in this test. The helpers sector
 * and mix stand beside fromHsv and blend, and reference picks between them by colouring number as
 * at does. The first test compares the two over a grid of settings, while the others pin results
 * known without the reference: black for count 0, the ends of the blends and one-pixel images.
 * Results are compared exactly, so the order of the float operations matters on both sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "generators/fractal/FractalColour.h"

namespace QV {
namespace {

FractalColours colours()
{
    // The six channel values all differ, so a swapped channel or a swapped colour shows up as a
    // mismatch.
    FractalColours c;
    c.colour1[0] = 60000;
    c.colour1[1] = 1000;
    c.colour1[2] = 20000;
    c.colour2[0] = 3000;
    c.colour2[1] = 50000;
    c.colour2[2] = 40000;
    // Not the hue of colour 1, so the test would notice if the hue were worked out from the colour
    // instead of read from here.
    c.baseHue = 210.5f;
    return c;
}

uint16_t cut(float v) { return v <= 0 ? 0 : (v >= 65535 ? 65535 : static_cast<uint16_t>(v)); }

FractalRgb sector(float h, float s, float v, bool rounded = true)
{
    // Wraps by repeated turns instead of calling HsvColor, which keeps the expected value
    // independent of that helper.
    while (h < 0)
        h += 360;
    while (h >= 360)
        h -= 360;
    const float g = h / 60;
    const int k = std::min(5, static_cast<int>(g));
    float e[3] = {0, 0, 0};
    if (k == 0) { e[0] = 65535; e[1] = 65535 * g; }
    if (k == 1) { e[0] = 65535 * (2 - g); e[1] = 65535; }
    if (k == 2) { e[1] = 65535; e[2] = 65535 * (g - 2); }
    if (k == 3) { e[1] = 65535 * (4 - g); e[2] = 65535; }
    if (k == 4) { e[0] = 65535 * (g - 4); e[2] = 65535; }
    if (k == 5) { e[0] = 65535; e[2] = 65535 * (6 - g); }
    FractalRgb out;
    uint16_t* o[3] = {&out.red, &out.green, &out.blue};
    // Saturation and value count only in the rounded form; the other form cuts the sector
    // components as they are.
    for (int i = 0; i < 3; ++i)
        *o[i] = rounded ? cut((e[i] + (65535 - e[i]) * (1 - s / 100)) * (v / 100) + 0.5f) : cut(e[i]);
    return out;
}

FractalRgb mix(const uint16_t* a, const uint16_t* b, float u)
{
    return FractalRgb{cut((1 - u) * a[0] + u * b[0]), cut((1 - u) * a[1] + u * b[1]), cut((1 - u) * a[2] + u * b[2])};
}

// The colourings as written, one branch each.
FractalRgb reference(int colouring, int step, int max, int col, int row, int W, int H, int n)
{
    if (n == 0)
        return FractalRgb{};
    const FractalColours c = colours();
    // Must stay the same float expression as in at. A different grouping could change the last bit
    // and, after truncation, a channel.
    const float t = static_cast<float>(n * step) * 0.1f;
    const float fm = static_cast<float>(max);
    const int hw = W / 2, hh = H / 2;
    const float rad = 3.1415927f / 180.0f;
    const int m = std::max(W, H) / 2;
    static const uint16_t white[3] = {65535, 65535, 65535}, black[3] = {0, 0, 0};
    switch (colouring) {
    case 0: return sector(std::fmod(c.baseHue + t, 360.0f), 100, 100);
    case 1: {
        const int reach = int(std::sqrt(double(hw) * hw + double(hh) * hh));
        const int d = int(std::sqrt(double(hw - col) * (hw - col) + double(hh - row) * (hh - row)));
        // With reach 0 the division is skipped and full saturation used, which is the one-pixel
        // case.
        return sector(std::fmod(c.baseHue + t, 360.0f), reach ? float(100 - d * 100 / reach) : 100.0f, 100);
    }
    case 2: {
        float l = 2 * std::fmod(t, fm) / fm;
        if (l > 1)
            l = 2 - l;
        return mix(c.colour2, c.colour1, l);
    }
    case 3: return mix(c.colour2, c.colour1, std::fmod(t, fm) / fm);
    case 4: {
        const float a = std::fmod(t, fm) * 360 / fm;
        const int q = std::min(3, int(a / 90));
        const float u = (a - 90 * q) / 90;
        // Entry q holds the ends of quarter q, and each end is the start of the next, so the cycle
        // closes at white.
        const uint16_t* from[4] = {white, c.colour1, black, c.colour2};
        const uint16_t* to[4] = {c.colour1, black, c.colour2, white};
        return mix(from[q], to[q], u);
    }
    case 5: return sector(std::sin(t * 360 / fm * rad) * 360, 100, 100);
    case 6: return sector(std::sin(std::fmod(t * t * 360 / fm, 360.0f) * rad) * 360, 100, 100);
    case 7: {
        const float ring = m ? float(std::max(std::abs(hh - row), std::abs(hw - col))) * 360 / m : 0.0f;
        return sector(std::fmod(t + ring, 360.0f), 100, 100);
    }
    case 8: {
        const float fx = float(hw - col), fy = float(hh - row);
        const float ring = m ? std::sqrt(fx * fx + fy * fy) * 360 / m : 0.0f;
        return sector(std::fmod(t + ring, 360.0f), 100, 100);
    }
    // Stands for colouring 9, the last number the tests pass in.
    default: {
        float a = std::atan2(float(hh - row), float(hw - col)) / rad;
        if (a < 0)
            a += 360;
        return sector(std::fmod(t + a, 360.0f), 100, 100, false);
    }
    }
}

// The sizes cover a single pixel, an even square and an odd, wide image, where the half sizes are
// rounded down. With a maximum of 1, the counts 2 and 37 also lie beyond the maximum, so the
// repeating of the cycles is tested. The first mismatch ends the test, and its message names the
// settings and the pixel.
TEST(FractalColouring, EveryColouringMatchesItsFormula)
{
    for (int colouring = 0; colouring < FractalParams::kColouringCount; ++colouring)
        for (int step : {1, 50, 99})
            for (int max : {1, 100, 9999})
                for (auto [W, H] : {std::pair{1, 1}, std::pair{40, 40}, std::pair{41, 17}})
                    for (int n : {0, 1, 2, 37, max / 2, max - 1, max}) {
                        const FractalColour fc(colouring, step, max, colours());
                        // Steps of 3 and 5 thin out the pixels to keep the nested loops short;
                        // both start at 0, so the first corner is included.
                        for (int row = 0; row < H; row += 3)
                            for (int col = 0; col < W; col += 5)
                                ASSERT_EQ(fc.at(col, row, W, H, n), reference(colouring, step, max, col, row, W, H, n))
                                    << colouring << " step " << step << " max " << max << " n " << n << " at " << col
                                    << "," << row;
                    }
}

// Expected colours are written out by hand here, so an error shared by at and reference would
// still be caught at these points.
TEST(FractalColouring, ZeroCountIsBlackAndTheBlendsHitTheirEnds)
{
    const FractalColours c = colours();
    for (int colouring = 0; colouring < FractalParams::kColouringCount; ++colouring)
        EXPECT_EQ(FractalColour(colouring, 50, 100, c).at(3, 3, 9, 9, 0), FractalRgb{}) << colouring;
    // Step 10 makes t equal to the count, so with a maximum of 100 the count reads as a percentage
    // of the cycle.
    const FractalColour triangle(2, 10, 100, c);
    // Count 50 is the peak of the triangle, where the weight is 1. Count 100 wraps to 0 and so
    // gives colour 2 again.
    EXPECT_EQ(triangle.at(0, 0, 9, 9, 50), (FractalRgb{c.colour1[0], c.colour1[1], c.colour1[2]}));
    EXPECT_EQ(triangle.at(0, 0, 9, 9, 100), (FractalRgb{c.colour2[0], c.colour2[1], c.colour2[2]}));
    // Colouring 4 passes white, colour 1, black and colour 2 on quarters.
    const FractalColour quarters(4, 10, 100, c);
    // Count 100 wraps to angle 0, the start of the first quarter. Counts 25, 50 and 75 give 90,
    // 180 and 270 degrees, where the weight is 0 and one colour stands alone.
    EXPECT_EQ(quarters.at(0, 0, 9, 9, 100), (FractalRgb{65535, 65535, 65535}));
    EXPECT_EQ(quarters.at(0, 0, 9, 9, 25), (FractalRgb{c.colour1[0], c.colour1[1], c.colour1[2]}));
    EXPECT_EQ(quarters.at(0, 0, 9, 9, 50), (FractalRgb{0, 0, 0}));
    EXPECT_EQ(quarters.at(0, 0, 9, 9, 75), (FractalRgb{c.colour2[0], c.colour2[1], c.colour2[2]}));
}

TEST(FractalColouring, OnePixelImagesHaveFiniteColours)
{
    // These colourings use the pixel's place. At size 1 both half sizes are 0, so 1, 7 and 8 would
    // divide by zero without their guards, and 9 takes the angle of (0, 0), which atan2 gives as
    // 0.
    for (int colouring : {1, 7, 8, 9}) {
        // The count must not be 0, or at would return black before reaching the guarded code.
        const FractalRgb one = FractalColour(colouring, 50, 100, colours()).at(0, 0, 1, 1, 7);
        EXPECT_EQ(one, reference(colouring, 50, 100, 0, 0, 1, 1, 7)) << colouring;
    }
    // Full saturation in colouring 1: a pure hue has a zero channel.
    const FractalRgb sat = FractalColour(1, 50, 100, colours()).at(0, 0, 1, 1, 7);
    // Count 7 at step 50 gives t = 35 and hue 245.5, a sector whose green is 0. Any lower
    // saturation would lift that channel: at 99 percent it would be about 655.
    EXPECT_TRUE(sat.red == 0 || sat.green == 0 || sat.blue == 0);
}

} // namespace
} // namespace QV
