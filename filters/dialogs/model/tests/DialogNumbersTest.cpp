/*
 * Pins down a lenient number reader and its companions, which turn integers back into text and
 * clamp them. Leading blanks and one sign are accepted, reading stops at the first character that
 * doesn't fit, and text with no leading number gives 0, as does a null pointer. Out-of-range
 * integers stick at the 32-bit limits instead of wrapping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "filters/dialogs/model/DialogNumbers.h"

namespace QV {
namespace {

TEST(DialogNumbers, Integers)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    const std::string huge(400, '9');
    const Case cases[] = {
        {"", 0},          {"42", 42},           {"  \t17", 17},        {"-3", -3},         {"+8", 8},
        {"12abc", 12},    {"abc", 0},           {"-", 0},              {" - 4", 0},        {"007", 7},
        {"1e5", 1},       {"0x1F", 0},          {"inf", 0},            {"3.9", 3},         {"\x82\x50", 0},
        {"2147483647", 2147483647},             {"2147483648", 2147483647},            {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},      {huge.c_str(), 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogNumbers::parseInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(DialogNumbers::parseInt(nullptr), 0);
}

TEST(DialogNumbers, Fractions)
{
    struct Case {
        const char* text;
        double value;
    };
    // Exponents are not read: "1e300" stops at the e and gives 1.0, and "0x10" stops at the x and
    // gives 0.0.
    const Case cases[] = {
        {"1.5", 1.5}, {".25", 0.25}, {"3.", 3.0}, {"-0.5", -0.5}, {"  2.75x", 2.75}, {".", 0.0},
        {"1e300", 1.0}, {"inf", 0.0}, {"nan", 0.0}, {"", 0.0}, {"0x10", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DialogNumbers::parseFraction(c.text), c.value) << '"' << c.text << '"';
    // A thousand nines on each side of the point exceed the largest double, about 1.8e308, yet the
    // result must stay finite.
    std::string huge(2001, '9');
    huge[1000] = '.';
    const double v = DialogNumbers::parseFraction(huge.c_str());
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(v, 1e299);
    std::string negative(1, '-');
    negative.append(huge);
    EXPECT_TRUE(std::isfinite(DialogNumbers::parseFraction(negative.c_str())));
    EXPECT_EQ(DialogNumbers::parseFraction(nullptr), 0.0);
}

TEST(DialogNumbers, TextAndClamp)
{
    EXPECT_EQ(DialogNumbers::text(0), "0");
    EXPECT_EQ(DialogNumbers::text(-45), "-45");
    EXPECT_EQ(DialogNumbers::text(2147483647), "2147483647");
    EXPECT_EQ(DialogNumbers::text(-2147483647 - 1), "-2147483648");
    // The arguments are value, lowest, highest.
    EXPECT_EQ(DialogNumbers::clamp(0, 1, 400), 1);
    EXPECT_EQ(DialogNumbers::clamp(999, 1, 400), 400);
    EXPECT_EQ(DialogNumbers::clamp(30, 1, 400), 30);
}

} // namespace
} // namespace QV
