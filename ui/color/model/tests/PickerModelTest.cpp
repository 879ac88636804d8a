/*
 * Checks the state behind the colour picker: the current colour, the selected component, the
 * history of ten colours and the pixels of the ramp. The pair hsv and channel selects one of six
 * modes, and the slider range, ramp height, field mode and stored code follow from it. The colour
 * holds RGB and HSV together, so several tests let the halves disagree on purpose to show which of
 * them a method reads or changes.
 */
#include "ui/color/model/PickerModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/tiles/colour/HsvColor.h"

namespace tvcolor {
namespace {

PickerColor rgbColour(int r, int g, int b)
{
    PickerColor c;
    c.setRgb(r, g, b);
    return c;
}

TEST(PickerModel, SetComponentTakesTheFirstGivenAndIgnoresEqualValues)
{
    PickerModel m;
    // The arguments are red, green, blue, hue, saturation and value, with -1 for not given. Red
    // comes first, so the fives after it are ignored.
    EXPECT_TRUE(m.setComponent(0x8000, 5, 5, 5, 5, 5));
    EXPECT_EQ(m.current, rgbColour(0x8000, 0, 0));
    // False means nothing changed, here because red already has this value.
    EXPECT_FALSE(m.setComponent(0x8000, -1, -1, -1, -1, -1));
    EXPECT_TRUE(m.setComponent(-1, -1, -1, 120, -1, -1));
    EXPECT_EQ(m.current.hue, 120);
    // Pure red at 0x8000 has saturation 100 and value 50. Changing the hue keeps both and works
    // out RGB again from them.
    EXPECT_EQ(m.current.saturation, 100);
    uint16_t r, g, b;
    QV::hsvToRgb16(120, 100, 50, &r, &g, &b);
    EXPECT_EQ(m.current.green, g);
    EXPECT_FALSE(m.setComponent(-1, -1, -1, -1, -1, -1));
}

TEST(PickerModel, SelectedComponentFollowsModeAndChannel)
{
    PickerModel m;
    m.current = rgbColour(1000, 2000, 3000);
    const int expected[6] = {1000, 2000, 3000, m.current.hue, m.current.saturation, m.current.value};
    for (int code = 0; code < 6; ++code) {
        ASSERT_TRUE(m.restoreMode(code));
        EXPECT_EQ(m.modeCode(), code);
        EXPECT_EQ(m.selectedComponent(), expected[code]) << code;
        // Field modes are the codes plus 1, which leaves 0 free for no channel selected.
        EXPECT_EQ(m.fieldMode(), code + 1);
    }
    m.channel = 0;
    EXPECT_EQ(m.fieldMode(), 0);
    EXPECT_EQ(m.rampHeight(), 0);
    // The loop ended with HSV selected, so the code is 3 + (3 - 1) = 5.
    EXPECT_EQ(m.modeCode(), 5) << "no channel counts as channel 3";
}

TEST(PickerModel, RestoreModeAndRanges)
{
    struct Case {
        int code;
        bool ok, hsv;
        int channel, maximum, ramp;
    };
    // Codes 0 to 2 are red, green and blue; 3 to 5 are hue, saturation and value. One model runs
    // through the whole table, so the order matters: the refused codes at the end must leave the
    // state that code 5 set.
    const Case cases[] = {
        {0, true, false, 1, 65535, 256}, {1, true, false, 2, 65535, 256}, {2, true, false, 3, 65535, 256},
        {3, true, true, 1, 359, 360},    {4, true, true, 2, 100, 101},    {5, true, true, 3, 100, 101},
        {-1, false, true, 3, 100, 101},  {6, false, true, 3, 100, 101},   {0x7FFFFFFF, false, true, 3, 100, 101},
    };
    PickerModel m;
    for (const Case& c : cases) {
        EXPECT_EQ(m.restoreMode(c.code), c.ok) << c.code;
        EXPECT_EQ(m.hsv, c.hsv) << c.code;
        EXPECT_EQ(m.channel, c.channel) << c.code;
        EXPECT_EQ(m.sliderMaximum(), c.maximum) << c.code;
        EXPECT_EQ(m.rampHeight(), c.ramp) << c.code;
    }
}

TEST(PickerModel, ModeRecord)
{
    uint8_t bytes[4];
    storeModeRecord(5, bytes);
    // The code is stored low byte first in four bytes.
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(readModeRecord(bytes, 4), 5);
    // A wrong length or a null pointer reads as -1, a code that restoreMode refuses.
    EXPECT_EQ(readModeRecord(bytes, 3), -1);
    EXPECT_EQ(readModeRecord(bytes, 5), -1);
    EXPECT_EQ(readModeRecord(nullptr, 4), -1);
}

TEST(PickerModel, HistoryPushes)
{
    PickerModel m;
    // Ten different reds, so the place each old entry has moved to can be told from its value.
    for (int k = 0; k < 10; ++k)
        m.history[k] = rgbColour(k * 100, 0, 0);
    const PickerModel start = m;

    struct Case {
        const char* what;
        PickerColor current;
        std::vector<int> order;   // old entry at each place, -1 for current
        unsigned changed;
    };
    // The mask has one bit per changed place. A match at 4 moves that entry to the front and
    // shifts entries 0 to 3 down, so bits 0 to 4 change: 0x1F. Without a match the list moves down
    // by one, entry 9 drops out and all ten bits are set: 0x3FF. A colour equal to entry 9 ends up
    // the same way, as its old copy is the one that drops out.
    const Case cases[] = {
        {"match at 0", rgbColour(0, 0, 0), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {"match at 4", rgbColour(400, 0, 0), {4, 0, 1, 2, 3, 5, 6, 7, 8, 9}, 0x1F},
        {"no match", rgbColour(7, 7, 7), {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 0x3FF},
        {"entry 9 is not searched", rgbColour(900, 0, 0), {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 0x3FF},
    };
    for (const Case& c : cases) {
        m = start;
        m.current = c.current;
        m.colourUsed = true;
        EXPECT_EQ(m.pushHistory(), c.changed) << c.what;
        // The flag is cleared even when the colour was already in front and nothing moved.
        EXPECT_FALSE(m.colourUsed);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(m.history[k], c.order[k] < 0 ? c.current : start.history[c.order[k]]) << c.what << " " << k;
    }
    m = start;
    m.current = rgbColour(7, 7, 7);
    EXPECT_EQ(m.pushHistory(), 0u) << "an unused colour is not pushed";
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(m.history[k], start.history[k]);
}

TEST(PickerModel, FieldAxesByModeAndChannel)
{
    PickerColor field = rgbColour(100, 200, 300);
    // HSV is overwritten with numbers that do not belong to this RGB, so it shows whether the RGB
    // or the HSV half was taken over.
    field.hue = 11;
    field.saturation = 22;
    field.value = 33;
    for (int code = 0; code < 6; ++code) {
        PickerModel m;
        m.current = rgbColour(0x5000, 0x6000, 0x7000);
        const PickerColor before = m.current;
        m.restoreMode(code);
        m.takeFieldAxes(field);
        switch (code) {
        // In the RGB modes the selected component stays and the other two come from the field. The
        // expected colour is built with setRgb, so its HSV half belongs to the new RGB and is not
        // the field's 11, 22, 33.
        case 0: EXPECT_EQ(m.current, rgbColour(0x5000, 200, 300)); break;
        case 1: EXPECT_EQ(m.current, rgbColour(100, 0x6000, 300)); break;
        case 2: EXPECT_EQ(m.current, rgbColour(100, 200, 0x7000)); break;
        case 3:
            EXPECT_EQ(m.current.hue, before.hue);
            EXPECT_EQ(m.current.saturation, 22);
            EXPECT_EQ(m.current.value, 33);
            break;
        case 4:
            EXPECT_EQ(m.current.hue, 11);
            EXPECT_EQ(m.current.saturation, before.saturation);
            EXPECT_EQ(m.current.value, 33);
            break;
        default:
            EXPECT_EQ(m.current.hue, 11);
            EXPECT_EQ(m.current.saturation, 22);
            EXPECT_EQ(m.current.value, before.value);
            break;
        }
    }
}

TEST(PickerModel, RampRows)
{
    PickerModel m;
    m.current = rgbColour(0x1200, 0x3400, 0x5600);
    // HSV is set directly and no longer matches RGB, so a ramp built from the wrong half gives
    // other pixels.
    m.current.hue = 200;
    m.current.saturation = 40;
    m.current.value = 90;
    for (int code = 0; code < 6; ++code) {
        m.restoreMode(code);
        // A row is 8 pixels of 3 bytes, 24 in total, without padding. The 0xEE filling makes
        // pixels that were not written stand out.
        std::vector<uint8_t> pixels(static_cast<size_t>(m.rampHeight()) * 24, 0xEE);
        m.buildRamp(pixels.data());
        for (int i = 0; i < m.rampHeight(); ++i) {
            // The fixed components are the high bytes of the 16-bit ones. Row i then shows the
            // selected component at level i, so the lowest value is in row 0.
            uint8_t r = 0x12, g = 0x34, b = 0x56;
            switch (code) {
            case 0: r = static_cast<uint8_t>(i); break;
            case 1: g = static_cast<uint8_t>(i); break;
            case 2: b = static_cast<uint8_t>(i); break;
            case 3: QV::hsvToRgb8(i, 40, 90, &r, &g, &b); break;
            case 4: QV::hsvToRgb8(200, i, 90, &r, &g, &b); break;
            default: QV::hsvToRgb8(200, 40, i, &r, &g, &b); break;
            }
            for (int x = 0; x < 8; ++x) {
                const uint8_t* p = &pixels[static_cast<size_t>(i) * 24 + static_cast<size_t>(x) * 3];
                // Pixels are stored as blue, green, red, the same in all 8 columns.
                ASSERT_EQ(p[0], b) << code << " row " << i;
                ASSERT_EQ(p[1], g) << code << " row " << i;
                ASSERT_EQ(p[2], r) << code << " row " << i;
            }
        }
    }
}

TEST(PickerModel, TypedValuesAreClampedByField)
{
    PickerModel m;
    // The first argument is the field, counted from 1, and does not have to be the selected
    // channel. In HSV the limit depends on it: 359 for hue, 100 for the other two.
    EXPECT_EQ(m.clampTyped(1, 70000), 65535);
    EXPECT_EQ(m.clampTyped(2, -5), 0);
    m.hsv = true;
    EXPECT_EQ(m.clampTyped(1, 400), 359);
    EXPECT_EQ(m.clampTyped(2, 400), 100);
    EXPECT_EQ(m.clampTyped(3, -1), 0);
}

} // namespace
} // namespace tvcolor
