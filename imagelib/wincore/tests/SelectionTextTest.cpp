/*
 * Checks how tarv::parseSelection counts the file names in a text and hands back the first. The
 * parameterised test runs a table of short texts, comparing the count and, when it is positive,
 * the first name copied into the caller's buffer. Two plain tests add the length limit, an
 * embedded terminator and null arguments. Across them 0 stands for no names and -1 for a text that
 * is refused as a whole.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imagelib/wincore/SelectionText.h"

namespace {

struct Case {
    const char* text;
    int count;
    const char* first;
};

class SelectionTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(SelectionTextTest, CountsNamesAndKeepsTheFirst)
{
    const Case& c = GetParam();
    // Filled beforehand, so a first name that was never written cannot pass for the expected one.
    char first[260] = "junk";
    EXPECT_EQ(tarv::parseSelection(c.text, std::strlen(c.text), first), c.count) << c.text;
    if (c.count > 0) {
        EXPECT_STREQ(first, c.first);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, SelectionTextTest,
                         ::testing::Values(Case{"", 0, ""}, Case{"   ", 0, ""}, Case{"a.jpg", 1, "a.jpg"},
                                           // An unquoted name runs to the end, spaces and all.
                                           Case{"my photo.jpg", 1, "my photo.jpg"},
                                           Case{"\"a.jpg\" \"b.png\"", 2, "a.jpg"},
                                           Case{"  \"a.jpg\"\"b.png\"  ", 2, "a.jpg"},
                                           Case{"\"\" \"b.png\"", 1, "b.png"},
                                           Case{"\"a.jpg\" \"b.png", -1, ""},
                                           // 表 and ソ end in 0x5C: never a separator, never a quote.
                                           Case{"\"表.jpg\" \"ソ.png\"", 2, "表.jpg"}));

TEST(SelectionText, NamesOf260BytesOrMoreAreInvalid)
{
    std::string n259(259, 'a'), n260(260, 'a');
    char first[260];
    EXPECT_EQ(tarv::parseSelection(n259.c_str(), n259.size(), first), 1);
    EXPECT_EQ(std::strlen(first), 259u);
    EXPECT_EQ(tarv::parseSelection(n260.c_str(), n260.size(), first), -1);
    // A second name that is too long fails the whole text: -1, not a count of 1.
    std::string quoted = "\"a\" \"" + n260 + "\"";
    EXPECT_EQ(tarv::parseSelection(quoted.c_str(), quoted.size(), first), -1);
}

TEST(SelectionText, StopsAtTheTerminatorAndTakesNoFirst)
{
    // sizeof gives 8 here, both zeros included, so the length reaches past "b" and only the inner
    // zero can end the parse at one name.
    const char text[] = "\"a\"\0\"b\"";
    EXPECT_EQ(tarv::parseSelection(text, sizeof text, nullptr), 1);
    EXPECT_EQ(tarv::parseSelection(nullptr, 5, nullptr), 0);
}

} // namespace
