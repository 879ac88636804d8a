// Records of wind, light and shadow, wrinkles and thorn: bytes of the
// defaults, blocks of the wrong size or tag, out-of-list directions, and
// the mapping into engines with hostile values.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "filters/dialogs/model/RecordBlock.h"
#include "EngineCast.h"
#include "RecordBytes.h"
#include "filters/dialogs/model/ReliefRecords.h"
#include "filters/dialogs/model/StrokeReliefEngineFactory.h"
#include "filters/dialogs/model/WindShadowRecords.h"
#include "filters/engines/artistic/FilterLightAndShadow.h"
#include "filters/engines/artistic/FilterThorn.h"
#include "filters/engines/artistic/FilterWind.h"
#include "filters/engines/artistic/FilterWrinkles.h"

namespace QV {
namespace {

// Checks four effect records at three stages: the bytes of their defaults, the test of their
// directions, and the engines a shared factory builds from them. A direction outside its list
// gives no engine, whereas strengths, sizes and levels are moved to the nearest limit. Some
// directions are also renumbered on the way, so the tables list the engine's code beside the
// record's value. Built engines are held by unique pointers, and the tests keep no state between
// them.
template <class Engine, class Record>
std::unique_ptr<Engine> builtFrom(const Record& r)
{
    return engineAs<Engine>(StrokeReliefEngineFactory::engineFor(&r));
}

// The default's bytes, then the block one short, one long, null and with
// another filter's tag.
template <class Record>
void blockChecks(const RecordBytes::Bytes& expected)
{
    const RecordBytes::Bytes b = RecordBytes::blockOf(Record::defaults());
    EXPECT_EQ(b, expected);
    // The decoder is handed over as a function, and the bumpy tag serves as the foreign one
    // because it belongs to none of the four records tested here.
    RecordBytes::expectTakenOnlyAsItIs<Record>(b, FilterBumpyParam::kTag, RecordBlock::fromBlock<Record>);
}

TEST(WindShadowRecords, DefaultBlocksAndRefusals)
{
    // Numbers are stored with the lowest byte first, so 0x7D, 0x0C is the tag 0x0C7D, or 3197.
    // Strength 20 and direction 0 follow.
    blockChecks<FilterWindParam>({0x7D, 0x0C, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0});
    blockChecks<FilterLightAndShadowParam>({0x77, 0x0C, 0, 0, 5, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0});
    // After the tag come strength 30, level 6, type 1 and correction 0. Strength stands before
    // level, which the rows of the wrinkles test further down list the other way round.
    blockChecks<FilterWrinklesParam>({0x68, 0x0C, 0, 0, 30, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    blockChecks<FilterThornParam>({0x6F, 0x0C, 0, 0, 8, 0, 0, 0, 15, 0, 0, 0, 2, 0, 0, 0});
}

TEST(WindShadowRecords, DirectionsOutsideTheirListsAreRefused)
{
    struct Row {
        int32_t direction;
        bool wind, light, thorn;
    };
    // Wind and light take directions 0..3 but thorn just 0..2, so the row for 3 is the one where
    // they part.
    for (Row row : {Row{0, true, true, true}, Row{2, true, true, true}, Row{3, true, true, false},
                    Row{4, false, false, false}, Row{-1, false, false, false}, Row{INT_MIN, false, false, false},
                    Row{INT_MAX, false, false, false}}) {
        // The fields not named here keep their member initialisers. The tag must be right among
        // them, or the accepted rows would yield no engine.
        const FilterWindParam w{.direction = row.direction};
        const FilterLightAndShadowParam l{.direction = row.direction};
        const FilterThornParam t{.direction = row.direction};
        EXPECT_EQ(withinLists(w), row.wind) << row.direction;
        EXPECT_EQ(withinLists(l), row.light) << row.direction;
        EXPECT_EQ(withinLists(t), row.thorn) << row.direction;
        // No engine for such a record if one reaches the mapping.
        std::unique_ptr<Pinsel::Filter> ew(StrokeReliefEngineFactory::engineFor(&w));
        std::unique_ptr<Pinsel::Filter> el(StrokeReliefEngineFactory::engineFor(&l));
        std::unique_ptr<Pinsel::Filter> et(StrokeReliefEngineFactory::engineFor(&t));
        // The factory must agree with withinLists row by row, so a caller that skips that test
        // still gets null for a bad direction.
        EXPECT_EQ(ew != nullptr, row.wind);
        EXPECT_EQ(el != nullptr, row.light);
        EXPECT_EQ(et != nullptr, row.thorn);
    }
}

TEST(StrokeReliefEngineFactory, WindDirectionsAndStrength)
{
    struct Row {
        int32_t direction, strength, code, held;
    };
    // Directions 0, 1, 2, 3 become the engine codes 2, 0, 3, 1. Strength is held to 1..100, so 0
    // gives 1 and 500 gives 100.
    for (Row row : {Row{0, 20, 2, 20}, Row{1, 1, 0, 1}, Row{2, 100, 3, 100}, Row{3, 0, 1, 1}, Row{0, -1, 2, 1},
                    Row{1, 500, 0, 100}, Row{2, INT_MIN, 3, 1}, Row{3, INT_MAX, 1, 100}}) {
        auto e = builtFrom<FilterWind>(FilterWindParam{.strength = row.strength, .direction = row.direction});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->direction, row.code) << row.direction;
        EXPECT_EQ(e->strength, row.held) << row.strength;
        EXPECT_FALSE(e->usesMask());
    }
}

TEST(StrokeReliefEngineFactory, LightAndShadowFields)
{
    struct Row {
        int32_t direction, height, strength, code, heldHeight, heldStrength, gain;
    };
    // Directions 2 and 3 change places while 0 and 1 stay. Height is held to 1..10 and strength to
    // 1..100. The gain follows the held strength: strengths 0 and -1 both count as 1 and give
    // 9502, and INT_MAX counts as 100 and gives 139261. Height has no part in it, as heights 1 and
    // 10 both give 9502 at strength 1.
    for (Row row : {Row{0, 5, 50, 0, 5, 50, 73726}, Row{1, 1, 1, 1, 1, 1, 9502}, Row{2, 10, 100, 3, 10, 100, 139261},
                    Row{3, 0, 0, 2, 1, 1, 9502}, Row{0, -1, -1, 0, 1, 1, 9502},
                    Row{1, INT_MIN, INT_MAX, 1, 1, 100, 139261}, Row{2, INT_MAX, INT_MIN, 3, 10, 1, 9502}}) {
        auto e = builtFrom<FilterLightAndShadow>(
            FilterLightAndShadowParam{.height = row.height, .strength = row.strength, .direction = row.direction});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->direction, row.code);
        EXPECT_EQ(e->height, row.heldHeight) << row.height;
        EXPECT_EQ(e->strength, row.heldStrength) << row.strength;
        EXPECT_EQ(e->gain, row.gain) << row.strength;
    }
}

TEST(StrokeReliefEngineFactory, WrinklesFields)
{
    struct Row {
        int32_t level, strength, type, correction;
        int32_t heldLevel, heldStrength, seedOffset;
        bool smooth;
    };
    // Level is held to 1..9 and strength to 1..200. The type is held to 1..100 and reduced by one,
    // so 101 gives a seed offset of 99. Smoothing depends on the low byte of the correction: 0x100
    // and INT_MIN leave it off, while 2, 0x101 and -1 turn it on.
    for (Row row : {Row{6, 30, 1, 0, 6, 30, 0, false}, Row{9, 200, 100, 1, 9, 200, 99, true},
                    Row{0, 0, 0, 0x100, 1, 1, 0, false}, Row{-1, -1, -1, 0x101, 1, 1, 0, true},
                    Row{INT_MIN, INT_MAX, INT_MIN, 2, 1, 200, 0, true},
                    Row{INT_MAX, INT_MIN, INT_MAX, INT_MIN, 9, 1, 99, false}, Row{10, 201, 101, -1, 9, 200, 99, true}}) {
        // Naming the fields keeps level and strength from being swapped, since the row and the
        // record order them differently.
        auto e = builtFrom<FilterWrinkles>(FilterWrinklesParam{
            .strength = row.strength, .level = row.level, .type = row.type, .correction = row.correction});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->maximumLevel, row.heldLevel) << row.level;
        EXPECT_EQ(e->strength, row.heldStrength) << row.strength;
        EXPECT_EQ(e->seedOffset, row.seedOffset) << row.type;
        EXPECT_EQ(e->smooth != 0, row.smooth) << row.correction;
    }
}

TEST(StrokeReliefEngineFactory, ThornFields)
{
    struct Row {
        int32_t size, strength, direction, heldSize, heldStrength;
    };
    // Size is held to 8..200 and strength to 0..100. Unlike wind, a strength of 0 is kept. The
    // directions stay within 0..2, since another one would give no engine to inspect.
    for (Row row : {Row{8, 15, 2, 8, 15}, Row{200, 100, 0, 200, 100}, Row{7, -1, 1, 8, 0}, Row{0, 0, 2, 8, 0},
                    Row{201, 101, 0, 200, 100}, Row{INT_MIN, INT_MAX, 1, 8, 100}, Row{INT_MAX, INT_MIN, 2, 200, 0}}) {
        auto e = builtFrom<FilterThorn>(
            FilterThornParam{.size = row.size, .strength = row.strength, .direction = row.direction});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->cellSize, row.heldSize) << row.size;
        EXPECT_EQ(e->strength, row.heldStrength) << row.strength;
        // Thorn's direction reaches the engine unchanged, with no renumbering as for wind or
        // light.
        EXPECT_EQ(e->type, row.direction);
        EXPECT_FALSE(e->usesMask());
    }
}

TEST(StrokeReliefEngineFactory, NoEngineForAMissingOrForeignNewRecord)
{
    expectNoEngineWithout<FilterWindParam>(StrokeReliefEngineFactory::engineFor);
    expectNoEngineWithout<FilterLightAndShadowParam>(StrokeReliefEngineFactory::engineFor);
    expectNoEngineWithout<FilterWrinklesParam>(StrokeReliefEngineFactory::engineFor);
    expectNoEngineWithout<FilterThornParam>(StrokeReliefEngineFactory::engineFor);
    // The foreign tags belong to records that this same factory does build. Recognising the tag is
    // therefore not enough; it has to match the type of the record passed in.
    expectRefused(StrokeReliefEngineFactory::engineFor, &FilterWindParam::tag, {FilterLightAndShadowParam::kTag});
    expectRefused(StrokeReliefEngineFactory::engineFor, &FilterLightAndShadowParam::tag, {FilterWindParam::kTag});
    expectRefused(StrokeReliefEngineFactory::engineFor, &FilterWrinklesParam::tag, {FilterThornParam::kTag});
    expectRefused(StrokeReliefEngineFactory::engineFor, &FilterThornParam::tag, {FilterWrinklesParam::kTag});
}

} // namespace
} // namespace QV
