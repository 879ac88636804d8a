// The curved-surface, shake and glass records: their blocks, refusals and
// the record-to-engine mappings with their clamps.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EngineCast.h"
#include "RecordBytes.h"
#include "filters/dialogs/model/DeformEngineFactory.h"
#include "filters/engines/deform/FilterEddy.h"
#include "filters/engines/deform/FilterGlass.h"
#include "filters/engines/deform/FilterPipe.h"
#include "filters/engines/deform/FilterRaster.h"
#include "filters/engines/deform/FilterRipple.h"
#include "filters/engines/deform/FilterRippleQuarter.h"
#include "filters/engines/deform/FilterShake.h"
#include "filters/engines/deform/FilterSpherize.h"
#include "filters/engines/deform/FilterZigzag.h"

namespace QV {
namespace {

using RecordBytes::Bytes;
using RecordBytes::ints;

// Turns a record into its block. The vector is sized first because encodeRecord writes through a
// bare pointer and cannot grow it.
template <class R>
Bytes deformBytes(const R& r)
{
    Bytes b(sizeof(R));
    encodeRecord(r, b.data());
    return b;
}

// Builds the engine for a record and returns it as the expected engine type, owned by the caller.
// The tests pass temporaries and read the engine after these are gone, so the engine has to hold
// its own copies of the values.
template <class Engine, class Record>
std::unique_ptr<Engine> deformEngine(const Record& r)
{
    return engineAs<Engine>(DeformEngineFactory::engineFor(&r));
}

TEST(CurveRecords, DefaultsAsWrittenByHand)
{
    EXPECT_EQ(deformBytes(CurveSpherizeParam{}), ints({3000, 0, 100}));
    EXPECT_EQ(deformBytes(CurveRippleParam{}), ints({3001, 10, 20}));
    EXPECT_EQ(deformBytes(CurveRippleQuarterParam{}), ints({3002, 10, 0, 20}));
    EXPECT_EQ(deformBytes(CurveZigzagParam{}), ints({3003, 10, 45}));
    EXPECT_EQ(deformBytes(CurveEddyParam{}), ints({3004, 180}));
    EXPECT_EQ(deformBytes(CurvePipeParam{}), ints({3005, 0, 0, 100, 100}));
    // Eight ints and then two colours of four 16-bit halves each: 32 + 16 = 48 bytes, the longest
    // of the curve records.
    Bytes raster = ints({3006, 0, 1, 5, 20, 0, 5, 20});
    for (uint16_t h : {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF})
        RecordBytes::half(raster, h);
    EXPECT_EQ(deformBytes(CurveRasterParam{}), raster);
    EXPECT_EQ(deformBytes(FilterShakeParam{}), ints({3495, 16, 40}));
    EXPECT_EQ(deformBytes(FilterGlassParam{}), ints({3480, 0, 50, 0, 0, 0}));
}

TEST(CurveRecords, SizesFollowTheTag)
{
    // A size of 0 stands for an unknown tag. 2999 and 3007 lie just outside the range on either
    // side.
    const std::pair<int32_t, int> sizes[] = {{3000, 12}, {3001, 12}, {3002, 16}, {3003, 12}, {3004, 8},
                                             {3005, 20}, {3006, 48}, {2999, 0},  {3007, 0},  {0, 0}};
    for (auto [tag, size] : sizes)
        EXPECT_EQ(curveRecordSize(tag), size) << tag;
}

TEST(CurveRecords, SetTakesEachTagOnlyAtItsSize)
{
    CurveRecordSet set;
    // A raster tag on a 12-byte block never reaches the raster record.
    Bytes shortRaster = ints({3006, 1, 1});
    EXPECT_FALSE(set.decode(shortRaster.data(), 12));
    for (int32_t tag = 3000; tag <= 3006; ++tag) {
        // encode is told the tag but not the buffer's length, so the buffer must be sized from the
        // same tag beforehand.
        Bytes b(static_cast<size_t>(curveRecordSize(tag)));
        ASSERT_TRUE(set.encode(tag, b.data()));
        EXPECT_TRUE(set.decode(b.data(), int(b.size()))) << tag;
        // A block one int too short or too long is refused, even though its tag and leading fields
        // are valid.
        EXPECT_FALSE(set.decode(b.data(), int(b.size()) - 4)) << tag;
        Bytes longer = b;
        longer.resize(b.size() + 4);
        EXPECT_FALSE(set.decode(longer.data(), int(longer.size()))) << tag;
    }
    Bytes unknown = ints({3007, 0, 0});
    EXPECT_FALSE(set.decode(unknown.data(), 12));
    EXPECT_FALSE(set.decode(nullptr, 12));
    EXPECT_FALSE(set.encode(3010, unknown.data()));

    // The tag alone selects which member of the set is filled, here spherize, and a negative
    // strength keeps its sign.
    Bytes sphere = ints({3000, 2, -55});
    ASSERT_TRUE(set.decode(sphere.data(), 12));
    EXPECT_EQ(set.spherize.shape, 2);
    EXPECT_EQ(set.spherize.strength, -55);
}

TEST(CurveRecords, CodesOutsideTheirListsAreRefused)
{
    struct Case {
        Bytes block;
        bool taken;
    };
    // The ints fill only 32 bytes. The resize adds zero colours up to the full 48, so that a
    // refusal is due to the mode and not to the size.
    auto raster = [](int32_t mode) {
        Bytes b = ints({3006, mode, 1, 5, 20, 0, 5, 20});
        b.resize(48);
        return b;
    };
    // Each list is tried at its last valid index, one past it and at -1. The accepted ranges are
    // 0..2 for the sphere shape, 0..3 for the ripple corner, 0..1 for the pipe direction and 0..4
    // for the raster background.
    const Case cases[] = {
        {ints({3000, 0, 100}), true},      {ints({3000, 2, 100}), true},      {ints({3000, 3, 100}), false},
        {ints({3000, -1, 100}), false},    {ints({3002, 10, 3, 20}), true},   {ints({3002, 10, 4, 20}), false},
        {ints({3002, 10, -1, 20}), false}, {ints({3005, 1, 1, 0, 0}), true},  {ints({3005, 2, 1, 0, 0}), false},
        {ints({3005, -1, 0, 0, 0}), false}, {raster(4), true},               {raster(5), false},
        {raster(-1), false},
    };
    for (const Case& c : cases) {
        CurveRecordSet set;
        const CurveRecordSet before = set;
        // The message rebuilds the tag from its two low bytes: 0xB8 + 256 x 0x0B = 3000.
        EXPECT_EQ(set.decode(c.block.data(), int(c.block.size())), c.taken) << c.block[0] + 256 * c.block[1];
        if (!c.taken) {
            // The sets are compared through their encoded records. Both buffers have the raster
            // record's 48 bytes, the largest size; shorter records leave the tail alone, and it
            // stays equal in both as long as the earlier tags matched.
            Bytes a(48), b(48);
            for (int32_t tag = 3000; tag <= 3006; ++tag) {
                set.encode(tag, a.data());
                before.encode(tag, b.data());
                EXPECT_EQ(a, b) << "a refused block changed record " << tag;
            }
        }
    }
}

TEST(DeformMapping, IndexTables)
{
    // Indexes 1 and 2 change places in both tables, so passing the record's value straight through
    // would give the wrong shape or corner. -1 marks an index outside the list.
    const int shapes[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, -1}, {-1, -1}};
    for (auto [in, out] : shapes)
        EXPECT_EQ(DeformEngineFactory::spherizeShapeCode(in), out) << in;
    const int corners[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, -1}, {-1, -1}};
    for (auto [in, out] : corners)
        EXPECT_EQ(DeformEngineFactory::quarterCornerCode(in), out) << in;
}

TEST(DeformMapping, CurveClampsAsTables)
{
    struct Sph {
        int shape, strength, code, want;
    };
    // Strength is held to -100..100, and its sign is kept: -101 gives -100. Shape 1 arrives as
    // code 2 and shape 2 as code 1.
    for (const Sph& c : {Sph{0, 100, 0, 100}, Sph{1, 250, 2, 100}, Sph{2, -101, 1, -100}, Sph{0, 0, 0, 0}}) {
        auto e = deformEngine<FilterSpherizeWithData>(CurveSpherizeParam{.shape = c.shape, .strength = c.strength});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->shape, c.code);
        EXPECT_EQ(e->strength, c.want);
        EXPECT_STREQ(e->displayName(), "球状変形");
    }
    struct Rip {
        int waves, strength, wantWaves, wantAmp;
    };
    // The same rows serve the full and the quarter ripple, since both hold waves to 1..30 and
    // strength to 1..100. Strength arrives in the engine as the amplitude.
    for (const Rip& c : {Rip{10, 20, 10, 20}, Rip{0, 0, 1, 1}, Rip{31, 101, 30, 100}, Rip{-5, -5, 1, 1}}) {
        auto e = deformEngine<FilterRippleWithData>(CurveRippleParam{.waves = c.waves, .strength = c.strength});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->waves, c.wantWaves);
        EXPECT_EQ(e->amplitude, c.wantAmp);
        // The record has no field for phase or insideOnly, so these values must come from the
        // factory.
        EXPECT_EQ(e->phase, 0);
        EXPECT_EQ(e->insideOnly, 1);
        auto eq = deformEngine<FilterRippleQuarterWithData>(
            CurveRippleQuarterParam{.waves = c.waves, .corner = 1, .strength = c.strength});
        ASSERT_TRUE(eq);
        EXPECT_EQ(eq->waves, c.wantWaves);
        EXPECT_EQ(eq->amplitude, c.wantAmp);
        // Corner 1 of the record goes through quarterCornerCode before it reaches the engine.
        EXPECT_EQ(eq->corner, FilterRippleQuarter::BottomLeft);
    }
    struct Zig {
        int angle, waves, wantAngle, wantWaves;
    };
    // The rows give the angle first, while the record stores waves first; the named initializers
    // below keep the two apart. The limits are one full turn either way and 1..100 waves.
    for (const Zig& c : {Zig{45, 10, 45, 10}, Zig{-400, 0, -360, 1}, Zig{400, 101, 360, 100}}) {
        auto e = deformEngine<FilterZigzagWithData>(CurveZigzagParam{.waves = c.waves, .angle = c.angle});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->angle, c.wantAngle);
        EXPECT_EQ(e->waves, c.wantWaves);
    }
    // The eddy may turn ten times either way, so its limit is 3600 degrees and not the zigzag's
    // 360.
    for (auto [in, out] : {std::pair{180, 180}, {-4000, -3600}, {4000, 3600}}) {
        auto e = deformEngine<FilterEddyWithData>(CurveEddyParam{.angle = in});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->angle, out);
    }
    struct Pipe {
        int dir, wall, curv, vp;
        int wantWall, wantCurv, wantVp;
    };
    // The wall flag is cut to its low byte: 0x100 becomes 0 and 0x1FF becomes 0xFF, not 1.
    // Curvature and viewpoint are each held to -100..100.
    for (const Pipe& c : {Pipe{0, 0, 100, 100, 0, 100, 100}, Pipe{1, 1, -150, 150, 1, -100, 100},
                          Pipe{0, 0x100, 5, -5, 0, 5, -5}, Pipe{1, 0x1FF, 0, 0, 0xFF, 0, 0}}) {
        auto e = deformEngine<FilterPipeWithData>(
            CurvePipeParam{.direction = c.dir, .wall = c.wall, .curvature = c.curv, .viewpoint = c.vp});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->direction, c.dir);
        EXPECT_EQ(e->wall, c.wantWall);
        EXPECT_EQ(e->curvature, c.wantCurv);
        EXPECT_EQ(e->viewpoint, c.wantVp);
    }
    // verticalOn is not named, so it keeps its default of 1. Together with horizontalOn, where 7
    // simply counts as on, this gives flags 3. The counts are held to 1..10 and the widths to
    // 1..100, while the colours pass unchanged.
    const CurveRasterParam r{.background = 3, .verticalCount = 0, .verticalWidth = 1000, .horizontalOn = 7,
                             .horizontalCount = 99, .horizontalWidth = -3, .drawing = {1000, 0, 0, 0xFFFF},
                             .backColour = {0, 0, 2000, 0xFFFF}};
    auto e = deformEngine<FilterRasterWithData>(r);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->verticalCount, 1);
    EXPECT_EQ(e->verticalWidth, 100);
    EXPECT_EQ(e->horizontalCount, 10);
    EXPECT_EQ(e->horizontalWidth, 1);
    EXPECT_EQ(e->flags, 3);
    EXPECT_EQ(e->mode, 3);
    EXPECT_EQ(e->drawing.r, 1000);
    EXPECT_EQ(e->background.b, 2000);
}

TEST(DeformMapping, RefusedRecordsBuildNoEngine)
{
    expectRefused(DeformEngineFactory::engineFor, &CurveSpherizeParam::shape, {3});
    expectRefused(DeformEngineFactory::engineFor, &CurveRippleQuarterParam::corner, {4});
    expectRefused(DeformEngineFactory::engineFor, &CurvePipeParam::direction, {2});
    expectRefused(DeformEngineFactory::engineFor, &CurveRasterParam::background, {5});
    // 3003 is the zigzag tag, a valid one that belongs to another record type.
    expectRefused(DeformEngineFactory::engineFor, &CurveEddyParam::tag, {3003});
    expectNoEngineWithout<CurveZigzagParam>(DeformEngineFactory::engineFor);
    expectRefused(DeformEngineFactory::engineFor, &FilterShakeParam::tag, {3496});
    expectRefused(DeformEngineFactory::engineFor, &FilterGlassParam::tag, {0});
    CurveRecordSet set;
    // This overload picks the record by tag, so an unknown tag leaves it nothing to build from.
    EXPECT_EQ(DeformEngineFactory::engineFor(set, 2999), nullptr);
    // The engine comes back as a raw pointer that the caller must delete. The loop builds and
    // destroys one from the default record of each tag.
    for (int32_t tag = 3000; tag <= 3006; ++tag)
        delete DeformEngineFactory::engineFor(set, tag);
}

TEST(DeformMapping, ShakeClamps)
{
    struct Case {
        int size, rate;
        double amp, freq;
    };
    // Frequency is the rate divided by 5 after the rate is held to 1..100: 40 gives 8, 0 gives 0.2
    // and 200 gives 20. Size is held to 1..50 and becomes the amplitude.
    for (const Case& c : {Case{16, 40, 16, 8}, Case{100, 100, 50, 20}, Case{0, 0, 1, 0.2}, Case{51, 1, 50, 0.2},
                          Case{-9, 200, 1, 20}}) {
        auto e = deformEngine<FilterShakeWithData>(FilterShakeParam{.size = c.size, .rate = c.rate});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->amplitude, c.amp);
        // 0.2 has no exact binary form, so the frequency is compared with a tolerance, unlike the
        // whole-numbered amplitude.
        EXPECT_DOUBLE_EQ(e->frequency, c.freq);
    }
}

TEST(DeformMapping, GlassTypeDependentValuesAndClamps)
{
    struct Case {
        int type, v1, v2, v3, v4;
        int size, first, second, third, fourth, engineType;
    };
    // Size is usually held to 10..400 and repeated as first. Type 7 instead sets first to 101
    // minus the clamped size, so 25 gives 76, and both 100 and 101 give 1. Values a type does not
    // use pass unclamped, like the 20 in the type 3 row. Types 12 and -1 keep their number and are
    // limited like type 0.
    const Case cases[] = {
        {0, 50, 0, 0, 0, 50, 50, 0, 0, 0, 0},          {0, 5, 7, 8, 9, 10, 10, 7, 8, 9, 0},
        {1, 1000, 0, 0, 0, 400, 400, 0, 0, 0, 1},      {2, 50, 30, 0, 0, 50, 50, 30, 0, 0, 2},
        {2, 50, 100, 0, 0, 50, 50, 90, 0, 0, 2},       {2, 50, 0, 0, 0, 50, 50, 5, 0, 0, 2},
        {3, 50, 500, 0, 20, 50, 50, 360, 1, 20, 3},    {4, 50, -500, 11, 0, 50, 50, -180, 10, 1, 4},
        {5, 0, 0, 0, 0, 1, 1, 1, 0, 0, 5},             {6, 30, 20, 0, 0, 30, 30, 20, 0, 0, 6},
        {7, 25, 25, 0, 0, 25, 76, 25, 0, 0, 7},        {7, 100, 100, 0, 0, 100, 1, 100, 0, 0, 7},
        {7, 101, 101, 0, 0, 100, 1, 100, 0, 0, 7},     {8, 1, 0, 0, 0, 2, 2, 1, 0, 0, 8},
        {8, 60, 50, 0, 0, 50, 50, 50, 0, 0, 8},        {12, 3, 9, 0, 0, 10, 10, 9, 0, 0, 12},
        {-1, 500, 0, 0, 0, 400, 400, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        auto e = deformEngine<FilterGlassWithData>(FilterGlassParam{.type = c.type, .value = {c.v1, c.v2, c.v3, c.v4}});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, c.engineType) << c.type;
        EXPECT_EQ(e->size, c.size) << c.type;
        EXPECT_EQ(e->first, c.first) << c.type;
        EXPECT_EQ(e->second, c.second) << c.type;
        EXPECT_EQ(e->third, c.third) << c.type;
        EXPECT_EQ(e->fourth, c.fourth) << c.type;
    }
}

TEST(GlassRows, RowsPerType)
{
    struct Case {
        int type;
        const char* labels[4];
        int ranges[4][2];
    };
    // Ranges are given only for labelled rows. Type 9 shows the same single size row as type 0.
    // The second row of type 2 offers 1..100, a wider span than the 5..90 that reaches the engine.
    const Case cases[] = {
        {0, {"ｻｲｽﾞ", nullptr, nullptr, nullptr}, {{10, 400}}},
        {2, {"ｻｲｽﾞ", "曲率", nullptr, nullptr}, {{10, 400}, {1, 100}}},
        {3, {"ｻｲｽﾞ", "回転角度", "倍率", nullptr}, {{10, 400}, {-360, 360}, {1, 10}}},
        {4, {"ｻｲｽﾞ", "回転角度", "倍率", "周期数"}, {{10, 400}, {-180, 180}, {1, 10}, {1, 10}}},
        {5, {"揺らぎ", "強さ", nullptr, nullptr}, {{1, 100}, {1, 100}}},
        {7, {"密度", "強さ", nullptr, nullptr}, {{1, 100}, {1, 100}}},
        {8, {"波数", "強さ", nullptr, nullptr}, {{2, 50}, {1, 100}}},
        {9, {"ｻｲｽﾞ", nullptr, nullptr, nullptr}, {{10, 400}}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 4; ++k) {
            const GlassRows::Row& row = GlassRows::row(c.type, k);
            // A null label marks a row the type does not use; its range is not compared, because
            // the table holds only zeros there.
            if (!c.labels[k]) {
                EXPECT_EQ(row.label, nullptr) << c.type << " row " << k;
                continue;
            }
            ASSERT_NE(row.label, nullptr);
            EXPECT_STREQ(row.label, c.labels[k]);
            EXPECT_EQ(row.min, c.ranges[k][0]);
            EXPECT_EQ(row.max, c.ranges[k][1]);
        }
    EXPECT_STREQ(GlassRows::name(4), "ｼﾞｸﾞｻﾞｸﾞ");
    // A type outside the list still gets a name instead of a null pointer.
    EXPECT_STREQ(GlassRows::name(42), "ﾌﾞﾛｯｸ1");
    // The limits come from the row: -5 lies within the rotation's -360..360 and stays, while 500
    // is cut to 360. Type 0 has no second row, so nothing limits its 500.
    EXPECT_EQ(GlassRows::clampTyped(3, 1, -5), -5);
    EXPECT_EQ(GlassRows::clampTyped(3, 1, 500), 360);
    EXPECT_EQ(GlassRows::clampTyped(0, 1, 500), 500);
}

TEST(GlassRows, DefaultsOnATypeChange)
{
    FilterGlassParam r;
    // The type has to be set before the call, since loadDefaults reads it from the record to
    // choose the values.
    r.type = 3;
    GlassRows::loadDefaults(r);
    EXPECT_EQ(deformBytes(r), ints({3480, 3, 50, 180, 3, 0}));
    r.type = 4;
    GlassRows::loadDefaults(r);
    EXPECT_EQ(deformBytes(r), ints({3480, 4, 50, 90, 3, 4}));
    // loadDefaults writes only the rows the type uses. Type 3 has three, so the 4 that type 4 left
    // in the last value is still there after switching back, where the first pass had 0.
    r.type = 3;
    GlassRows::loadDefaults(r);
    EXPECT_EQ(deformBytes(r), ints({3480, 3, 50, 180, 3, 4}));
    // A fresh record keeps the leftover 4 out of this check: type 8 sets 20 and 15, and the last
    // two values stay at 0.
    FilterGlassParam d;
    d.type = 8;
    GlassRows::loadDefaults(d);
    EXPECT_EQ(deformBytes(d), ints({3480, 8, 20, 15, 0, 0}));
}

} // namespace
} // namespace QV
