// Tenths of a unit as text: parsing, formatting and the range message.
#include "document/dialogs/TenthsText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>

namespace tenths_text_test {

struct Case {
    const char* text;
    bool ok;
    int value;
};

// A blank may follow the whole number or its point, but not a decimal digit, so "12. " is taken
// and "12.5 " is not. "12345678.9" loses its last digit because the point is already the ninth
// character.
TEST(TenthsText, ParsesTheAcceptedTextsAndRefusesTheOthers)
{
    const Case cases[] = {
        {"12.5", true, 125},     {" 7", true, 70},         {"3.", true, 30},
        {"12 ", true, 120},      {"12. ", true, 120},      {"", true, 0},
        {"0.0", true, 0},        {"   ", true, 0},         {".5", true, 5},
        {"1.25", false, 0},      {"1a", false, 0},         {"12.5 ", false, 0},
        {"-3", false, 0},        {"+3", false, 0},         {"1,5", false, 0},
        {"1.x", false, 0},       {"1 5 ", false, 0},
        // Nine digits times ten leave the int's range: refused, not wrapped.
        {"999999999", false, 0}, {"214748365", false, 0},  {"214748364", true, 2147483640},
        // Only the first nine characters count.
        {"123456789x", true, 1234567890}, {"12345678.9", true, 123456780},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a refused text still writes the value: it becomes 0 and does
        // not keep what the caller had.
        int v = -1;
        EXPECT_EQ(parseTenthsText(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
    int v = 5;
    EXPECT_FALSE(parseTenthsText(nullptr, v));
    EXPECT_EQ(v, 0);
}

TEST(TenthsText, FormatsWithOneDecimal)
{
    const std::pair<int, const char*> cases[] = {
        {125, "12.5"}, {70, "7.0"}, {0, "0.0"}, {9, "0.9"}, {INT_MAX, "214748364.7"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatTenths(value), text) << value;
}

TEST(TenthsText, EveryValueRoundTripsAsAPlainReferenceWritesIt)
{
    std::mt19937 rng(20261213);
    // 99999999 is written as "9999999.9", nine characters, the most the parser reads. A larger
    // value would lose its decimal on the way back.
    std::uniform_int_distribution<int> any(0, 99999999);
    for (int i = 0; i < 20000; ++i) {
        const int value = i < 2000 ? i : any(rng);
        char ref[32];
        std::snprintf(ref, sizeof ref, "%d.%d", value / 10, value % 10);
        const std::string text = formatTenths(value);
        ASSERT_EQ(text, ref) << value;
        int back = -1;
        ASSERT_TRUE(parseTenthsText(text.c_str(), back)) << text;
        ASSERT_EQ(back, value) << text;
    }
}

TEST(TenthsText, RangeMessageCarriesBothBoundsWithOneDecimal)
{
    EXPECT_EQ(formatTrimmed(8.0), "8.0");
    EXPECT_EQ(formatTrimmed(2000.0), "2000.0");
    // -0.25 is exact in binary, so this is a true tie, and it goes to the even digit: -0.2, not
    // -0.3.
    EXPECT_EQ(formatTrimmed(-0.25), "-0.2");
    // The bounds are passed in tenths, so 80 and 20000 appear as 8.0 and 2000.0.
    EXPECT_EQ(tenthsRangeMessage(80, 20000),
              "8.0 と 2000.0 の間の数値でなければなりま\nせん。最も近い数値で置き換えます。");
}

} // namespace tenths_text_test
