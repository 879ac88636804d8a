/*
 * Checks the text form of each value type, the parsing of leading numbers, and how IniProfileStore
 * strips a value. The last matters to the first: the quotes ToText adds must be just those the
 * read removes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ui/common/params/IniProfileStore.h"
#include "ui/common/params/ParamValues.h"

namespace param_values_test {

TEST(ParamValues, TextForms)
{
    EXPECT_EQ(CLongParam(-42).ToText(), "-42");
    EXPECT_EQ(CLongParam(INT32_MIN).ToText(), "-2147483648");
    EXPECT_EQ(CDoubleParam(0.1).ToText(), "0.1");
    EXPECT_EQ(CDoubleParam(1.0).ToText(), "1");
    EXPECT_EQ(CDoubleParam(-2.5e-7).ToText(), "-2.5e-07");
    EXPECT_EQ(CDoubleParam(123456789012345.0).ToText(), "123456789012345");
    // Fifteen significant digits are written, so a third ends after fifteen threes.
    EXPECT_EQ(CDoubleParam(1.0 / 3.0).ToText(), "0.333333333333333");
    EXPECT_EQ(CStringParam("abc").ToText(), "abc");
    EXPECT_EQ(CStringParam(" a").ToText(), "\" a\"");
    // A text with its own quotes gets a second pair, since the read takes one away.
    EXPECT_EQ(CStringParam("\"q\"").ToText(), "\"\"q\"\"");
    EXPECT_EQ(CStringParam("").ToText(), "");
    EXPECT_FALSE(CStringParam("a\nb").Storable());
    EXPECT_FALSE(CStringParam("a\rb").Storable());
}

TEST(ParamValues, LeadingParses)
{
    struct LongCase {
        const char* text;
        int32_t value;
    };
    // Both limits themselves pass unclamped, and "1e5" is 1 because integers know no exponent.
    const LongCase longs[] = {
        {"12", 12},          {"  -7x", -7},      {"+3", 3},          {"abc", 0},
        {"", 0},             {"-", 0},           {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},             {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},              {"1e5", 1},
    };
    for (const LongCase& c : longs)
        EXPECT_EQ(CLongParam::Parse(c.text), c.value) << c.text;

    struct DoubleCase {
        const char* text;
        double value;
    };
    // Words such as "inf" have no leading digit and give 0.0; "0x10" stops at the 'x' after its
    // zero.
    const DoubleCase doubles[] = {
        {"0.1", 0.1},  {"-1.5e3", -1500.0}, {" 2.", 2.0},   {".5", 0.5},     {"1e", 1.0},
        {"inf", 0.0},  {"nan", 0.0},        {"-inf", 0.0},  {"1e999", 0.0},  {"x1", 0.0},
        {"", 0.0},     {"3.25abc", 3.25},   {"0x10", 0.0},
    };
    for (const DoubleCase& c : doubles)
        EXPECT_EQ(CDoubleParam::Parse(c.text), c.value) << c.text;
}

TEST(ParamValues, ProfileReadRemovesBlanksAndOnePairOfQuotes)
{
    EXPECT_EQ(IniProfileStore::profileValue("  a b  "), "a b");
    EXPECT_EQ(IniProfileStore::profileValue("\" a \""), " a ");
    EXPECT_EQ(IniProfileStore::profileValue("\"\"q\"\""), "\"q\"");
    // A quote without a partner is part of the value and stays.
    EXPECT_EQ(IniProfileStore::profileValue("\"half"), "\"half");
    std::string v;
    // Section and key are found although their case differs.
    EXPECT_TRUE(IniProfileStore::readText("[S]\r\nK=1\r\n", "s", "k", v));
    EXPECT_EQ(v, "1");
    // J belongs to the next section, so the search in S must stop at [T].
    EXPECT_FALSE(IniProfileStore::readText("[S]\r\nK=1\r\n[T]\r\nJ=2\r\n", "S", "J", v));
}

} // namespace param_values_test
