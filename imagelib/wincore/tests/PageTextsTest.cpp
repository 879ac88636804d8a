/*
 * Checks the texts made for colour depth, file size, date, time and grouped numbers, and the
 * conversion to local time. The formatters take a buffer from the caller, and one buffer serves
 * several calls in a row, so each result is compared before the next call may overwrite it.
 */
#include <gtest/gtest.h>

#include <string>

#include "imagelib/wincore/PageTexts.h"

namespace {

// Fields other than these three keep the defaults of PixInfo_t.
PixInfo_t pix(int format, int bits, int sample)
{
    PixInfo_t p;
    p.format = format;
    p.pixBit = bits;
    p.sampleBits = sample;
    return p;
}

struct ColourCase {
    int format, bits, sample;
    const char* text;
};

class ColourTextTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTextTest, FirstMatchingRow)
{
    const ColourCase& c = GetParam();
    char out[64];
    EXPECT_STREQ(tarv::colourText(pix(c.format, c.bits, c.sample), out), c.text);
}

// The columns are format, pixel bits and sample bits. The fallback rows show two to the power of
// the depth: 12 bits give 4,096, and 31 bits give 2,147,483,648, one more than a 32-bit int holds.
INSTANTIATE_TEST_SUITE_P(
    Rows, ColourTextTest,
    ::testing::Values(ColourCase{1, 1, 1, "ﾓﾉｸﾛ"}, ColourCase{3, 16, 5, "ﾊｲｶﾗｰ"}, ColourCase{3, 15, 5, "ﾊｲｶﾗｰ"},
                      ColourCase{2, 8, 8, "ｸﾞﾚｰ 256階調"}, ColourCase{2, 4, 4, "ｸﾞﾚｰ 16階調"},
                      ColourCase{2, 16, 16, "ｸﾞﾚｰ 65536階調"}, ColourCase{4, 8, 8, " 256"},
                      ColourCase{4, 2, 2, " 4"}, ColourCase{3, 24, 8, "ﾌﾙｶﾗｰ 24ﾋﾞｯﾄ"},
                      ColourCase{3, 32, 8, "ﾌﾙｶﾗｰ 24ﾋﾞｯﾄ"}, ColourCase{3, 48, 16, "ﾌﾙｶﾗｰ 48ﾋﾞｯﾄ"},
                      // The rest by depth, with separators; 32 bits and more stop at 2^24.
                      ColourCase{2, 12, 12, "4,096"}, ColourCase{3, 64, 32, "16,777,216"},
                      ColourCase{5, 31, 0, "2,147,483,648"},
                      // Hostile depths from a header never shift out of range.
                      ColourCase{4, 8, -3, "256"}, ColourCase{4, -1, 99, "1"}));

TEST(PageTexts, SizeUpTo999999InBytesElseRoundedKilobytes)
{
    char out[64];
    EXPECT_STREQ(tarv::sizeText(0, out), "0ﾊﾞｲﾄ");
    EXPECT_STREQ(tarv::sizeText(999, out), "999ﾊﾞｲﾄ");
    EXPECT_STREQ(tarv::sizeText(1000, out), "1,000ﾊﾞｲﾄ");
    EXPECT_STREQ(tarv::sizeText(999999, out), "999,999ﾊﾞｲﾄ");
    // 1000000 / 1024 is 976.56, rounded up to 977.
    EXPECT_STREQ(tarv::sizeText(1000000, out), "977KB");
    EXPECT_STREQ(tarv::sizeText(1024 * 1024, out), "1,024KB");
    // The cast comes before the shift because an int cannot be shifted by 40.
    EXPECT_STREQ(tarv::sizeText(int64_t(5) << 40, out), "5,368,709,120KB");
}

TEST(PageTexts, DateAndTimeFields)
{
    tarv::LocalTime t{2026, 3, 4, 9, 5, 7};
    char out[64];
    // Month, day, minute and second are padded to two digits, but the hour is not.
    EXPECT_STREQ(tarv::dateText(t, out), "2026/03/04");
    EXPECT_STREQ(tarv::timeText(t, out), "9：05：07");
}

TEST(PageTexts, CommaTextGroupsThreeDigits)
{
    char out[32];
    EXPECT_STREQ(tarv::commaText(0, out), "0");
    EXPECT_STREQ(tarv::commaText(123456, out), "123,456");
    EXPECT_STREQ(tarv::commaText(-1234567, out), "-1,234,567");
}

TEST(PageTexts, LocalTimeRefusesTimesBeforeTheEpoch)
{
    tarv::LocalTime t;
    EXPECT_FALSE(tarv::localTimeOf(-1, t));
    // This is midnight UTC at the start of 1971, which is still 1970 in zones west of it.
    ASSERT_TRUE(tarv::localTimeOf(86400 * 365, t));
    EXPECT_TRUE(t.year == 1970 || t.year == 1971);
}

} // namespace
