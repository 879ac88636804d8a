// The mosaic and block records: blocks byte for byte, the mappings onto
// the engines as tables, clamps and refused records, and the mosaic
// dialog's memory of sizes per type group.
#include <gtest/gtest.h>

#include <memory>

#include "RecordBytes.h"
#include "filters/dialogs/model/BlockEngineFactory.h"
#include "filters/dialogs/model/BlockRecords.h"
#include "filters/dialogs/model/MosaicRecord.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/engines/blocks/FilterBead.h"
#include "filters/engines/blocks/FilterCircle.h"
#include "filters/engines/blocks/FilterMozaics.h"
#include "filters/engines/blocks/FilterPatchwork.h"
#include "filters/engines/blocks/FilterTile.h"
#include "filters/engines/blocks/FilterTwist.h"

namespace QV {
namespace {

using RecordBytes::blockOf;
using RecordBytes::Bytes;
using RecordBytes::ints;

TEST(BlockRecords, DefaultsAsWrittenByHand)
{
    EXPECT_EQ(blockOf(FilterMozaicParam::defaults()), ints({3087, 0, 16, 16, 0, 0}));
    Bytes tile = ints({3088, 0, 20, 10, 0});
    // Each of the two colours adds four 16-bit halves, opaque black by default, after the five
    // ints: 20 + 2 x 8 = 36 bytes.
    for (int colour = 0; colour < 2; ++colour)
        for (uint16_t v : {0, 0, 0, 0xFFFF})
            RecordBytes::half(tile, v);
    EXPECT_EQ(blockOf(FilterTileParam::defaults()), tile);
    EXPECT_EQ(blockOf(FilterTwistParam::defaults()), ints({3101, 20, 0}));
    EXPECT_EQ(blockOf(FilterPatchworkParam::defaults()), ints({3108, 0, 16, 0, 50, 0, 0}));
    EXPECT_EQ(blockOf(FilterBeadParam::defaults()), ints({3117, 16, 0, 1}));
    EXPECT_EQ(blockOf(FilterCircleParam::defaults()), ints({3121, 16, 2}));
}

TEST(BlockRecords, TileColoursTravelAsFourHalvesEach)
{
    // All eight channels differ, so a swapped pair or a mixed-up colour shows in the bytes. The
    // fields not named here keep their defaults.
    const FilterTileParam t{.drawR = 0x1234, .drawG = 0x5678, .drawB = 0x9ABC, .drawA = 0xDEF0,
                            .backR = 1, .backG = 2, .backB = 3, .backA = 4};
    const Bytes b = blockOf(t);
    // Offset 20 skips the tag and the four int fields. Each half is stored low byte first, so
    // 0x1234 becomes 0x34, 0x12.
    EXPECT_EQ(Bytes(b.begin() + 20, b.end()),
              (Bytes{0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE, 1, 0, 2, 0, 3, 0, 4, 0}));
    FilterTileParam back;
    ASSERT_TRUE(RecordBlock::fromBlock(b.data(), int(b.size()), back));
    EXPECT_EQ(back, t);
}

TEST(BlockRecords, BlocksOfAnotherSizeOrTagAreRefused)
{
    RecordBytes::expectRefusedShapes<FilterMozaicParam, FilterTileParam, FilterTwistParam, FilterPatchworkParam,
                                     FilterBeadParam, FilterCircleParam>();
}

// ---- mosaic ----

TEST(MosaicMapping, RecordTypesBecomeKindsStylesAndSizes)
{
    struct Case {
        FilterMozaicParam r;
        MosaicEngineSettings want;
    };
    // Fills in the mosaic tag, so that a row lists only type, first and second size and, where
    // they matter, the rotate and phase flags.
    auto rec = [](int type, int first, int second, int rotate = 0, int phase = 0) {
        return FilterMozaicParam{3087, type, first, second, rotate, phase};
    };
    // Type 0 wants the larger size first: 8 by 20 becomes 20 by 8, with 3 as the last value to
    // mark the turn. Types 1 to 4 copy the first size over the second, which is why the 99
    // disappears. For types 2 and 6 the rotate flag gives that same 3, and for types 3 and 6 the
    // phase flag adds 0x4000.
    const Case cases[] = {
        {rec(0, 30, 10), {1, 30, 10, 0, 0}},
        {rec(0, 8, 20), {1, 20, 8, 0, 3}},        // taller: exchanged and turned
        {rec(0, 8, 20, 1), {1, 20, 8, 0, 3}},     // the rotate flag does not apply
        {rec(0, 20, 20, 1), {1, 20, 20, 0, 0}},
        {rec(1, 12, 99), {0, 12, 12, 0, 0}},
        {rec(2, 12, 99, 1), {0, 12, 12, 1, 3}},
        {rec(3, 12, 99, 0, 1), {0, 12, 12, 2 | 0x4000, 0}},
        {rec(4, 5, 99), {2, 5, 5, 0, 0}},
        {rec(5, 0, 3), {3, 1, 16, 0, 0}},         // pattern at least 1, size at least 16
        {rec(6, 43, 250, 1, 1), {4, 43, 250, 0x4000, 3}},
        {rec(7, 9, 40), {0, 9, 40, 0, 0}},        // outside the list: plain triangles
        {rec(-1, 300, -5), {0, 250, 1, 0, 0}},    // clamped to 1..250
        {rec(0, 0, 0), {1, 1, 1, 0, 0}},
        {rec(0, 300, 400), {1, 250, 250, 0, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MosaicRecord::settingsFor(c.r), c.want)
            << "type " << c.r.type << " sizes " << c.r.first << "," << c.r.second;
}

TEST(MosaicMapping, TheEngineTakesThePatternOnlyForPatternTypes)
{
    // One pattern is offered to every type, so whether the engine ends up holding it depends on
    // the type alone: types 5 and 6 keep it, types 0 to 4 drop it.
    auto pattern = std::make_shared<MozPattern>();
    for (int type = 0; type < 7; ++type) {
        FilterMozaicParam r;
        r.type = type;
        std::unique_ptr<Pinsel::Filter> f(BlockEngineFactory::engineFor(&r, pattern));
        auto* m = dynamic_cast<FilterMozaics*>(f.get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->pattern != nullptr, type >= 5) << type;
    }
    FilterMozaicParam foreign;
    // 3088 is the tile record's tag. The pointer still has the mosaic type, so only the check of
    // the stored tag can refuse it.
    foreign.tag = 3088;
    EXPECT_EQ(BlockEngineFactory::engineFor(&foreign), nullptr);
    EXPECT_EQ(BlockEngineFactory::engineFor(static_cast<const FilterMozaicParam*>(nullptr)), nullptr);
}

TEST(MosaicMapping, ReadingAPatternFromAFolderWithoutItFallsBack)
{
    FilterMozaicParam r{3087, 6, 3, 20, 0, 0};
    MozPattern p;
    // The caller learns of the missing file from the status, and the pattern must still have a
    // width of 1 afterwards rather than 0.
    EXPECT_EQ(BlockEngineFactory::readPattern("/nonexistent/", r, p), MozPatternFile::Status::Missing);
    EXPECT_EQ(p.width, 1);
    // Type 0 uses no pattern, so the same nonexistent folder is no failure.
    r.type = 0;
    EXPECT_EQ(BlockEngineFactory::readPattern("/nonexistent/", r, p), MozPatternFile::Status::Ok);
}

// The remembered sizes live in one state shared by the whole process. It is reset on both sides of
// each test, so the outcome does not depend on which tests ran before, and nothing leaks into
// those that follow.
class MosaicDialogMemory : public ::testing::Test {
protected:
    void SetUp() override { MosaicRecord::resetForTest(); }
    void TearDown() override { MosaicRecord::resetForTest(); }
};

TEST_F(MosaicDialogMemory, TheFirstConstructionFillsTheRememberedRecordsOnce)
{
    auto& s = MosaicRecord::state();
    // Until the first construction the slots hold plain default records, which carry type 0 even
    // in the slot for type 4.
    EXPECT_EQ(s.remembered[2], FilterMozaicParam());
    MosaicRecord::onFirstConstruction();
    // Both arrays are indexed by group and need kGroups entries. The types are the lowest of each
    // group: 0, then 1 for types 1 to 3, then 4, 5 and 6.
    const int types[] = {0, 1, 4, 5, 6}, firsts[] = {16, 16, 5, 1, 1};
    for (int g = 0; g < MosaicRecord::kGroups; ++g)
        EXPECT_EQ(s.remembered[size_t(g)], (FilterMozaicParam{3087, types[g], firsts[g], 16, 0, 0})) << g;
    // A value changed by hand shows whether the second call fills the slots again; 33 has to
    // survive it.
    s.remembered[2].first = 33;
    MosaicRecord::onFirstConstruction();
    EXPECT_EQ(s.remembered[2].first, 33);
}

TEST_F(MosaicDialogMemory, TypeChangesSaveAndRestoreEachGroup)
{
    MosaicRecord::onFirstConstruction();
    FilterMozaicParam current{3087, 0, 30, 10, 0, 1};
    // changeType first saves the current record in the slot of its old type, then loads the slot
    // of the new one. The 30 by 10 record with its phase flag is therefore stored here and returns
    // whole when type 0 is chosen again.
    MosaicRecord::changeType(current, 4);
    EXPECT_EQ(current, (FilterMozaicParam{3087, 4, 5, 16, 0, 0}));
    MosaicRecord::changeType(current, 0);
    EXPECT_EQ(current, (FilterMozaicParam{3087, 0, 30, 10, 0, 1}));
    // Types 1 to 3 share one record.
    MosaicRecord::changeType(current, 1);
    // The 40 exists only in the current record until the next change saves it. Types 1 and 3 use
    // the same slot, so it is loaded straight back, but with the type set to 3 instead of the
    // saved 1.
    current.first = 40;
    MosaicRecord::changeType(current, 3);
    EXPECT_EQ(current.first, 40);
    EXPECT_EQ(current.type, 3);
}

TEST_F(MosaicDialogMemory, OutOfRangeSizesAreCorrectedForTheirType)
{
    struct Case {
        int type, first, second, wantFirst, wantSecond;
    };
    // A first size outside its range goes to the minimum, not to the nearest end: for type 4, 64
    // stays but 80 becomes 1. Types 5 and 6 also raise a second size below 16 to 16, while the
    // other types keep a 5 or a 1.
    const Case cases[] = {
        {1, 1, 5, 2, 5}, {3, 200, 5, 200, 5}, {4, 80, 5, 1, 5}, {4, 64, 5, 64, 5},
        {5, 27, 10, 1, 16}, {5, 26, 250, 26, 250}, {6, 44, 15, 1, 16}, {6, 43, 16, 43, 16}, {0, 250, 1, 250, 1},
    };
    for (const Case& c : cases) {
        FilterMozaicParam r{3087, c.type, c.first, c.second, 0, 0};
        MosaicRecord::correctSizes(r);
        EXPECT_EQ(r.first, c.wantFirst) << "type " << c.type << " first " << c.first;
        EXPECT_EQ(r.second, c.wantSecond) << "type " << c.type << " second " << c.second;
    }
}

TEST_F(MosaicDialogMemory, AStoredTypeOutsideTheListIsNeitherSavedNorIndexed)
{
    MosaicRecord::onFirstConstruction();
    auto& s = MosaicRecord::state();
    // A copy, not a reference, so that it still shows the slots as they were before the change.
    const auto before = s.remembered;
    // Type 9 belongs to no group. Its 70 by 70 must be dropped without touching a slot, while the
    // change to type 0 still loads that type's record.
    FilterMozaicParam current{3087, 9, 70, 70, 0, 0};
    MosaicRecord::changeType(current, 0);
    EXPECT_EQ(s.remembered, before);
    EXPECT_EQ(current, before[0]);
    // -1 means that there is no slot, so a caller has to test the result before using it as an
    // index.
    EXPECT_EQ(MosaicRecord::groupOf(9), -1);
    EXPECT_EQ(MosaicRecord::groupOf(-1), -1);
}

TEST(MosaicDialogView, LabelsRangesAndEnabledControlsPerType)
{
    struct Case {
        int type;
        const char* first;
        const char* second;
        bool rotate, phase, secondOn;
        int firstMin, firstMax, secondMin;
    };
    // The second size is switched off for types 1, 3 and 4, in line with settingsFor, which
    // ignores it there. For types 5 and 6 the first control picks a pattern, so the width label
    // moves to the second control and its minimum rises to 16.
    const Case cases[] = {
        {0, "横幅", "縦幅", false, true, true, 1, 200, 1},
        {1, "幅", "縦幅", true, true, false, 2, 200, 1},
        {3, "幅", "縦幅", true, true, false, 2, 200, 1},
        {4, "ﾀｲﾌﾟ", "縦幅", true, false, false, 1, 64, 1},
        {5, "ﾀｲﾌﾟ", "幅", true, false, true, 1, 26, 16},
        {6, "ﾀｲﾌﾟ", "幅", true, false, true, 1, 43, 16},
    };
    for (const Case& c : cases) {
        const MosaicRecord::TypeView v = MosaicRecord::viewOf(c.type);
        EXPECT_STREQ(v.firstLabel, c.first) << c.type;
        EXPECT_STREQ(v.secondLabel, c.second) << c.type;
        EXPECT_EQ(v.rotateEnabled, c.rotate) << c.type;
        EXPECT_EQ(v.phaseEnabled, c.phase) << c.type;
        EXPECT_EQ(v.secondEnabled, c.secondOn) << c.type;
        EXPECT_EQ(v.firstMin, c.firstMin) << c.type;
        EXPECT_EQ(v.firstMax, c.firstMax) << c.type;
        EXPECT_EQ(v.secondMin, c.secondMin) << c.type;
        EXPECT_EQ(v.secondMax, 200) << c.type;
    }
    // These agree with what the first construction stores: 5 for type 4, 1 for the pattern types
    // and 16 for the others.
    EXPECT_EQ(MosaicRecord::defaultsFor(4), (FilterMozaicParam{3087, 4, 5, 16, 0, 0}));
    EXPECT_EQ(MosaicRecord::defaultsFor(6), (FilterMozaicParam{3087, 6, 1, 16, 0, 0}));
    EXPECT_EQ(MosaicRecord::defaultsFor(2), (FilterMozaicParam{3087, 2, 16, 16, 0, 0}));
}

// ---- block filters ----

TEST(BlockMapping, ListIndexesBecomeEngineCodes)
{
    // Each pair is a list index and the engine's code for it, with -1 for an index outside the
    // list. Tile shapes and patchwork kinds swap 0 and 1; tile backgrounds run backwards, as 4
    // minus the index.
    const int shapes[][2] = {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {4, -1}, {-1, -1}, {10, -1}};
    for (const auto& s : shapes)
        EXPECT_EQ(BlockRecords::tileShapeCode(s[0]), s[1]) << s[0];
    const int backgrounds[][2] = {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}, {5, -1}, {-1, -1}};
    for (const auto& b : backgrounds)
        EXPECT_EQ(BlockRecords::tileBackgroundCode(b[0]), b[1]) << b[0];
    const int kinds[][2] = {{0, 1}, {1, 0}, {2, -1}, {-1, -1}};
    for (const auto& k : kinds)
        EXPECT_EQ(BlockRecords::patchworkKind(k[0]), k[1]) << k[0];
}

TEST(BlockMapping, TileRecordsClampAndCarryTheirColours)
{
    FilterTileParam r;
    // Size 1 is raised to 2 and moving 150 lowered to 100. The list indexes are translated
    // instead: background 3 becomes code 1, which is FillA.
    r.shape = 2, r.size = 1, r.moving = 150, r.background = 3;
    r.drawR = 7, r.backB = 9;
    std::unique_ptr<Pinsel::Filter> f(BlockEngineFactory::engineFor(&r));
    auto* t = dynamic_cast<FilterTile*>(f.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size, 2);
    EXPECT_EQ(t->moving, 100);
    EXPECT_EQ(t->shape, FilterTile::Diamonds);
    EXPECT_EQ(t->background, FilterTile::FillA);
    EXPECT_EQ(t->colourA.r, 7);
    EXPECT_EQ(t->colourB.b, 9);
    r.size = 500, r.moving = -3;
    // The reset deletes the engine that t points to, so the checks from here on go through f
    // again.
    f.reset(BlockEngineFactory::engineFor(&r));
    EXPECT_EQ(static_cast<FilterTile*>(f.get())->size, 200);
    EXPECT_EQ(static_cast<FilterTile*>(f.get())->moving, 0);
    // Numbers are clamped, but an index outside its list has no nearest meaning and refuses the
    // whole record. One bad index is enough, as in shape 4 with the valid background 0.
    for (auto [shape, background] : {std::pair{4, 0}, std::pair{0, 5}, std::pair{-1, 0}}) {
        r.shape = shape, r.background = background;
        EXPECT_EQ(BlockEngineFactory::engineFor(&r), nullptr) << shape << "," << background;
    }
}

TEST(BlockMapping, TwistPatchworkBeadsAndCircleClampAndRefuse)
{
    // Size 1 is raised to 2, while direction 3 is the last one taken; 4 builds no engine.
    FilterTwistParam tw{3101, 1, 3};
    std::unique_ptr<Pinsel::Filter> f(BlockEngineFactory::engineFor(&tw));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(static_cast<FilterTwist*>(f.get())->size, 2);
    EXPECT_EQ(static_cast<FilterTwist*>(f.get())->direction, 3);
    tw.direction = 4;
    EXPECT_EQ(BlockEngineFactory::engineFor(&tw), nullptr);

    struct PatchCase {
        FilterPatchworkParam r;
        bool built;
        int kind, size, threshold, flags;
    };
    // The first two rows push size and threshold past both ends, giving 3..200 and 1..99, and show
    // kinds 0 and 1 swapped. The last two are refused, one for kind 2 and one for a 4 in the
    // fourth field, where 3 is still taken. Their remaining columns are fillers.
    const PatchCase patches[] = {
        {{3108, 0, 2, 0, 0, 0, 0}, true, 1, 3, 1, 0x2000},
        {{3108, 1, 300, 3, 100, 1, 1}, true, 0, 200, 99, 0x4000},
        {{3108, 2, 16, 0, 50, 0, 0}, false, 0, 0, 0, 0},
        {{3108, 0, 16, 4, 50, 0, 0}, false, 0, 0, 0, 0},
    };
    for (const PatchCase& c : patches) {
        f.reset(BlockEngineFactory::engineFor(&c.r));
        ASSERT_EQ(f != nullptr, c.built);
        if (!f)
            continue;
        auto* p = static_cast<FilterPatchwork*>(f.get());
        EXPECT_EQ(p->kind, c.kind);
        EXPECT_EQ(p->size, c.size);
        EXPECT_EQ(p->threshold, c.threshold);
        EXPECT_EQ(p->flags, c.flags);
    }

    // 0x100 is nonzero as an int but has a low byte of 0, so it tells a byte read from a plain
    // nonzero test. 0x101 has a low byte of 1 and counts as on.
    FilterBeadParam bead{3117, 300, 0x100, 0x101};
    f.reset(BlockEngineFactory::engineFor(&bead));
    auto* b = static_cast<FilterBead*>(f.get());
    EXPECT_EQ(b->size, 250);
    EXPECT_EQ(b->transparentBackground, 0);   // only the low byte counts
    EXPECT_EQ(b->keepTexture, 1);
    bead.size = 1;
    f.reset(BlockEngineFactory::engineFor(&bead));
    EXPECT_EQ(static_cast<FilterBead*>(f.get())->size, 4);

    // Size is held to 4..100 and magnification to 1..5; this record passes both upper ends and the
    // next one both lower ends.
    FilterCircleParam circle{3121, 150, 9};
    f.reset(BlockEngineFactory::engineFor(&circle));
    EXPECT_EQ(static_cast<FilterCircle*>(f.get())->size, 100);
    EXPECT_EQ(static_cast<FilterCircle*>(f.get())->magnification, 5);
    circle = {3121, 0, 0};
    f.reset(BlockEngineFactory::engineFor(&circle));
    EXPECT_EQ(static_cast<FilterCircle*>(f.get())->size, 4);
    EXPECT_EQ(static_cast<FilterCircle*>(f.get())->magnification, 1);
    // 3117 is the bead tag, so a circle record carrying it is refused before its sizes matter.
    circle.tag = 3117;
    EXPECT_EQ(BlockEngineFactory::engineFor(&circle), nullptr);
}

} // namespace
} // namespace QV
