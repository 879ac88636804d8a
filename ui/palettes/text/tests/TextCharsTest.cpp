/*
 * Checks how text bytes are cut into characters when some take two bytes. The same strings go
 * through nextTextChar, stepped by split(), and through countTextChars, which have to agree;
 * textPrefixOnBoundary is then checked for cutting only between characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/palettes/text/TextChars.h"

namespace text_chars_test {

std::vector<uint32_t> split(const std::string& s, int charSet)
{
    std::vector<uint32_t> codes;
    uint32_t code;
    size_t len;
    // The step relies on len being set even when no character is given; code is used only on
    // success.
    for (size_t i = 0; i < s.size(); i += len)
        if (nextTextChar(s.data(), s.size(), i, charSet, code, len))
            codes.push_back(code);
    return codes;
}

struct SplitCase {
    const char* name;
    std::string text;
    int charSet;
    std::vector<uint32_t> codes;
};

class TextCharsSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TextCharsSplit, GivesTheCodes)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(split(c.text, c.charSet), c.codes);
    // A dropped lone lead byte must not be counted either.
    EXPECT_EQ(countTextChars(c.text.data(), c.text.size(), c.charSet), int(c.codes.size()));
}

// A pair gives the lead as high byte and the trail as low: 0x81, 0x40 becomes 0x8140. The cases
// put leads at 0x81..0x9F and 0xE0..0xFC; bytes outside, such as 0xA0, stand alone. In set 0 each
// byte is a character.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCharsSplit,
    ::testing::Values(
        SplitCase{"Ascii", "AB", 128, {0x41, 0x42}},
        SplitCase{"LowLeadRange", "\x81\x40\x9F\xFC", 128, {0x8140, 0x9FFC}},
        SplitCase{"HighLeadRange", "\xE0\x40\xFC\x80", 128, {0xE040, 0xFC80}},
        SplitCase{"BelowAndBetweenRanges", "\x80\xA0\xDF\xFD", 128, {0x80, 0xA0, 0xDF, 0xFD}},
        SplitCase{"HalfWidthKana", "\xB1\xB2", 128, {0xB1, 0xB2}},
        SplitCase{"TrailMayBeAscii", "\x83\x41Z", 128, {0x8341, 0x5A}},
        SplitCase{"OtherSetIsBytes", "\x81\x40", 0, {0x81, 0x40}},
        SplitCase{"BreaksAreCharacters", "A\r\nB", 128, {0x41, 13, 10, 0x42}},
        SplitCase{"LoneLeadAtEndDropped", "A\x82", 128, {0x41}},
        SplitCase{"LoneLeadAloneDropped", "\xE5", 128, {}},
        SplitCase{"LoneLeadKeptInOtherSet", "A\x82", 0, {0x41, 0x82}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrefixCase {
    const char* name;
    std::string text;
    size_t limit;
    size_t expected;
};

class TextCharsPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(TextCharsPrefix, EndsOnACharacter)
{
    const PrefixCase& c = GetParam();
    EXPECT_EQ(textPrefixOnBoundary(c.text.data(), c.text.size(), c.limit, 128), c.expected);
}

// With limit 2, A and a pair keep just 1 byte, since 2 would split the pair. A lone lead at the
// end is left out even where the limit has room for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCharsPrefix,
    ::testing::Values(PrefixCase{"FitsWhole", "AB", 5, 2}, PrefixCase{"CutsAscii", "ABCD", 3, 3},
                      PrefixCase{"DoesNotSplitAPair", "A\x82\xA0", 2, 1},
                      PrefixCase{"KeepsAWholePair", "A\x82\xA0", 3, 3},
                      PrefixCase{"DropsALoneLead", "AB\x82", 3, 2}, PrefixCase{"ZeroLimit", "AB", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace text_chars_test
