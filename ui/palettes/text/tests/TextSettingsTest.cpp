/*
 * Checks how text settings are stored in a fixed block of 1108 bytes, and how sizes and spacing
 * convert between tenths of a point, percent and pixels. Blocks are built by hand at fixed offsets
 * and either compared with what writeBlock produces or given to readBlock, so a mistake shared by
 * writer and reader would still show. The strings are Shift-JIS in fields of 32 and 1024 bytes,
 * and cutting one must not leave half of a two-byte character. The conversion and reset tests need
 * no block and call the methods directly.
 */
#include "ui/palettes/text/TextSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace text_settings_test {

// A block written by hand from the table of fields.
struct BlockBuilder {
    // Starts as zeros, so the rest of a string field after its text is expected to be 0 as well.
    std::vector<uint8_t> b = std::vector<uint8_t>(1108, 0);
    // Stores the low byte first. The cast to uint32_t gives a negative value its two's complement
    // bytes: -20 becomes EC FF FF FF.
    BlockBuilder& i32(size_t at, int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
        return *this;
    }
    // Adds no terminator and checks no bounds, so at + s.size() has to stay within 1108.
    BlockBuilder& bytes(size_t at, const std::string& s)
    {
        std::memcpy(b.data() + at, s.data(), s.size());
        return *this;
    }
};

TEST(TextSettingsBlock, WrittenFieldByField)
{
    // Designated initialisers have to follow the order in which TextSettings declares its members.
    const TextSettings s{.resolution = 300,   // written as 72 all the same
                         .faceName = "Arial", .sizeTenths = 125, .sizePixels = 52, .lineSpacingPercent = -20,
                         .lineSpacingPixels = -10, .charSpacingPercent = 200, .charSpacingPixels = 104, .bold = 1,
                         .italic = 0, .antiAlias = 1, .alignment = 4, .text = "\x95\xB6\x8E\x9A\r\nAB",
                         .sizeUnit = 1, .preview = 1};
    // The 0xCC fill makes a byte that writeBlock leaves alone differ from the zeros in the
    // expected block.
    std::vector<uint8_t> out(1108, 0xCC);
    ASSERT_TRUE(s.writeBlock(out.data(), out.size()));
    BlockBuilder e;
    e.i32(0, 72).bytes(4, "Arial").i32(36, 125).i32(40, 52).i32(44, -20).i32(48, -10).i32(52, 200).i32(56, 104);
    e.i32(60, 1).i32(64, 0).i32(68, 1).i32(72, 4).bytes(76, s.text).i32(1100, 1).i32(1104, 1);
    EXPECT_EQ(out, e.b);
}

TEST(TextSettingsBlock, ReadsEveryField)
{
    BlockBuilder e;
    e.i32(0, 144).bytes(4, "\x82\x6C\x82\x72 Gothic").i32(36, 90).i32(40, 18).i32(44, 5).i32(48, 1);
    e.i32(52, 7).i32(56, 2).i32(60, 1).i32(64, 1).i32(68, 0).i32(72, 5).bytes(76, "xy").i32(1100, 1).i32(1104, 1);
    TextSettings s;
    ASSERT_TRUE(s.readBlock(e.b.data(), e.b.size()));
    // The stored resolution is taken as it is, although writeBlock always puts 72 there, so
    // writing settings with 144 and reading them again does not bring 144 back.
    EXPECT_EQ(s.resolution, 144);
    EXPECT_EQ(s.faceName, "\x82\x6C\x82\x72 Gothic");
    EXPECT_EQ(s.sizeTenths, 90);
    EXPECT_EQ(s.sizePixels, 18);
    EXPECT_EQ(s.lineSpacingPercent, 5);
    EXPECT_EQ(s.lineSpacingPixels, 1);
    EXPECT_EQ(s.charSpacingPercent, 7);
    EXPECT_EQ(s.charSpacingPixels, 2);
    EXPECT_EQ(s.bold, 1);
    EXPECT_EQ(s.italic, 1);
    EXPECT_EQ(s.antiAlias, 0);
    EXPECT_EQ(s.alignment, 5);
    EXPECT_EQ(s.text, "xy");
    EXPECT_EQ(s.sizeUnit, 1);
    EXPECT_EQ(s.preview, 1);
}

TEST(TextSettingsBlock, OnlyItsOwnSize)
{
    TextSettings s;
    std::vector<uint8_t> b(1109, 0);
    for (size_t n : {size_t(0), size_t(1107), size_t(1109)}) {
        EXPECT_FALSE(s.writeBlock(b.data(), n)) << n;
        EXPECT_FALSE(s.readBlock(b.data(), n)) << n;
    }
    EXPECT_EQ(s.text, "");
    // Reading the zeros would have set the size to 0, so 120 shows that a refused read leaves the
    // settings alone.
    EXPECT_EQ(s.sizeTenths, 120);
}

struct FieldCase {
    const char* name;
    size_t at, size;
    std::string fill;   // the whole field, no terminator
    std::string face, text;
};

class TextSettingsFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TextSettingsFields, EndWithinTheField)
{
    const FieldCase& c = GetParam();
    BlockBuilder e;
    // The fill is written last and covers the short F or T, so one field is completely full while
    // the other keeps its own value.
    e.bytes(4, "F").bytes(76, "T").bytes(c.at, c.fill);
    // The low byte of 120 is the letter x, so reading on past the 32 bytes would add an x to the
    // face name.
    e.i32(36, 120);   // the next field starts right after the face
    TextSettings s;
    ASSERT_TRUE(s.readBlock(e.b.data(), e.b.size()));
    EXPECT_EQ(s.faceName, c.face);
    EXPECT_EQ(s.text, c.text);
}

const std::string k32(32, 'f');
const std::string k1024(1024, 't');
// The last byte is a Shift-JIS lead byte whose second half would lie outside the field. The reader
// drops it and returns the 31 bytes before it.
const std::string kFaceCutInPair = std::string(31, 'f') + "\x82";
const std::string kTextCutInPair = std::string(1023, 't') + "\x82";

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSettingsFields,
    ::testing::Values(FieldCase{"FaceWithoutTerminator", 4, 32, k32, k32, "T"},
                      FieldCase{"FaceCutInsideAPair", 4, 32, kFaceCutInPair, std::string(31, 'f'), "T"},
                      FieldCase{"TextWithoutTerminator", 76, 1024, k1024, "F", k1024},
                      FieldCase{"TextCutInsideAPair", 76, 1024, kTextCutInPair, "F", std::string(1023, 't')}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextLengthCase {
    const char* name;
    std::string text;
    std::string stored;
};

class TextSettingsLongText : public ::testing::TestWithParam<TextLengthCase> {};

TEST_P(TextSettingsLongText, KeepsWhatFits)
{
    const TextLengthCase& c = GetParam();
    TextSettings s;
    s.text = c.text;
    std::vector<uint8_t> b(1108);
    ASSERT_TRUE(s.writeBlock(b.data(), b.size()));
    EXPECT_EQ(b[76 + 1023], 0);   // always terminated
    TextSettings back;
    ASSERT_TRUE(back.readBlock(b.data(), b.size()));
    EXPECT_EQ(back.text, c.stored);
}

// 600 pairs make 1200 bytes. There is room for 1023 beside the terminator, but that would split a
// pair, so 1022 bytes come back, which is 511 whole characters.
const std::string kPairs = [] {
    std::string s;
    for (int i = 0; i < 600; ++i)
        s += "\x95\xB6";
    return s;
}();

INSTANTIATE_TEST_SUITE_P(Cases, TextSettingsLongText,
                         ::testing::Values(TextLengthCase{"Fits", std::string(1023, 'a'), std::string(1023, 'a')},
                                           TextLengthCase{"AtTheEdge", std::string(1024, 'a'), std::string(1023, 'a')},
                                           TextLengthCase{"Longer", std::string(5000, 'a'), std::string(1023, 'a')},
                                           TextLengthCase{"PairsEndOnABoundary", kPairs, kPairs.substr(0, 1022)}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    int32_t resolution;
    int32_t tenths, pixelsFromTenths;
    int32_t pixels, tenthsFromPixels;
    int32_t minTenths, maxTenths;
};

class TextSettingsSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TextSettingsSizes, Conversions)
{
    const SizeCase& c = GetParam();
    TextSettings s;
    s.resolution = c.resolution;
    EXPECT_EQ(s.pixelsFromTenths(c.tenths), c.pixelsFromTenths);
    EXPECT_EQ(s.tenthsFromPixels(c.pixels), c.tenthsFromPixels);
    EXPECT_EQ(s.minTenths(), c.minTenths);
    EXPECT_EQ(s.maxTenths(), c.maxTenths);
}

// An inch is 720 tenths, so pixels are tenths * resolution / 720 with the fraction cut off: 125 *
// 72 / 720 = 12.5 gives 12. The other way, 13 * 720 / 96 = 97.5 gives 97. The limits are 8 and
// 2000 pixels in tenths, at 96 dpi 8 * 720 / 96 = 60 and 2000 * 720 / 96 = 15000. Counting 0 as 72
// also avoids a division by zero.
INSTANTIATE_TEST_SUITE_P(Cases, TextSettingsSizes,
                         ::testing::Values(SizeCase{"At72", 72, 125, 12, 12, 120, 80, 20000},
                                           SizeCase{"At96", 96, 120, 16, 13, 97, 60, 15000},
                                           SizeCase{"At144", 144, 125, 25, 25, 125, 40, 10000},
                                           SizeCase{"ZeroCountsAs72", 0, 500, 50, 50, 500, 80, 20000},
                                           SizeCase{"NegativeCountsAs72", -5, 500, 50, 50, 500, 80, 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextSettings, SpacingPixelsRoundToNearest)
{
    TextSettings s;
    s.sizePixels = 25;
    s.lineSpacingPercent = 10;   // 2.5 rounds away from zero
    s.charSpacingPercent = -18;  // -4.5
    // Percentages are of sizePixels: 25 * 10 / 100 = 2.5 and 25 * -18 / 100 = -4.5. Halves round
    // away from zero here, whereas the size conversions cut the fraction.
    s.computeSpacingPixels();
    EXPECT_EQ(s.lineSpacingPixels, 3);
    EXPECT_EQ(s.charSpacingPixels, -5);
}

TEST(TextSettings, ResetKeepsTextAndResolution)
{
    TextSettings s;
    s.resolution = 144;
    s.text = "abc";
    s.faceName = "Other";
    s.sizeTenths = 999;
    s.bold = s.italic = s.antiAlias = s.preview = 1;
    s.alignment = 5;
    s.sizeUnit = 1;
    s.lineSpacingPercent = s.charSpacingPercent = 30;
    // Any value other than 128 will do here, so that the reset is visible.
    s.charSet = 0;
    s.resetToDefaults();
    EXPECT_EQ(s.text, "abc");
    EXPECT_EQ(s.resolution, 144);
    EXPECT_EQ(s.faceName, TextSettings::kDefaultFace);
    EXPECT_EQ(s.sizeTenths, 120);
    // Worked out from the resolution that was kept: 120 * 144 / 720 = 24. At 72 dpi it would be
    // 12.
    EXPECT_EQ(s.sizePixels, 24);
    EXPECT_EQ(s.bold + s.italic + s.antiAlias + s.preview + s.alignment + s.sizeUnit, 0);
    EXPECT_EQ(s.lineSpacingPercent + s.charSpacingPercent, 0);
    EXPECT_EQ(s.charSet, 128);
}

} // namespace text_settings_test
