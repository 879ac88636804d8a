// Records of the stroke filters into their engines: every field clamped,
// hostile values included.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include <cstring>
#include <vector>

#include "EngineCast.h"
#include "RecordBytes.h"
#include "filters/dialogs/model/ReliefRecords.h"
#include "filters/dialogs/model/StrokeReliefEngineFactory.h"
#include "filters/engines/artistic/FilterBumpy.h"
#include "filters/engines/artistic/FilterWoodcut.h"
#include "filters/engines/artistic/FilterByLine.h"
#include "filters/engines/artistic/FilterOilpicture.h"
#include "filters/engines/artistic/FilterScratch.h"

namespace QV {
namespace {

// Drives the stroke and relief records through their factory and, for plaster and woodcut, through
// their block codec as well. Tables pair raw field values, including the extremes of int, with the
// numbers the engine should hold, so each table spells out a clamp or a derived value. The codec
// carries extremes unchanged and leaves limiting to the mapping, which is why the two stages have
// separate tests. Records that are missing or carry another filter's tag must give no engine.
template <class Engine, class Record>
std::unique_ptr<Engine> built(const Record& r)
{
    return engineAs<Engine>(StrokeReliefEngineFactory::engineFor(&r));
}

// The stroke size is the touch held to 1 to 10, plus 2: 5 gives 7, 0 counts as 1 and gives 3, and
// 11 counts as 10 and gives 12. Clamping has to come before the addition, or the largest int would
// overflow.
TEST(StrokeReliefEngineFactory, OilTouchToStrokeSize)
{
    struct Case {
        int32_t touch, size;
    };
    for (Case c : {Case{5, 7}, Case{1, 3}, Case{2, 4}, Case{9, 11}, Case{10, 12}, Case{11, 12}, Case{0, 3},
                   Case{-1, 3}, Case{INT_MIN, 3}, Case{INT_MAX, 12}}) {
        // The reserved word is never read.
        auto e = built<FilterOilpictureWithData>(FilterOilpictureParam{.touch = c.touch, .reserved = c.touch});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->strokeSize, c.size) << c.touch;
    }
}

// The length is held to 1 to 20 and then grows by 3; the half width is half of that result,
// rounded down. So 7 becomes 10 and 5, while 19 and 20 become 22 and 23 and share the half width
// 11.
TEST(StrokeReliefEngineFactory, ScratchLengthAndHalfWidth)
{
    struct Case {
        int32_t length, used, half;
    };
    for (Case c : {Case{7, 10, 5}, Case{1, 4, 2}, Case{2, 5, 2}, Case{19, 22, 11}, Case{20, 23, 11},
                   Case{21, 23, 11}, Case{0, 4, 2}, Case{-1, 4, 2}, Case{INT_MIN, 4, 2}, Case{INT_MAX, 23, 11}}) {
        auto e = built<FilterScratchWithData>(FilterScratchParam{.length = c.length, .reserved = INT_MIN});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->length, c.used) << c.length;
        EXPECT_EQ(e->halfWidth, c.half) << c.length;
    }
}

// Length is held to 4 to 500 and divisions to 1 to 180, but the base angle wraps into 0 to 179
// instead of being clamped: 200 gives 20, and -10 gives 170.
TEST(StrokeReliefEngineFactory, LineDrawingFields)
{
    struct Case {
        int32_t length, divisions, base;
        int32_t usedLength, usedDivisions, usedBase;
    };
    // The extremes test the wrap without overflow: the smallest int leaves the remainder -128 on
    // division by 180, and adding 180 gives 52; the largest leaves 127.
    const Case cases[] = {
        {30, 16, 0, 30, 16, 0},
        {1, 1, 200, 4, 1, 20},
        {3, 180, -10, 4, 180, 170},
        {4, 181, 179, 4, 180, 179},
        {500, 0, 180, 500, 1, 0},
        {501, -1, 360, 500, 1, 0},
        {0, INT_MIN, -1, 4, 1, 179},
        {-1, INT_MAX, -180, 4, 180, 0},
        {INT_MIN, 90, INT_MIN, 4, 90, 52},
        {INT_MAX, 45, INT_MAX, 500, 45, 127},
    };
    for (const Case& c : cases) {
        auto e = built<FilterByLineWithData>(
            FilterByLineParam{.length = c.length, .divisions = c.divisions, .baseAngle = c.base});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->lineLength, c.usedLength) << c.length;
        EXPECT_EQ(e->divisions, c.usedDivisions) << c.divisions;
        EXPECT_EQ(e->baseAngle, c.usedBase) << c.base;
    }
}

TEST(ReliefRecords, PlasterBlock)
{
    std::vector<uint8_t> b(sizeof(FilterBumpyParam));
    encodeRecord(FilterBumpyParam::defaults(), b.data());
    // Three little-endian words: the tag 0x0DC0, which is 3520, then degree 4 and distance 1.
    EXPECT_EQ(b, (std::vector<uint8_t>{0xC0, 0x0D, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}));
    // Naming the record type on decodeRecord settles which function the pointer refers to. The
    // foreign tag is that of the scratch record.
    RecordBytes::expectTakenOnlyAsItIs<FilterBumpyParam>(b, FilterScratchParam::kTag, decodeRecord<FilterBumpyParam>);
    FilterBumpyParam r{};
    EXPECT_TRUE(decodeRecord(b.data(), int(b.size()), r));
    EXPECT_EQ(r.degree, 4);
    EXPECT_EQ(r.distance, 1);
    // Extremes travel unchanged; the mapping clamps them.
    FilterBumpyParam x;
    x.degree = INT_MIN;
    x.distance = INT_MAX;
    encodeRecord(x, b.data());
    FilterBumpyParam y{};
    ASSERT_TRUE(decodeRecord(b.data(), int(b.size()), y));
    EXPECT_EQ(y.degree, INT_MIN);
    EXPECT_EQ(y.distance, INT_MAX);
}

// Degree becomes the number of levels, held to 1 to 9, and distance is held to 1 to 10. The two
// limits differ: a degree of 10 drops to 9, while a distance of 10 stays.
TEST(StrokeReliefEngineFactory, PlasterLevelsAndDistance)
{
    struct Case {
        int32_t degree, distance, levels, used;
    };
    for (Case c : {Case{4, 1, 4, 1}, Case{1, 10, 1, 10}, Case{9, 11, 9, 10}, Case{10, 0, 9, 1}, Case{0, -1, 1, 1},
                   Case{-1, 5, 1, 5}, Case{INT_MIN, INT_MAX, 1, 10}, Case{INT_MAX, INT_MIN, 9, 1}}) {
        auto e = built<FilterBumpyWithData>(FilterBumpyParam{.degree = c.degree, .distance = c.distance});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->levels, c.levels) << c.degree;
        EXPECT_EQ(e->distance, c.used) << c.distance;
    }
    expectRefused(StrokeReliefEngineFactory::engineFor, &FilterBumpyParam::tag, {FilterOilpictureParam::kTag});
    expectNoEngineWithout<FilterBumpyParam>(StrokeReliefEngineFactory::engineFor);
}

// The block takes 24 bytes: four words for the tag, the two strengths and the colour choice, then
// four halves for the ink. The default ink is opaque black, so only its last half is FFFF.
TEST(ReliefRecords, WoodcutBlock)
{
    std::vector<uint8_t> b(sizeof(FilterWoodcutParam));
    encodeRecord(FilterWoodcutParam::defaults(), b.data());
    EXPECT_EQ(b, (std::vector<uint8_t>{0xB6, 0x0D, 0, 0, 15, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF,
                                       0xFF}));
    const FilterWoodcutParam x{.colourChoice = 2, .inkRed = 0x1234, .inkGreen = 0xFEDC, .inkBlue = 1, .inkAlpha = 0};
    encodeRecord(x, b.data());
    // From byte 12 on come the colour choice and the ink in the order red, green, blue, alpha, low
    // byte first: 0xFEDC travels as DC FE.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 12, b.end()),
              (std::vector<uint8_t>{2, 0, 0, 0, 0x34, 0x12, 0xDC, 0xFE, 1, 0, 0, 0}));
    FilterWoodcutParam y{};
    ASSERT_TRUE(decodeRecord(b.data(), int(b.size()), y));
    EXPECT_FALSE(recordsDiffer(x, y));
    EXPECT_EQ(y.inkGreen, 0xFEDC);
    // Alpha alone is enough to make two records differ under this colour choice.
    y.inkAlpha = 1;
    EXPECT_TRUE(recordsDiffer(x, y));
    // The block still holds x, so the size and tag checks run here on values other than the
    // defaults.
    RecordBytes::expectTakenOnlyAsItIs<FilterWoodcutParam>(b, FilterBumpyParam::kTag, decodeRecord<FilterWoodcutParam>);
}

// Both fields are held to 1 to 50. Each row pairs different values for the two, so that a mix-up
// between them would show in most rows.
TEST(StrokeReliefEngineFactory, WoodcutClampsSimplicityAndRoughness)
{
    struct Case {
        int32_t simplicity, roughness, usedSimplicity, usedRoughness;
    };
    for (Case c : {Case{15, 15, 15, 15}, Case{1, 50, 1, 50}, Case{0, 51, 1, 50}, Case{-1, 0, 1, 1},
                   Case{INT_MIN, INT_MAX, 1, 50}, Case{INT_MAX, 699051, 50, 50}, Case{50, -7, 50, 1}}) {
        auto e = built<FilterWoodcutWithData>(
            FilterWoodcutParam{.simplicity = c.simplicity, .roughness = c.roughness, .inkRed = 7, .inkBlue = 9});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->simplicity, c.usedSimplicity) << c.simplicity;
        EXPECT_EQ(e->roughness, c.usedRoughness) << c.roughness;
        EXPECT_EQ(e->ink[0], 7);
        EXPECT_EQ(e->ink[2], 9);
        // Alpha is not set in the initialiser above, so this is the record's own default of full
        // opacity arriving in the engine's last ink slot.
        EXPECT_EQ(e->ink[3], 0xFFFF);
    }
    expectRefused(StrokeReliefEngineFactory::engineFor, &FilterWoodcutParam::tag, {FilterBumpyParam::kTag});
    expectNoEngineWithout<FilterWoodcutParam>(StrokeReliefEngineFactory::engineFor);
}

TEST(StrokeReliefEngineFactory, NoEngineForAMissingOrForeignRecord)
{
    expectNoEngineWithout<FilterOilpictureParam>(StrokeReliefEngineFactory::engineFor);
    expectNoEngineWithout<FilterScratchParam>(StrokeReliefEngineFactory::engineFor);
    expectNoEngineWithout<FilterByLineParam>(StrokeReliefEngineFactory::engineFor);
    // Oil and scratch are each tried with the other's tag, so a number that is valid for a
    // neighbouring record is still refused; the line record is tried with tag 0.
    expectRefused(StrokeReliefEngineFactory::engineFor, &FilterOilpictureParam::tag, {FilterScratchParam::kTag});
    expectRefused(StrokeReliefEngineFactory::engineFor, &FilterScratchParam::tag, {FilterOilpictureParam::kTag});
    expectRefused(StrokeReliefEngineFactory::engineFor, &FilterByLineParam::tag, {0});
}

} // namespace
} // namespace QV
