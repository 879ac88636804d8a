// The 3D geometry and stained-glass records: blocks byte for byte, the
// mappings onto the engines as tables, clamps and refused blocks.
#include <gtest/gtest.h>

#include <memory>

#include "RecordBytes.h"
#include "filters/dialogs/model/Geometry3DRecord.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/dialogs/model/SolidsGlassEngineFactory.h"
#include "filters/dialogs/model/StainedGlassRecord.h"
#include "filters/engines/blocks/Filter3DGeometry.h"
#include "filters/engines/blocks/FilterStainedGlass.h"

namespace QV {
namespace {

using RecordBytes::blockOf;
using RecordBytes::Bytes;
using RecordBytes::ints;

// Checks the 3D geometry and stained-glass records from their bytes to their engines. Blocks built
// by hand with the RecordBytes helpers are compared with the codec's output, then tables of field
// values go through the settings functions and again through the engine factory, so that both
// routes must agree on the clamped numbers. The remaining tests cover refused blocks, null or
// wrongly tagged records, and which field changes count as a difference for the preview.
TEST(SolidsGlassRecords, DefaultsAsWrittenByHand)
{
    // Seven 32-bit words led by the tag take 28 bytes; the eight colour halves add 16 and the
    // three light coordinates 12, which makes the 56 checked below.
    Bytes geometry = ints({3580, 0, 24, 0, 5, 1, 5});
    // Cell red, green, blue and alpha come first, then the same four for the light: an opaque
    // black cell under opaque white light.
    for (uint16_t v : {0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF})
        RecordBytes::half(geometry, v);
    for (int32_t v : {-70, 70, 50})
        RecordBytes::word(geometry, uint32_t(v));
    ASSERT_EQ(geometry.size(), 56u);
    EXPECT_EQ(blockOf(Filter3DGeometryParam::defaults()), geometry);
    EXPECT_EQ(blockOf(FilterStainedGlassParam::defaults()), ints({3470, 40, 20, 0}));
}

TEST(SolidsGlassRecords, ColoursAndLightTravelInPlace)
{
    Filter3DGeometryParam r;
    // Each channel gets its own value, so two swapped channels or swapped bytes would show up in
    // the comparison.
    r.cellR = 0x1234, r.cellG = 0x5678, r.cellB = 0x9ABC, r.cellA = 0xDEF0;
    r.lightR = 1, r.lightG = 2, r.lightB = 3, r.lightA = 4;
    r.lightX = -200, r.lightY = 0x01020304, r.lightZ = 200;
    const Bytes b = blockOf(r);
    // Bytes 28 to 43 hold the colours, low byte first, so 0x1234 travels as 34 12. The light
    // position follows from byte 44, where -200 is 0xFFFFFF38 and begins with 38.
    EXPECT_EQ(Bytes(b.begin() + 28, b.begin() + 44),
              (Bytes{0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE, 1, 0, 2, 0, 3, 0, 4, 0}));
    EXPECT_EQ(Bytes(b.begin() + 44, b.end()), (Bytes{0x38, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 200, 0, 0, 0}));
    Filter3DGeometryParam back;
    ASSERT_TRUE(RecordBlock::fromBlock(b.data(), int(b.size()), back));
    EXPECT_EQ(back, r);
}

TEST(SolidsGlassRecords, BlocksOfAnotherSizeOrTagAreRefused)
{
    RecordBytes::expectRefusedShapes<Filter3DGeometryParam, FilterStainedGlassParam>();
}

// Types 0, 1 and 2 map to shapes 2, 1 and 0. Size is held to 8 to 400, ratio and density to 1 to
// 10. Light coordinates are held to -200 to 200 and divided by 200, so -70 becomes -0.35 and 201
// becomes 1.
TEST(SolidsGlassRecords, GeometryMapping)
{
    struct Row {
        int type, size, ratio, density, x, y, z;
        int shape, wantSize, wantRatio, wantDensity;
        float lx, ly, lz;
    } rows[] = {
        {0, 24, 5, 5, -70, 70, 50, 2, 24, 5, 5, -0.35f, 0.35f, 0.25f},
        {1, 8, 1, 1, -200, 200, 0, 1, 8, 1, 1, -1.0f, 1.0f, 0.0f},
        {2, 400, 10, 10, 0, 0, 0, 0, 400, 10, 10, 0.0f, 0.0f, 0.0f},
        // Outside the dialog's ranges: clamped; a type outside the list draws nothing.
        {3, 3, 0, -5, -999, 999, 201, -1, 8, 1, 1, -1.0f, 1.0f, 1.0f},
        {-1, 5000, 11, 99, INT32_MIN, INT32_MAX, -201, -1, 400, 10, 10, -1.0f, 1.0f, -1.0f},
    };
    for (const Row& r : rows) {
        Filter3DGeometryParam p;
        p.type = r.type, p.size = r.size, p.ratio = r.ratio, p.density = r.density;
        p.lightX = r.x, p.lightY = r.y, p.lightZ = r.z;
        const Geometry3DSettings s = Geometry3DRecord::settingsFor(p);
        EXPECT_EQ(s.shape, r.shape) << r.type;
        EXPECT_EQ(s.size, r.wantSize) << r.size;
        EXPECT_EQ(s.ratio, r.wantRatio) << r.ratio;
        EXPECT_EQ(s.density, r.wantDensity) << r.density;
        EXPECT_FLOAT_EQ(s.light.x, r.lx);
        EXPECT_FLOAT_EQ(s.light.y, r.ly);
        EXPECT_FLOAT_EQ(s.light.z, r.lz);
        std::unique_ptr<Pinsel::Filter> e(SolidsGlassEngineFactory::engineFor(&p));
        auto* g = dynamic_cast<Filter3DGeometry*>(e.get());
        // An engine is expected even for the rows with an unlisted type; it then carries shape -1
        // and the clamped numbers.
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->shape, r.shape);
        EXPECT_EQ(g->size(), r.wantSize);
        EXPECT_EQ(g->ratio(), r.wantRatio);
        EXPECT_EQ(g->density(), r.wantDensity);
        EXPECT_STREQ(g->className(), "Filter3DGeometryWithData");
    }
    Filter3DGeometryParam colours;
    // With a colour choice of 2, one cell channel and one light channel get different values,
    // which shows that the two colours are not mixed up on the way to the engine.
    colours.colourChoice = 2;
    colours.cellR = 7, colours.lightG = 9;
    std::unique_ptr<Pinsel::Filter> e(SolidsGlassEngineFactory::engineFor(&colours));
    auto* g = dynamic_cast<Filter3DGeometry*>(e.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->colourChoice, 2);
    EXPECT_EQ(g->cellColour.r, 7);
    EXPECT_EQ(g->lightColour.g, 9);
}

// Size is held to 4 to 300 and ratio to 0 to 100. The border width follows size times ratio over
// 400, so 40 and 20 give 2, and 299 and 99 give 74.0025. Thin borders are raised: ratio 0 at size
// 4 still gives 0.5, and size 30 at ratio 1 gives 0.6 where the product alone would give 0.075.
TEST(SolidsGlassRecords, GlassMapping)
{
    struct Row {
        int size, ratio, jitter;
        int wantSize, wantRatio;
        float width;
    } rows[] = {
        {40, 20, 0, 40, 20, 2.0f},  {4, 0, 1, 4, 0, 0.5f},       {3, -7, 0, 4, 0, 0.5f},
        {299, 99, 1, 299, 99, 74.0025f}, {300, 100, 0, 300, 100, 75.0f}, {9999, 9999, 0, 300, 100, 75.0f},
        {30, 1, 0, 30, 1, 0.6f},    {INT32_MIN, INT32_MIN, 0, 4, 0, 0.5f},
    };
    for (const Row& r : rows) {
        FilterStainedGlassParam p;
        p.size = r.size, p.ratio = r.ratio, p.jitter = r.jitter;
        // The width is worked out from the clamped values: 9999 for both fields ends at 300 and
        // 100, hence 75.
        const StainedGlassSettings s = StainedGlassRecord::settingsFor(p);
        EXPECT_EQ(s.size, r.wantSize) << r.size;
        EXPECT_EQ(s.ratio, r.wantRatio) << r.ratio;
        EXPECT_FLOAT_EQ(s.borderWidth, r.width) << r.size << "/" << r.ratio;
        std::unique_ptr<Pinsel::Filter> e(SolidsGlassEngineFactory::engineFor(&p));
        auto* g = dynamic_cast<FilterStainedGlass*>(e.get());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->size(), r.wantSize);
        EXPECT_EQ(g->ratio(), r.wantRatio);
        EXPECT_EQ(g->jitter, r.jitter);
        EXPECT_FLOAT_EQ(g->borderWidth(), r.width);
        EXPECT_STREQ(g->displayName(), "ステンドグラス");
    }
}

TEST(SolidsGlassRecords, NoEngineWithoutTheRecord)
{
    EXPECT_EQ(SolidsGlassEngineFactory::engineFor(static_cast<const Filter3DGeometryParam*>(nullptr)), nullptr);
    EXPECT_EQ(SolidsGlassEngineFactory::engineFor(static_cast<const FilterStainedGlassParam*>(nullptr)), nullptr);
    Filter3DGeometryParam g;
    // The two record types swap tags here, so a tag that is valid elsewhere must still be refused
    // for this record.
    g.tag = 3470;
    EXPECT_EQ(SolidsGlassEngineFactory::engineFor(&g), nullptr);
    FilterStainedGlassParam s;
    s.tag = 3580;
    EXPECT_EQ(SolidsGlassEngineFactory::engineFor(&s), nullptr);
}

TEST(SolidsGlassRecords, PreviewComparison)
{
    Filter3DGeometryParam a, b;
    b.cellR = 0x100;   // the picture's colours: the cell colour does not count
    EXPECT_FALSE(recordsDiffer(a, b));
    // The cell colours still differ from the step above; only the colour choice has changed, and
    // now they count.
    a.colourChoice = b.colourChoice = 1;
    EXPECT_TRUE(recordsDiffer(a, b));
    // Starting again from a copy of a leaves just one differing field for the next check.
    b = a;
    b.lightA = 0;
    EXPECT_TRUE(recordsDiffer(a, b));
    b = a;
    b.colourChoice = 2;
    EXPECT_TRUE(recordsDiffer(a, b));
    FilterStainedGlassParam s, t;
    EXPECT_FALSE(recordsDiffer(s, t));
    t.jitter = 1;
    EXPECT_TRUE(recordsDiffer(s, t));
}

} // namespace
} // namespace QV
