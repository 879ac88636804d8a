/*
 * Checks the colour field's image, its mark and its picking, with the image compared byte for byte
 * against a plain reference builder. The mark and pick tests use a field of 103 x 105, whose
 * unequal sides make a swapped axis show. Their tables hold results worked out beforehand,
 * including the rounding down.
 */
#include "ui/color/model/ColorField.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/color/model/tests/FieldReference.h"

namespace tvcolor {
namespace {

// A mapping that moves every channel differently, so that a swapped
// channel or a skipped mapping shows.
uint32_t skewedMapping(uint32_t c)
{
    // Black, 0, becomes 0x5AFF00: red 0, green 255, blue 0x5A.
    const uint32_t r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
    return (r * 3 / 4) | ((255 - g / 2) << 8) | ((b ^ 0x5A) << 16);
}

TEST(ColorField, ImageEqualsThePlainRuleInEveryMode)
{
    PickerColor colours[4];
    // Unequal RGB levels, an ordinary HSV colour and both ends of the hue range; the last one is
    // black that still carries hue 359.
    colours[0].setRgb(0x1234, 0xABCD, 0xFF00);
    colours[1].setHsv(200, 37, 81);
    colours[2].setHsv(0, 100, 100);
    colours[3].setHsv(359, 0, 0);
    for (int mode = FieldRed; mode <= FieldValue; ++mode)
        for (const PickerColor& c : colours)
            for (DisplayMapping mapping : {identityMapping, skewedMapping}) {
                const FieldSize s = fieldImageSize(mode);
                const size_t bytes = static_cast<size_t>(fieldRowBytes(s.width)) * s.height;
                // Both start at zero, so row padding that neither builder writes compares equal.
                std::vector<uint8_t> fast(bytes, 0), plain(bytes, 0);
                ASSERT_TRUE(buildFieldImage(mode, c, mapping, fast.data()));
                reference::fieldImagePlain(mode, c, mapping, plain.data());
                ASSERT_EQ(fast, plain) << "mode " << mode << " hue " << c.hue;
            }
}

TEST(ColorField, SizesAndBadModes)
{
    EXPECT_EQ(fieldImageSize(1).width, 256);
    EXPECT_EQ(fieldImageSize(4).width, 101);
    EXPECT_EQ(fieldImageSize(5).width, 120);
    EXPECT_EQ(fieldImageSize(6).height, 101);
    EXPECT_EQ(fieldImageSize(0).width, 0);
    EXPECT_EQ(fieldImageSize(7).width, 0);
    // 101 pixels take 303 bytes, rounded up to a multiple of four.
    EXPECT_EQ(fieldRowBytes(101), 304);
    uint8_t dummy[4];
    EXPECT_FALSE(buildFieldImage(0, PickerColor{}, identityMapping, dummy));
    EXPECT_FALSE(buildFieldImage(7, PickerColor{}, identityMapping, dummy));
}

TEST(ColorField, MarkPlaceAndPen)
{
    struct Case {
        int mode;
        int r8, g8, b8;   // through setRgb
        int x, y;
        bool black;
    };
    // In the red mode blue runs to the right and green upwards, over the full 103 and 105: blue
    // 128 gives 128 * 103 / 255 = 51, green 128 gives 127 * 105 / 255 = 52. Full blue therefore
    // gives 103, one past the last column. The last two rows show that the pen turns black only
    // above the limit, not at it.
    const Case cases[] = {
        {FieldRed, 0, 255, 0, 0, 0, true},
        {FieldRed, 255, 255, 255, 103, 0, true},
        {FieldRed, 0, 0, 0, 0, 105, false},
        {FieldGreen, 128, 10, 51, 20, 52, false},
        {FieldBlue, 51, 102, 200, 20, 63, false},
        {FieldRed, 128, 128, 128, 51, 52, false},   // weighted sum exactly 12800
        {FieldRed, 129, 128, 128, 51, 52, true},
    };
    for (const Case& k : cases) {
        PickerColor c;
        // Times 257 puts the level in both bytes, as widen8 does.
        c.setRgb(k.r8 * 257, k.g8 * 257, k.b8 * 257);
        const FieldMark m = fieldMark(k.mode, c, 103, 105);
        EXPECT_EQ(m.x, k.x) << k.mode << ' ' << k.r8 << ',' << k.g8 << ',' << k.b8;
        EXPECT_EQ(m.y, k.y) << k.mode << ' ' << k.r8 << ',' << k.g8 << ',' << k.b8;
        EXPECT_EQ(m.blackPen, k.black) << k.r8 << ',' << k.g8 << ',' << k.b8;
    }
    PickerColor h;
    // Set directly, so the RGB half stays 0 and the marks can come only from the HSV half.
    // Saturation 50 gives 50 * 103 / 100 = 51, value 25 gives 75 * 105 / 100 = 78.
    h.hue = 359;
    h.saturation = 50;
    h.value = 25;
    EXPECT_EQ(fieldMark(FieldHue, h, 103, 105).x, 51);
    EXPECT_EQ(fieldMark(FieldHue, h, 103, 105).y, 78);
    EXPECT_EQ(fieldMark(FieldSaturation, h, 103, 105).x, 103);
    EXPECT_EQ(fieldMark(FieldValue, h, 103, 105).y, 52);
}

TEST(ColorField, PickingByModeAndEdge)
{
    struct Case {
        int mode, x, y;
        int r, g, b;         // expected RGB half for modes 1-3, -1 to skip
        int h, s, v;         // expected HSV half for modes 4-6, -1 to skip
    };
    // The two bytes differ, so a held channel that was cut to 8 bits and widened again would show.
    const int red = 0x4000;
    // Picking divides by the last pixel, 102 and 104, not by the size: x 51 gives 51 * 255 / 102 =
    // 127, widened by 257. The component the mode holds fixed keeps its starting value, and places
    // outside the field count as its nearest edge.
    const Case cases[] = {
        {FieldRed, 0, 0, red, 65535, 0, -1, -1, -1},
        {FieldRed, 102, 104, red, 0, 65535, -1, -1, -1},
        {FieldRed, -50, -50, red, 65535, 0, -1, -1, -1},    // dragged out to the top left
        {FieldRed, 500, 500, red, 0, 65535, -1, -1, -1},
        {FieldRed, 51, 52, red, 127 * 257, 127 * 257, -1, -1, -1},
        {FieldGreen, 0, 104, 0, 0x8000, 0, -1, -1, -1},
        {FieldBlue, 102, 0, 65535, 65535, 0x2000, -1, -1, -1},
        {FieldHue, 102, 0, -1, -1, -1, 120, 100, 100},
        {FieldHue, 0, 104, -1, -1, -1, 120, 0, 0},
        {FieldSaturation, 102, 52, -1, -1, -1, 359, 60, 50},
        {FieldSaturation, 0, 52, -1, -1, -1, 0, 60, 50},
        {FieldValue, 102, 0, -1, -1, -1, 359, 100, 70},
    };
    for (const Case& k : cases) {
        PickerColor c;
        c.setRgb(red, 0x8000, 0x2000);
        // Overwrites the computed HSV half with values that do not belong to the RGB half, so a
        // pick that started from the wrong half would give other results.
        c.hue = 120;
        c.saturation = 60;
        c.value = 70;
        SCOPED_TRACE(::testing::Message() << k.mode << " at " << k.x << ',' << k.y);
        ASSERT_TRUE(pickInField(k.mode, c, k.x, k.y, 103, 105));
        // The picked model's values, and the other model recomputed from them.
        PickerColor again;
        // The picked half is checked against the table, then fed to a fresh colour; comparing all
        // six fields shows that the other half was recomputed.
        if (k.r >= 0) {
            EXPECT_EQ(c.red, k.r);
            EXPECT_EQ(c.green, k.g);
            EXPECT_EQ(c.blue, k.b);
            again.setRgb(c.red, c.green, c.blue);
        } else {
            EXPECT_EQ(c.hue, k.h);
            EXPECT_EQ(c.saturation, k.s);
            EXPECT_EQ(c.value, k.v);
            again.setHsv(c.hue, c.saturation, c.value);
        }
        EXPECT_EQ(c, again);
    }
}

TEST(ColorField, NoPickInATinyField)
{
    // A side of 1 would make the divisor, side minus one, zero. Such sizes are refused and the
    // colour must stay as it was.
    for (auto [w, h] : {std::pair{1, 105}, std::pair{103, 1}, std::pair{0, 0}, std::pair{-3, 5}}) {
        PickerColor c;
        c.setRgb(1, 2, 3);
        const PickerColor before = c;
        EXPECT_FALSE(pickInField(FieldRed, c, 0, 0, w, h));
        EXPECT_EQ(c, before);
    }
    PickerColor c;
    // With 2 x 2 the divisor is 1, so the top right pixel already reaches full blue and full
    // green.
    EXPECT_TRUE(pickInField(FieldRed, c, 1, 0, 2, 2));
    EXPECT_EQ(c.blue, 65535);
    EXPECT_EQ(c.green, 65535);
    EXPECT_FALSE(pickInField(9, c, 1, 1, 10, 10));
}

} // namespace
} // namespace tvcolor
