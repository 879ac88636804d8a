/*
 * Checks the text shown in the colour fields and the values read back from it. Levels are 16-bit
 * numbers that can be shown in full, as a high and low byte with a dot between, or as an 8-bit
 * level; HSV values are plain integers. Fixed tables cover the edge cases, and a last test sends
 * all 65536 levels through formatting and parsing in six combinations of depth and setting.
 */
#include "ui/color/model/ColorValueText.h"

#include <gtest/gtest.h>

namespace tvcolor {
namespace {

struct FormatCase {
    int value;
    bool hsv;
    bool deep;
    int format;
    const char* text;
};

TEST(ColorValueText, FormatsByKindDepthAndSetting)
{
    // The dotted form is the high byte, a dot and the low byte in three digits: 257 = 1 * 256 + 1
    // gives "1.001". The 8-bit form is the high byte alone, so 257 gives "1". Without depth the
    // setting has no effect, which is why 65535 gives "255" even when dotted.
    const FormatCase cases[] = {
        {257, false, false, ValueFull, "1"},
        {257, false, true, ValueFull, "257"},
        {257, false, true, ValueDotted, "1.001"},
        {257, false, true, ValueByte, "1"},
        {32896, false, true, ValueDotted, "128.128"},
        {65535, false, true, ValueDotted, "255.255"},
        {256, false, true, ValueDotted, "1.000"},
        {65535, false, false, ValueDotted, "255"},
        {0, false, true, ValueFull, "0"},
        // HSV values are plain integers whatever the depth and setting.
        {359, true, true, ValueDotted, "359"},
        {100, true, false, ValueFull, "100"},
        {-5, true, true, ValueByte, "-5"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatColorValue(c.value, c.hsv, c.deep, c.format), c.text)
            << c.value << " hsv " << c.hsv << " deep " << c.deep << " format " << c.format;
}

struct ParseCase {
    const char* text;
    bool deep;
    int format;
    int value;
};

TEST(ColorValueText, ParsesByDepthAndSetting)
{
    // An 8-bit level n is widened to n * 257, so 128 becomes 32896 (0x8080) and 255 becomes 65535.
    // In the dotted form the fraction is filled up or cut to three digits and then capped at 255:
    // "1.5" means 500, capped to 255, so 256 + 255 = 511, while "1.05" means 50 and gives 306, and
    // "1.0019" is cut to 001.
    const ParseCase cases[] = {
        // Levels: widened, clamped, non-numbers and empty fields are 0.
        {"128", false, ValueFull, 0x8080},
        {"300", false, ValueFull, 65535},
        {"-7", false, ValueFull, 0},
        {"", false, ValueFull, 0},
        {"abc", false, ValueFull, 0},
        {"12x", false, ValueFull, 0},
        {" 12 ", false, ValueFull, 12 * 257},
        {"99999999999999", false, ValueFull, 65535},
        {"255", true, ValueByte, 65535},
        {"1", true, ValueByte, 257},
        // The full form: the value itself, clamped by the caller's rule.
        {"257", true, ValueFull, 257},
        {"70000", true, ValueFull, 65535},
        {"-1", true, ValueFull, 0},
        {"1.5", true, ValueFull, 0},
        // The dotted form: three fraction digits as the low byte, capped.
        {"128.128", true, ValueDotted, 32896},
        {"255.255", true, ValueDotted, 65535},
        {"1.001", true, ValueDotted, 257},
        {"256.000", true, ValueDotted, 65535},
        {"0.300", true, ValueDotted, 255},
        {"1.5", true, ValueDotted, 256 + 255},
        {"1.05", true, ValueDotted, 256 + 50},
        {"1.0019", true, ValueDotted, 257},
        {"7", true, ValueDotted, 7 * 256},
        {"", true, ValueDotted, 0},
        {"x", true, ValueDotted, 0},
        {"-3.5", true, ValueDotted, 0},
        {"9999999.1", true, ValueDotted, 65535},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(parseColorValue(c.text, c.deep, c.format), c.value)
            << '"' << c.text << "\" deep " << c.deep << " format " << c.format;
}

TEST(ColorValueText, HsvFieldsAreSignedIntegers)
{
    // Unlike levels, a negative number is kept as it is. Limiting it to the range of the field is
    // not done here.
    EXPECT_EQ(parseHsvValue("359"), 359);
    EXPECT_EQ(parseHsvValue("-30"), -30);
    EXPECT_EQ(parseHsvValue("1.5"), 0);
    EXPECT_EQ(parseHsvValue(""), 0);
    EXPECT_EQ(parseHsvValue(nullptr), 0);
}

// What is shown reads back as the same value in the forms that show all
// 16 bits, and as the shown level widened in the others.
TEST(ColorValueText, EveryValueReadsBackAsShown)
{
    struct Form {
        bool deep;
        int format;
        bool exact;
    };
    const Form forms[] = {{true, ValueFull, true},   {true, ValueDotted, true},  {true, ValueByte, false},
                          {false, ValueFull, false}, {false, ValueDotted, false}, {false, ValueByte, false}};
    for (const Form& f : forms) {
        int wrong = 0;
        for (int v = 0; v <= 65535; ++v) {
            const std::string text = formatColorValue(v, false, f.deep, f.format);
            // Forms that show just the high byte lose the low one: 300 is shown as "1" and reads
            // back as 257, not 300.
            const int expected = f.exact ? v : (v >> 8) * 257;
            // The count goes up just for mismatches, because && skips it otherwise. The first four
            // are reported in detail and the rest are only counted, so a broken form does not
            // flood the log.
            if (parseColorValue(text.c_str(), f.deep, f.format) != expected && ++wrong < 5)
                ADD_FAILURE() << v << " shown as " << text << " deep " << f.deep << " format " << f.format;
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace tvcolor
