/*
 * Checks the picker's colour, which holds 16-bit RGB and integer HSV side by side. Setting one
 * half works out the other, and the set half keeps its numbers exactly.
 */
#include "ui/color/model/PickerColor.h"

#include <gtest/gtest.h>

#include "engine/tiles/colour/HsvColor.h"

namespace tvcolor {
namespace {

struct RgbCase {
    int r, g, b;
    int h, s, v;
};

TEST(PickerColor, RgbSetsHsvThroughTheSharedConversion)
{
    // Hue is in degrees, saturation and value in percent. The grey 32896 is 50.2 percent of 65535
    // and is stored as 50; greys have hue 0 and saturation 0.
    const RgbCase cases[] = {
        {0, 0, 0, 0, 0, 0},
        {65535, 65535, 65535, 0, 0, 100},
        {32896, 32896, 32896, 0, 0, 50},
        {65535, 0, 0, 0, 100, 100},
        {0, 65535, 65535, 180, 100, 100},
        {65535, 65535, 0, 60, 100, 100},
    };
    for (const RgbCase& c : cases) {
        PickerColor p;
        p.setRgb(c.r, c.g, c.b);
        EXPECT_EQ(p.red, c.r);
        EXPECT_EQ(p.hue, c.h) << c.r << ',' << c.g << ',' << c.b;
        EXPECT_EQ(p.saturation, c.s);
        EXPECT_EQ(p.value, c.v);
    }
}

TEST(PickerColor, HsvKeepsItsHalfAndComputesRgb)
{
    PickerColor p;
    p.setHsv(200, 40, 70);
    uint16_t r, g, b;
    QV::hsvToRgb16(200, 40, 70, &r, &g, &b);
    EXPECT_EQ(p.hue, 200);
    EXPECT_EQ(p.saturation, 40);
    EXPECT_EQ(p.value, 70);
    EXPECT_EQ(p.red, r);
    EXPECT_EQ(p.green, g);
    EXPECT_EQ(p.blue, b);
}

TEST(PickerColor, LeavesAsAnOpaqueColour)
{
    // The alpha of 0 is not kept; the colour leaves with 0xFFFF.
    const PickerColor p = PickerColor::fromColor16(QV::Color16(1, 2, 3, 0));
    EXPECT_EQ(p.toColor16(), QV::Color16(1, 2, 3, 0xFFFF));
    EXPECT_EQ(PickerColor{}, PickerColor::fromColor16(QV::Color16(0, 0, 0, 0xFFFF)));
}

TEST(PickerColor, ScreenColourAndWidths)
{
    // The high byte of each component is used, with red in the lowest byte: 0x12, 0x34 and 0x56
    // give 0x563412.
    EXPECT_EQ(screenColour(QV::Color16(0x12FF, 0x3400, 0x56AB, 0)), 0x563412u);
    EXPECT_EQ(widen8(0x80), 0x8080);
    // Narrowing drops the low byte and does not round: 0x80FF stays 0x80.
    EXPECT_EQ(narrow16(0x80FF), 0x80);
}

} // namespace
} // namespace tvcolor
