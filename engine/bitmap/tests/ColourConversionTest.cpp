/*
 * Pins the integer colour conversions to exact 16-bit results: luma, luma with signed chroma, and
 * hue with saturation. Primaries and greys are compared with literal values, so a changed weight,
 * rounding or clamp shows at once. Results come back through pointers. The last test chains
 * rgbToHueSat into hueSatToRgb and allows small errors, since both directions truncate.
 */
#include "engine/bitmap/ColourConversion.h"

#include <gtest/gtest.h>

namespace {

struct Rgb {
    uint32_t r, g, b;
};

TEST(ColourConversion, LumaOfPrimariesAndGrey)
{
    EXPECT_EQ(QV::luma(0xFFFF, 0xFFFF, 0xFFFF), 0xFFFF);
    // The results fit weights of 76, 151 and 29 out of 256 with truncation: 65535 * 76 / 256 is
    // 19455.7, giving 19455.
    EXPECT_EQ(QV::luma(0xFFFF, 0, 0), 19455);
    EXPECT_EQ(QV::luma(0, 0, 0xFFFF), 7423);
    EXPECT_EQ(QV::luma(0x8000, 0x8000, 0x8000), 0x8000);
    // Only the low 16 bits of an input count.
    EXPECT_EQ(QV::luma(0x1FFFF, 0x10000, 0x10000), 19455);
}

TEST(ColourConversion, LumaChromaSigns)
{
    uint16_t y = 0;
    int32_t cr = 0, cb = 0;
    QV::lumaChroma(0xFFFF, 0, 0, &y, &cr, &cb);
    EXPECT_EQ(y, 19455);
    EXPECT_EQ(cr, 65535 - 19455);
    EXPECT_EQ(cb, -19455);
}

TEST(ColourConversion, FromLumaChromaClamps)
{
    uint16_t r = 1, g = 1, b = 1;
    QV::fromLumaChroma(0xFFFF, 0, 0, &r, &g, &b);
    EXPECT_EQ(r, 0xFFFF);
    EXPECT_EQ(g, 0xFFFF);
    EXPECT_EQ(b, 0xFFFF);
    // Large positive chroma drives green below zero.
    QV::fromLumaChroma(0x1000, 62000, 62000, &r, &g, &b);
    EXPECT_EQ(r, 0xFFFF);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0xFFFF);
    // The green term truncates toward zero: (47 * -1 + 130 * 0) / 256 is 0, not -1.
    QV::fromLumaChroma(100, 0, -1, &r, &g, &b);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 99);
}

TEST(ColourConversion, RgbToHueSatGolden)
{
    struct Case {
        Rgb in;
        uint16_t hue, y, sat;
    };
    // Hue is in hundredths of a degree, the angle of (cb, cr). Blue lies at -7.2793 degrees:
    // -727.93 truncates to -727, and adding 36000 gives 35273, not 35272.
    const Case cases[] = {
        {{0xFFFF, 0, 0}, 11288, 19455, 50018},
        {{0, 0xFFFF, 0}, 22500, 38655, 54666},
        {{0, 0, 0xFFFF}, 35273, 7423, 58584},
        {{0x8000, 0x8000, 0x8000}, 0, 0x8000, 0},
        {{0, 0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at 1 makes an output that is never written fail on the black row, where zeros
        // are expected.
        uint16_t hue = 1, y = 1, sat = 1;
        QV::rgbToHueSat(c.in.r, c.in.g, c.in.b, &hue, &y, &sat);
        EXPECT_EQ(hue, c.hue) << c.in.r << "," << c.in.g << "," << c.in.b;
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(sat, c.sat);
        uint16_t h2 = 1;
        QV::hueOf(c.in.r, c.in.g, c.in.b, &h2);
        EXPECT_EQ(h2, c.hue);
    }
}

TEST(ColourConversion, LumaSaturationUsesTable)
{
    uint16_t y = 0, sat = 0;
    QV::lumaSaturation(0xFFFF, 0, 0, &y, &sat);
    EXPECT_EQ(y, 19455);
    // The exact length of (46080, -19455) is 50018.6, as rgbToHueSat gives; the table lands on
    // 50016, so the two routes aren't interchangeable.
    EXPECT_EQ(sat, 50016);
    // Pure blue: a * (a + 1) overflows 32-bit signed arithmetic.
    QV::lumaSaturation(0, 0, 0xFFFF, &y, &sat);
    EXPECT_EQ(y, 7423);
    EXPECT_EQ(sat, 58585);
    QV::lumaSaturation(0x4321, 0x4321, 0x4321, &y, &sat);
    EXPECT_EQ(y, 0x4321);
    EXPECT_EQ(sat, 0);
}

TEST(ColourConversion, HueSatToRgb)
{
    uint16_t r = 0, g = 0, b = 0;
    QV::hueSatToRgb(11288, 19455, 50018, &r, &g, &b);
    EXPECT_EQ(r, 0xFFFF);
    EXPECT_EQ(g, 0);
    // Blue comes back as 8, not 0, because the hue was cut to whole hundredths of a degree.
    EXPECT_EQ(b, 8);
    for (uint32_t hue : {0u, 9000u, 12345u, 35999u}) {
        QV::hueSatToRgb(hue, 0x5A5A, 0, &r, &g, &b);
        EXPECT_EQ(r, 0x5A5A);
        EXPECT_EQ(g, 0x5A5A);
        EXPECT_EQ(b, 0x5A5A);
    }
}

TEST(ColourConversion, HueWrapsModulo360Degrees)
{
    // Values away from truncation boundaries, so both libms agree.
    for (uint32_t hue : {1234u, 20000u, 29000u}) {
        uint16_t r1 = 0, g1 = 0, b1 = 0, r2 = 0, g2 = 0, b2 = 0;
        QV::hueSatToRgb(hue, 30000, 20000, &r1, &g1, &b1);
        QV::hueSatToRgb(hue + 36000, 30000, 20000, &r2, &g2, &b2);
        EXPECT_NEAR(r1, r2, 1);
        EXPECT_NEAR(g1, g2, 1);
        EXPECT_NEAR(b1, b2, 1);
    }
}

TEST(ColourConversion, RoundTripIsClose)
{
    const Rgb cases[] = {{0x1234, 0x5678, 0x9ABC}, {0xF000, 0x2000, 0x8000}, {0x0100, 0xFF00, 0x7000}};
    for (const Rgb& c : cases) {
        uint16_t hue = 0, y = 0, sat = 0, r = 0, g = 0, b = 0;
        QV::rgbToHueSat(c.r, c.g, c.b, &hue, &y, &sat);
        QV::hueSatToRgb(hue, y, sat, &r, &g, &b);
        // The green weights 47/256 and 130/256 only approximate the luma's.
        EXPECT_NEAR(r, c.r, 8);
        // For the second colour y is 26784 and green returns near 8087 instead of 8192, about 105
        // off.
        EXPECT_NEAR(g, c.g, 300);
        EXPECT_NEAR(b, c.b, 8);
    }
}

} // namespace
