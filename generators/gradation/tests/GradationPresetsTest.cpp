/*
 * Checks how gradation presets are stored, loaded and picked, and the rules for a single setting.
 * Most load tests build a parameter file in memory with fileOf and stopValues, pass it to
 * GradationPresets::load and look at the resulting cells. A set of values is a head of four
 * numbers followed by five numbers per stop. A faulty cell is emptied while the load still
 * succeeds; a file with another description is refused as a whole. The later tests cover equality,
 * clamping and the parameter memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "generators/common/tests/PresetRoundTrip.h"
#include "generators/gradation/GradationPresets.h"
#include "ui/common/params/IniProfileStore.h"
#include "ui/common/params/ParamFile.h"

namespace QV {
namespace {

namespace fs = std::filesystem;

CParamFile roundTrip(const CParamFile& out) { return generators_test::presetRoundTrip(out, "cells.FGR"); }

// Each inner list becomes one set, which load reads as one cell. The expected description is
// filled in, so a test that wants a refusal has to overwrite it.
CParamFile fileOf(const std::vector<std::vector<int32_t>>& sets)
{
    CParamFile f;
    f.description = GradationPresets::kDescription;
    for (const auto& values : sets) {
        CParamSet* s = f.sets.AddNewSet();
        for (int32_t v : values)
            s->Add(new CLongParam(v));
    }
    return f;
}

TEST(GradationPresets, DefaultsFillFiveCellsOfForty)
{
    const std::vector<GradationSetting> cells = GradationPresets::defaults();
    ASSERT_EQ(cells.size(), 40u);
    // The registered flag tells a filled cell from an empty one; the first five are filled.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(cells[i].registered, i < 5 ? 1 : 0) << i;
    EXPECT_EQ(cells[2].type(), ToolGradation::Spiral);
    EXPECT_EQ(cells[2].param1, 444);
    EXPECT_EQ(cells[3].type(), ToolGradation::SineSpiral);
    EXPECT_EQ(cells[4].type(), ToolGradation::LinearStops);
    EXPECT_EQ(cells[4].stops[1].position, 500);
    for (const GradationSetting& c : cells) {
        GradationSetting copy = c;
        if (c.registered) {
            EXPECT_TRUE(GradationPresets::check(copy));
        }
    }
}

TEST(GradationPresets, CellsRoundTripThroughAFileAndEmptyOnesArePadded)
{
    std::vector<GradationSetting> cells = GradationPresets::defaults();
    // Leaves a gap in the middle. Saving skips the empty cell, so the four remaining ones move up
    // when they are loaded again.
    cells[1].registered = 0;
    cells[4].stops.push_back(cells[4].stops.back());
    // The edited list has to stay in order and keep its ends, because load sorts multi-colour
    // stops and sets the outer positions to 0 and 1000. Otherwise the cell would come back
    // changed.
    cells[4].stops[2].position = 800;
    cells[4].stops[2].mark = 0;
    CParamFile out;
    GradationPresets::save(cells, out);
    // Compared byte for byte, since load refuses a file whose description differs.
    EXPECT_EQ(out.description, std::string("\xC2\xB0\xD9 \xB8\xDE\xD7\xC3\xDE\xB0\xBC\xAE\xDD ver 1.0"));
    ASSERT_EQ(out.sets.size(), 4u);
    // Four head values and five for each of the four corner stops, 24 in all.
    EXPECT_EQ(out.sets.at(0)->size(), 4u + 4 * 5);
    const CParamFile in = roundTrip(out);
    std::vector<GradationSetting> loaded;
    ASSERT_TRUE(GradationPresets::load(in, loaded));
    ASSERT_EQ(loaded.size(), 40u);
    // Index of the original cell that each loaded cell should equal.
    const int kept[4] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(loaded[i].sameAs(cells[kept[i]])) << i;
        EXPECT_EQ(loaded[i].registered, 1);
    }
    for (int i = 4; i < 40; ++i)
        EXPECT_EQ(loaded[i].registered, 0) << i;
}

TEST(GradationPresets, ThreeCellsLeaveThirtySevenEmptyAndMoreThanFortyAreKept)
{
    // Forty is the least number of cells a load gives, not the most: 3 cells are padded with 37
    // empty ones, while 45 stay 45 through a load and a second save.
    std::vector<GradationSetting> cells(3, GradationPresets::defaults()[0]);
    CParamFile three;
    GradationPresets::save(cells, three);
    std::vector<GradationSetting> loaded;
    ASSERT_TRUE(GradationPresets::load(three, loaded));
    ASSERT_EQ(loaded.size(), 40u);
    EXPECT_EQ(std::count_if(loaded.begin(), loaded.end(), [](const auto& c) { return c.registered == 0; }), 37);

    std::vector<GradationSetting> many(45, GradationPresets::defaults()[2]);
    CParamFile big;
    GradationPresets::save(many, big);
    ASSERT_TRUE(GradationPresets::load(big, loaded));
    EXPECT_EQ(loaded.size(), 45u);
    CParamFile again;
    GradationPresets::save(loaded, again);
    EXPECT_EQ(again.sets.size(), 45u);
}

TEST(GradationPresets, AnotherDescriptionChangesNothing)
{
    std::vector<GradationSetting> cells = GradationPresets::defaults();
    // The one set has a head without stops, which would empty the first cell if it were read. The
    // flags checked below therefore show that the list was left alone.
    CParamFile f = fileOf({{0, 0, 0, 0}});
    f.description = "\xC2\xB0\xD9 \xCC\xD7\xB8\xC0\xD9 ver 1.0";
    EXPECT_FALSE(GradationPresets::load(f, cells));
    EXPECT_EQ(cells[0].registered, 1);
    EXPECT_EQ(cells[4].registered, 1);
}

// Appends the stops to the head as one flat list. The five numbers of a stop are red, green, blue,
// mark and position, in that order.
std::vector<int32_t> stopValues(std::vector<int32_t> head, std::initializer_list<std::array<int32_t, 5>> stops)
{
    for (const auto& s : stops)
        head.insert(head.end(), s.begin(), s.end());
    return head;
}

TEST(GradationPresets, HostileCellsAreEmptiedOrMended)
{
    const std::array<int32_t, 5> red{65535, 0, 0, 65535, 0}, white{65535, 65535, 65535, 65535, 1000};
    struct Case {
        const char* what;
        std::vector<int32_t> values;
        bool kept;
    };
    // The head holds kind, sub-type and the two parameters. Cases marked false break one rule,
    // often by a single step past a limit, such as 3601 for a spiral or a ring width of 4. The
    // cases marked true show what is tolerated: values on the limits, a second parameter the
    // spiral does not use, and a leftover number too short to form a stop.
    const Case cases[] = {
        {"valid four-colour", stopValues({0, 2, 0, 0}, {red, red, white, white}), true},
        {"kind 3", stopValues({3, 0, 0, 0}, {red, white, red, white}), false},
        {"kind -1", stopValues({-1, 0, 0, 0}, {red, white, red, white}), false},
        {"four-colour sub-type 6", stopValues({0, 6, 0, 0}, {red, white, red, white}), false},
        {"two-colour sub-type 4", stopValues({1, 4, 0, 0}, {red, white}), false},
        {"multi-colour sub-type 0", stopValues({2, 0, 0, 0}, {red, white}), false},
        {"three corners", stopValues({0, 0, 0, 0}, {red, white, red}), false},
        {"one ramp colour", stopValues({1, 0, 360, 0}, {red}), false},
        {"spiral turn beyond", stopValues({1, 0, 3601, 0}, {red, white}), false},
        {"spiral second parameter ignored", stopValues({1, 0, 360, -7}, {red, white}), true},
        {"reversing spiral with no turn length", stopValues({1, 1, 2, 0}, {red, white}), false},
        {"rings of width 0", stopValues({1, 2, 90, 0}, {red, white}), false},
        {"rings of width 4", stopValues({1, 2, 90, 4}, {red, white}), false},
        {"rings at the limits", stopValues({1, 2, -180, 100}, {red, white}), true},
        {"sine of 0 waves", stopValues({1, 3, 0, 10}, {red, white}), false},
        {"angle 180", stopValues({2, 4, 180, 0}, {red, white}), false},
        {"angle -179", stopValues({2, 4, -179, 0}, {red, white}), true},
        {"channel above 16 bits", stopValues({1, 0, 0, 0}, {{65536, 0, 0, 0, 0}, white}), false},
        {"negative channel", stopValues({1, 0, 0, 0}, {{0, -1, 0, 0, 0}, white}), false},
        {"mark above 16 bits", stopValues({1, 0, 0, 0}, {{0, 0, 0, 70000, 0}, white}), false},
        {"position beyond 1000", stopValues({2, 4, 0, 0}, {red, {0, 0, 0, 0, 1001}}), false},
        {"negative position", stopValues({2, 4, 0, 0}, {{0, 0, 0, 0, -1}, white}), false},
        {"head only", {0, 0, 0, 0}, false},
        {"short head", {0, 0}, false},
        {"a partial stop is left out", [&] { auto v = stopValues({1, 0, 0, 0}, {red, white}); v.push_back(5); return v; }(), true},
    };
    // The load itself succeeds for each case; the verdict is in the cell. A rejected cell must
    // also lose its stops, so that no half-read colours remain.
    for (const Case& c : cases) {
        std::vector<GradationSetting> cells;
        ASSERT_TRUE(GradationPresets::load(fileOf({c.values}), cells)) << c.what;
        EXPECT_EQ(cells[0].registered, c.kept ? 1 : 0) << c.what;
        if (!c.kept) {
            EXPECT_TRUE(cells[0].stops.empty()) << c.what;
        }
    }
    // A value of another type empties the cell.
    CParamFile typed = fileOf({stopValues({1, 0, 0, 0}, {red, white})});
    // Index 5 is the green value of the first stop: indices 0 to 3 are the head and 4 is red.
    typed.sets.at(0)->values[5].reset(new CDoubleParam(1.5));
    std::vector<GradationSetting> cells;
    ASSERT_TRUE(GradationPresets::load(typed, cells));
    EXPECT_EQ(cells[0].registered, 0);
}

TEST(GradationPresets, MultiColourStopsAreSortedAndReachBothEnds)
{
    // The red values 1 to 4 serve as labels. Sorted by position the labels run 2, 4, 3, 1 at 100,
    // 100, 400 and 700; then the first moves to 0 and the last to 1000.
    const std::vector<int32_t> v = stopValues({2, 4, 10, 0}, {{1, 0, 0, 0, 700}, {2, 0, 0, 0, 100}, {3, 0, 0, 0, 400},
                                                               {4, 0, 0, 0, 100}});
    std::vector<GradationSetting> cells;
    ASSERT_TRUE(GradationPresets::load(fileOf({v}), cells));
    ASSERT_EQ(cells[0].registered, 1);
    const auto& s = cells[0].stops;
    ASSERT_EQ(s.size(), 4u);
    // Stable: of the two at 100 the first read stays first.
    EXPECT_EQ(s[0].red, 2);
    EXPECT_EQ(s[0].position, 0);
    EXPECT_EQ(s[1].red, 4);
    EXPECT_EQ(s[1].position, 100);
    EXPECT_EQ(s[2].position, 400);
    EXPECT_EQ(s[3].red, 1);
    EXPECT_EQ(s[3].position, 1000);
}

TEST(GradationPresets, ThumbnailsDrawTheCellOrWhite)
{
    const std::vector<GradationSetting> cells = GradationPresets::defaults();
    // Thirty-two rows of 96 bytes, which is 32 pixels of three bytes each, blue first.
    std::vector<uint8_t> bgr(32 * 96, 0);
    GradationPresets::thumbnail(cells[0], bgr.data(), 96);
    // Top-left red, top-right yellow, bottom-left blue, bottom-right white.
    EXPECT_EQ((std::array<uint8_t, 3>{bgr[0], bgr[1], bgr[2]}), (std::array<uint8_t, 3>{0, 0, 255}));
    // Byte 93 = 31 * 3 starts the last pixel of the first row.
    EXPECT_EQ((std::array<uint8_t, 3>{bgr[93], bgr[94], bgr[95]}), (std::array<uint8_t, 3>{0, 255, 255}));
    // Offset 31 * 96 is the start of the last row, so this also shows that rows are written from
    // the top down.
    EXPECT_EQ(bgr[31 * 96 + 0], 255);
    EXPECT_EQ(bgr[31 * 96 + 2], 0);
    // Cell 20 is empty. The buffer still holds the previous picture, so each byte has to be
    // overwritten with white.
    GradationPresets::thumbnail(cells[20], bgr.data(), 96);
    for (uint8_t b : bgr)
        ASSERT_EQ(b, 255);
}

TEST(GradationPresets, GridHitTestStaysInsideTheList)
{
    // A grid window from (10, 20) to (138, 86).
    struct Case {
        int x, y, scroll, cell;
    };
    // Four columns of 32-pixel cells start one pixel inside the window, so x = 43 gives (43 - 11)
    // / 32 = 1. The right edge, 138, still counts and the bottom edge, 86, does not. Scroll counts
    // rows: point (138, 53) at scroll 8 is row 9, column 3, cell 9 * 4 + 3 = 39.
    const Case cases[] = {
        {10, 20, 0, 0},      {11, 21, 0, 0},    {43, 21, 0, 1},    {138, 21, 0, 3},  {139, 21, 0, -1},
        {9, 21, 0, -1},      {11, 19, 0, -1},   {11, 53, 0, 4},    {11, 85, 0, 8},   {11, 86, 0, -1},
        {11, 21, 8, 32},     {138, 53, 8, 39},  {11, 85, 8, -1},   {138, 85, 8, -1}, {11, 85, 7, 36},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GradationPresets::cellAt(c.x, c.y, 10, 20, 138, 86, c.scroll, 40), c.cell)
            << c.x << "," << c.y << " scroll " << c.scroll;
    // The point that gave -1 at scroll 8 is cell 10 * 4 = 40, which exists once the list has 45
    // cells.
    EXPECT_EQ(GradationPresets::cellAt(11, 85, 10, 20, 138, 86, 8, 45), 40);
}

TEST(GradationSettingRules, EqualityIgnoresTheRegisteredFlag)
{
    GradationSetting a = GradationSetting::initial(), b = a;
    b.registered = 1;
    EXPECT_TRUE(a.sameAs(b));
    // Changes one field per round on a fresh copy, so a field left out of the comparison shows up
    // by its number. The last round removes a stop to check the list length.
    for (int field = 0; field < 8; ++field) {
        GradationSetting c = a;
        switch (field) {
        case 0: c.tag = 1; break;
        case 1: c.kind = 1; break;
        case 2: c.subtype = 1; break;
        case 3: c.param1 = 1; break;
        case 4: c.param2 = 1; break;
        case 5: c.blockSize = 4; break;
        case 6: c.stops[3].mark = 0; break;
        default: c.stops.pop_back(); break;
        }
        EXPECT_FALSE(a.sameAs(c)) << field;
    }
    struct TypeCase {
        int kind, subtype, type;
    };
    // The type number is the sub-type for kind 0 and 6 plus the sub-type for kind 1, so 1/3 gives
    // 9. Kind 2 accepts sub-type 4 alone, which is type 10; the other pairs here give -1.
    for (const TypeCase& t : {TypeCase{0, 0, 0}, TypeCase{0, 5, 5}, TypeCase{1, 0, 6}, TypeCase{1, 3, 9},
                              TypeCase{2, 4, 10}, TypeCase{2, 0, -1}, TypeCase{1, 4, -1}, TypeCase{3, 0, -1}})
        EXPECT_EQ(GradationSetting::typeOf(t.kind, t.subtype), t.type) << t.kind << "/" << t.subtype;
}

} // namespace
} // namespace QV

namespace QV {
namespace {

TEST(GradationSettingRules, TypedParametersAreClampedBySubtype)
{
    struct Case {
        int kind, subtype, which, typed, kept;
    };
    // Typed values are moved to the nearest limit, whereas load empties a cell that holds the same
    // value: 4 typed as a ring width becomes 5. The third number says which parameter is meant,
    // and the last case lies inside the range and stays.
    const Case cases[] = {
        {1, 1, 1, 500, 10},    {1, 1, 1, -11, -10}, {1, 3, 1, 0, 1},       {1, 3, 1, 21, 20},
        {1, 2, 1, 181, 180},   {2, 4, 1, 180, 179}, {2, 4, 1, -180, -179}, {1, 0, 1, 4000, 3600},
        {1, 0, 1, -3601, -3600}, {1, 2, 2, 4, 5},   {1, 2, 2, 101, 100},   {1, 3, 2, 0, 1},
        {1, 1, 2, 6, 5},       {1, 1, 2, 0, 1},     {1, 2, 1, 45, 45},
    };
    for (const Case& c : cases) {
        const int32_t got = c.which == 1 ? GradationSetting::clampFirst(c.kind, c.subtype, c.typed)
                                         : GradationSetting::clampSecond(c.subtype, c.typed);
        EXPECT_EQ(got, c.kept) << c.kind << "/" << c.subtype << " param" << c.which << " " << c.typed;
    }
}

TEST(GradationSettingRules, ParameterMemoryKeepsEverySubtype)
{
    // A new memory starts out with the default parameters, which the first loop reads back.
    GradationParamMemory memory;
    GradationSetting s;
    s.kind = GradationSetting::TwoColour;
    struct Case {
        int subtype, p1, p2;
    };
    for (const Case& c : {Case{0, 360, -1}, Case{1, 2, 1}, Case{2, 90, 20}, Case{3, 5, 10}}) {
        s.subtype = c.subtype;
        // Both are set to -1 first to show what load writes. Sub-type 0 uses just the first
        // parameter, so its second must still be -1 afterwards.
        s.param1 = s.param2 = -1;
        memory.load(s);
        EXPECT_EQ(s.param1, c.p1) << c.subtype;
        EXPECT_EQ(s.param2, c.p2) << c.subtype;
    }
    s.subtype = 2;
    s.param1 = -33;
    s.param2 = 77;
    memory.store(s);
    // Storing under sub-type 2 must leave the values of sub-type 1 as they were, and switching
    // back must bring the stored pair up again.
    s.subtype = 1;
    memory.load(s);
    EXPECT_EQ(s.param1, 2);
    s.subtype = 2;
    memory.load(s);
    EXPECT_EQ(s.param1, -33);
    EXPECT_EQ(s.param2, 77);
    // Brings back the defaults for the sub-type that the setting has at this moment, here 2.
    memory.reset(s);
    memory.load(s);
    EXPECT_EQ(s.param1, 90);
    EXPECT_EQ(s.param2, 20);
    GradationSetting multi;
    multi.kind = GradationSetting::MultiColour;
    multi.subtype = 4;
    multi.param1 = 120;
    memory.store(multi);
    // Cleared so that the 120 can come from nowhere but the memory.
    multi.param1 = 0;
    memory.load(multi);
    EXPECT_EQ(multi.param1, 120);
}

TEST(GradationSettingRules, DefaultStopListsPerKind)
{
    const auto four = GradationSetting::defaultStops(GradationSetting::FourColour);
    ASSERT_EQ(four.size(), 4u);
    // The third stop is the bottom-left corner, pure blue here, in line with the thumbnail test.
    EXPECT_EQ(four[2].blue, 0xFFFF);
    EXPECT_EQ(four[2].red, 0);
    // Two-colour and multi-colour settings both start with two stops at the ends of the axis,
    // which is the least their types need.
    for (int kind : {1, 2}) {
        const auto two = GradationSetting::defaultStops(kind);
        ASSERT_EQ(two.size(), 2u);
        EXPECT_EQ(two[0].position, 0);
        EXPECT_EQ(two[1].position, 1000);
        EXPECT_EQ(two[1].green, 0xFFFF);
        EXPECT_EQ(two[1].mark, 0xFFFF);
    }
}

} // namespace
} // namespace QV
