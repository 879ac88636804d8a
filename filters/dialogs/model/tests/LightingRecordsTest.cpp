// The lighting block's byte form, its size rule and checks; the styles;
// the records of the kaleidoscope and line gradation; and what the three
// records give their engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "filters/dialogs/model/KaleidoscopeRecord.h"
#include "filters/dialogs/model/LightingBlock.h"
#include "filters/dialogs/model/LightingEngineFactory.h"
#include "filters/dialogs/model/LightingStyles.h"
#include "filters/dialogs/model/LineGradationRecord.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/engines/artistic/FilterKaleidoscope.h"
#include "filters/engines/artistic/FilterLineGradation.h"
#include "filters/engines/lighting/FilterLighting.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::lighting_records_test {
namespace {

using namespace RecordBlock;

// The record's bytes as its table lists them.
std::vector<uint8_t> plainRecord(const LightSourceParam& l)
{
    // The fill makes a byte that no loop below reaches stand out as 0xAA. The loops and the
    // padding line together cover all 72.
    std::vector<uint8_t> b(72, 0xAA);
    const int32_t ints[10] = {l.index, l.kind, l.x, l.y, l.height, l.targetX, l.targetY, l.spreadAngle,
                              l.bandWidth, l.strength};
    // Ten little-endian integers fill bytes 0 to 39. A height of 500, 0x1F4, gives F4 01 00 00
    // from byte 16. The cast to unsigned keeps the shift well defined for negative values: -999
    // gives 19 FC FF FF.
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 4; ++k)
            b[size_t(4 * i + k)] = uint8_t(uint32_t(ints[i]) >> (8 * k));
    const uint16_t c[3] = {l.colour.red, l.colour.green, l.colour.blue};
    // Colours take two bytes each from byte 40, low byte first, so 0x8000 is stored as 00 80.
    for (int i = 0; i < 3; ++i)
        b[size_t(40 + 2 * i)] = uint8_t(c[i]), b[size_t(41 + 2 * i)] = uint8_t(c[i] >> 8);
    // Two zero bytes bring the next four-byte field to offset 48.
    b[46] = b[47] = 0;
    uint32_t tilt, az;
    // Copies the bits of the floats; a cast to uint32_t would convert the value instead.
    std::memcpy(&tilt, &l.tilt, 4);
    std::memcpy(&az, &l.azimuth, 4);
    // The derived fields fill bytes 48 to 71, with the tilt at 60 and the azimuth at 64. The test
    // of non-finite floats relies on these offsets.
    const uint32_t tail[6] = {uint32_t(l.xPixels), uint32_t(l.yPixels), uint32_t(l.heightPixels), tilt, az,
                              uint32_t(l.bandWidthPixels)};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 4; ++k)
            b[size_t(48 + 4 * i + k)] = uint8_t(tail[i] >> (8 * k));
    return b;
}

TEST(LightingBlock, DefaultBlockIsItsTableByteForByte)
{
    const FilterLightingParam d = FilterLightingParam::defaults();
    ASSERT_EQ(d.lights.size(), 2u);
    EXPECT_EQ(d.lights[0].height, 500);
    EXPECT_EQ(d.lights[1].y, 500);
    EXPECT_EQ(d.lights[1].index, 1);
    EXPECT_EQ(d.ambient.strength, 30);
    EXPECT_EQ(d.ambient.index, 1);
    EXPECT_EQ(d.lights[1].bandWidthPixels, 30);
    // Two list entries and the ambient at 72 bytes each, plus a four-byte divisor: 3 * 72 + 4 =
    // 220. The tag has no place in the block.
    ASSERT_EQ(LightingBlock::sizeOf(d), 220);
    // The filler shows up in the comparison if write leaves a byte untouched.
    std::vector<uint8_t> got(220, 0xCC);
    ASSERT_TRUE(LightingBlock::write(d, got.data(), 220));
    std::vector<uint8_t> want;
    // The ambient follows the list directly, so a reader can tell it from a light only by its
    // place as the last record.
    for (const auto* r : {&d.lights[0], &d.lights[1], &d.ambient}) {
        const auto b = plainRecord(*r);
        want.insert(want.end(), b.begin(), b.end());
    }
    want.insert(want.end(), {0x00, 0x00, 0xF0, 0x41});   // 30.0f
    EXPECT_EQ(got, want);
    // The size must match exactly; a buffer that is too large is refused like one that is too
    // small.
    EXPECT_FALSE(LightingBlock::write(d, got.data(), 219));
    EXPECT_FALSE(LightingBlock::write(d, got.data(), 221));
}

TEST(LightingBlock, RecordsRoundTripWithEveryField)
{
    LightSourceParam l;
    // Each field gets a value of its own, some of them negative, so that two swapped fields or a
    // lost sign break the comparison.
    l.index = 7, l.kind = 1, l.x = -999, l.y = 1000, l.height = 10, l.targetX = 3, l.targetY = -4;
    l.spreadAngle = 89, l.bandWidth = 100, l.strength = 200, l.colour = ColorWRGB(1, 0x8000, 0xFFFF);
    l.xPixels = -123456, l.yPixels = 77, l.heightPixels = 5, l.tilt = 45.5f, l.azimuth = 359.75f;
    // Twice the 1 << 20 at which lightFor holds a size. The record must carry it unchanged,
    // because the clamping happens when the engine is built.
    l.bandWidthPixels = 1 << 21;
    uint8_t b[72];
    LightingBlock::putRecord(l, b);
    // Checked against the independent layout first: a put and a get that shared the same wrong
    // offset would still round trip.
    EXPECT_EQ(std::vector<uint8_t>(b, b + 72), plainRecord(l));
    LightSourceParam back;
    ASSERT_TRUE(LightingBlock::getRecord(b, back));
    EXPECT_EQ(back, l);
}

// Builds a block of the given number of records, the last of which is read as the ambient, with
// the divisor behind them. Kinds cycle through 0, 1 and 2 to stay valid.
std::vector<uint8_t> blockOf(int records, float divisor = 30.0f)
{
    std::vector<uint8_t> b(size_t(72 * records + 4));
    for (int i = 0; i < records; ++i) {
        LightSourceParam l;
        l.index = i;
        l.kind = i % 3;
        LightingBlock::putRecord(l, b.data() + 72 * i);
    }
    putF32(b.data() + 72 * records, divisor);
    return b;
}

TEST(LightingBlock, SizeRuleAndCap)
{
    // A size is accepted when it is 72 * n + 4 with n from 1 to 102. The last record is the
    // ambient, so 220 gives n = 3 and two lights; n = 1 still yields a list of one.
    struct Case {
        int size;
        bool accepted;
        size_t lights;
    } cases[] = {
        {0, false, 0},     {4, false, 0},      {75, false, 0},    {76, true, 1},
        {77, false, 0},    {147, false, 0},    {148, true, 1},    {220, true, 2},
        {72 * 102 + 4, true, 101}, {72 * 103 + 4, false, 0}, {72 * 1000 + 4, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b(size_t(std::max(c.size, 4)), 0);
        // The division drops any remainder, so 147 first gives a block of one record, 76 bytes.
        if (c.size >= 76)
            b = blockOf((c.size - 4) / 72);
        // Odd sizes are then stretched to the full length, so that the size passed to read matches
        // the buffer.
        if ((c.size - 4) % 72 != 0)
            b.resize(size_t(c.size));
        FilterLightingParam p = FilterLightingParam::defaults();
        // A tag that engineFor would refuse: read accepts the block all the same and leaves the
        // tag as it was, since the bytes carry none.
        p.tag = 0;
        const FilterLightingParam before = p;
        EXPECT_EQ(LightingBlock::read(b.data(), c.size, p), c.accepted) << c.size;
        EXPECT_EQ(p.tag, 0) << c.size;
        if (c.accepted) {
            EXPECT_EQ(p.lights.size(), c.lights) << c.size;
            EXPECT_EQ(p.lights[0].index, 0);
        } else {
            // A refused read must leave the whole record alone, so the sizes have to be checked
            // before the list is changed.
            EXPECT_EQ(p, before) << c.size;
        }
    }
    // The size is a valid one, so only the null pointer can cause the refusal. The temporary
    // record lives until the end of the full expression.
    EXPECT_FALSE(LightingBlock::read(nullptr, 220, *std::make_unique<FilterLightingParam>()));
}

TEST(LightingBlock, RefusesNonFiniteFloats)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float f : bad)
        for (int at : {60, 64, 72 + 60, 144 + 64, 216}) {
            // A fresh block for each offset, so that exactly one float is bad at a time.
            std::vector<uint8_t> b = blockOf(3);
            putF32(b.data() + at, f);
            FilterLightingParam p = FilterLightingParam::defaults();
            EXPECT_FALSE(LightingBlock::read(b.data(), 220, p)) << at;
            // With the divisor bad, all the records before it are fine, yet none of them may have
            // been stored.
            EXPECT_EQ(p, FilterLightingParam::defaults());
        }
}

TEST(LightingBlock, SavedBlockReadsBackEqual)
{
    FilterLightingParam p = FilterLightingParam::defaults();
    // Style 8 has three lights; with placeholder and ambient that makes five records, 5 * 72 + 4 =
    // 364 bytes.
    LightingStyles::apply(8, LightPanelScale{240, 120, 169, 4.0f}, p);
    std::vector<uint8_t> b(size_t(LightingBlock::sizeOf(p)));
    ASSERT_TRUE(LightingBlock::write(p, b.data(), int(b.size())));
    FilterLightingParam q;
    // With an empty list to start from, read has to build every entry itself.
    q.lights.clear();
    ASSERT_TRUE(LightingBlock::read(b.data(), int(b.size()), q));
    EXPECT_EQ(q, p);
}

TEST(LightingBlock, PreviewComparesWhatTheKindUses)
{
    using Edit = void (*)(FilterLightingParam&);
    // The edit is applied to one of two equal records. Derived fields and those the light's kind
    // does not use must not count as a difference, while the tag, the divisor and the list's
    // length must.
    struct Case {
        const char* what;
        Edit edit;
        bool differs;
    } cases[] = {
        {"nothing", [](FilterLightingParam&) {}, false},
        {"tag 0", [](FilterLightingParam& b) { b.tag = 0; }, true},
        {"a light more", [](FilterLightingParam& b) { b.lights.push_back(b.lights[1]); }, true},
        {"divisor", [](FilterLightingParam& b) { b.divisor = 31.0f; }, true},
        {"x", [](FilterLightingParam& b) { b.lights[1].x = 3; }, true},
        {"target y", [](FilterLightingParam& b) { b.lights[1].targetY = 3; }, true},
        {"colour", [](FilterLightingParam& b) { b.lights[1].colour.green = 3; }, true},
        {"ambient strength", [](FilterLightingParam& b) { b.ambient.strength = 3; }, true},
        {"spread of a spotlight", [](FilterLightingParam& b) { b.lights[1].spreadAngle = 3; }, true},
        {"band of a spotlight", [](FilterLightingParam& b) { b.lights[1].bandWidth = 3; }, false},
        {"band of a parallel light",
         [](FilterLightingParam& b) {
             b.lights[1].kind = LightSourceParam::Parallel;
             b.lights[1].bandWidth = 3;
         },
         true},
        {"spread of a point light",
         [](FilterLightingParam& b) {
             b.lights[1].kind = LightSourceParam::Point;
             b.lights[1].spreadAngle = 3;
         },
         true},   // the kind differs too
        {"derived fields", [](FilterLightingParam& b) { b.lights[1].xPixels = 77; }, false},
    };
    for (const Case& c : cases) {
        FilterLightingParam a = FilterLightingParam::defaults(), b = a;
        c.edit(b);
        EXPECT_EQ(recordsDiffer(a, b), c.differs) << c.what;
    }
    // Both sides are point lights here, so the kind cannot cause a difference and the edits to
    // spread and band are tested alone.
    FilterLightingParam p = FilterLightingParam::defaults();
    p.lights[1].kind = LightSourceParam::Point;
    FilterLightingParam q = p;
    q.lights[1].spreadAngle = 3;
    q.lights[1].bandWidth = 4;
    EXPECT_FALSE(recordsDiffer(p, q));
}

TEST(LightingStyles, EveryStyleBuildsItsList)
{
    const LightPanelScale panel{240, 120, 169, 4.0f};
    // The loop indexes this table up to kCount, so another style needs another entry, and the
    // refusal of style 9 below would have to move.
    const size_t counts[9] = {1, 2, 3, 1, 2, 3, 1, 2, 3};
    for (int s = 0; s < LightingStyles::kCount; ++s) {
        FilterLightingParam p = FilterLightingParam::defaults();
        ASSERT_TRUE(LightingStyles::apply(s, panel, p));
        // The placeholder in slot 0 is not one of the style's lights, hence the 1 added.
        ASSERT_EQ(p.lights.size(), counts[s] + 1) << s;
        EXPECT_EQ(p.lights[0], FilterLightingParam::placeholder());
        for (size_t i = 1; i < p.lights.size(); ++i) {
            // The style must hand out lights that are already derived for this panel; deriving a
            // copy again shows that nothing was left open.
            LightSourceParam again = p.lights[i];
            DeriveLight(again, panel);
            EXPECT_EQ(again, p.lights[i]) << s;
            EXPECT_EQ(p.lights[i].index, int(i));
        }
        const LightSourceParam& last = p.lights.back();
        // A style gives the ambient the index and the derived fields of its last light. A preset
        // load differs: there both the index and xPixels end up 0.
        EXPECT_EQ(p.ambient.index, int(counts[s]));
        EXPECT_EQ(p.ambient.xPixels, last.xPixels);
        EXPECT_EQ(p.ambient.tilt, last.tilt);
        EXPECT_EQ(p.ambient.bandWidthPixels, last.bandWidthPixels);
        EXPECT_STRNE(LightingStyles::name(s), "");
    }
    FilterLightingParam p = FilterLightingParam::defaults();
    ASSERT_TRUE(LightingStyles::apply(6, panel, p));
    EXPECT_EQ(p.lights[1].kind, 2);
    EXPECT_EQ(p.lights[1].height, 300);
    EXPECT_EQ(p.lights[1].strength, 150);
    EXPECT_EQ(p.ambient.y, 0);
    EXPECT_EQ(p.ambient.strength, 30);
    // Applied over the result of style 6, whose list of two entries has to be replaced by one of
    // four.
    ASSERT_TRUE(LightingStyles::apply(8, panel, p));
    // This is below the 1 to which a preset load holds the spread, so the style's value does not
    // come back from a preset file unchanged.
    EXPECT_EQ(p.lights[2].spreadAngle, 0);
    // An index on either side of 0 to 8 is refused before the record is touched.
    const FilterLightingParam before = p;
    EXPECT_FALSE(LightingStyles::apply(9, panel, p));
    EXPECT_FALSE(LightingStyles::apply(-1, panel, p));
    EXPECT_EQ(p, before);
}

TEST(LightingEngineFactory, DerivedFieldsBeyondTheirRangesAreHeld)
{
    LightSourceParam l;
    l.kind = 1;
    l.xPixels = INT32_MAX, l.yPixels = INT32_MIN, l.heightPixels = -5, l.bandWidthPixels = INT32_MAX;
    l.tilt = 400.0f, l.azimuth = -20.0f;
    const LightSource s = LightingEngineFactory::lightFor(l, false);
    // 1 << 20 is a power of two and so exact as a float, which allows the plain comparison.
    EXPECT_EQ(s.position.x, float(1 << 20));
    EXPECT_EQ(s.position.y, -float(1 << 20));
    // The height is held at 0 from below, so -5 does not end up in front of the plane as a
    // positive z.
    EXPECT_EQ(s.position.z, 0.0f);
    EXPECT_EQ(s.size, float(1 << 20));
    EXPECT_EQ(s.tilt, 90.0f);
    // The azimuth is clamped and not wrapped: -20 becomes 0, not 340.
    EXPECT_EQ(s.azimuth, 0.0f);
    // A light the dialog derived passes unchanged.
    LightSourceParam d;
    d.x = 300, d.y = -200, d.targetX = -100;
    DeriveLight(d, LightPanelScale{240, 120, 169, 3.0f});
    const LightSource t = LightingEngineFactory::lightFor(d, false);
    EXPECT_EQ(t.position.x, float(d.xPixels));
    EXPECT_EQ(t.position.y, float(d.yPixels));
    // The engine's z runs against the stored height, so a light above the image has a negative z.
    EXPECT_EQ(t.position.z, -float(d.heightPixels));
    EXPECT_EQ(t.tilt, d.tilt);
    EXPECT_EQ(t.azimuth, d.azimuth);
    // This kind takes its size from the spread angle, 40 by default; kind 1 above took it from the
    // band width in pixels.
    EXPECT_EQ(t.size, 40.0f);
    EXPECT_FLOAT_EQ(t.strength, 1.0f);
    // The ambient's size is always its spread angle.
    d.kind = 2;
    // Kind 2 would take the band width, as the next line shows, but the second argument marks the
    // ambient and overrides the kind.
    EXPECT_EQ(LightingEngineFactory::lightFor(d, true).size, 40.0f);
    EXPECT_EQ(LightingEngineFactory::lightFor(d, false).size, float(d.bandWidthPixels));
}

TEST(LightingEngineFactory, SkipsThePlaceholderAndRefusesOtherTags)
{
    FilterLightingParam p = FilterLightingParam::defaults();
    std::unique_ptr<Pinsel::Filter> e(LightingEngineFactory::engineFor(&p));
    auto* lighting = dynamic_cast<FilterLighting*>(e.get());
    ASSERT_NE(lighting, nullptr);
    // The list has two entries and the engine gets one: slot 0 is left out.
    EXPECT_EQ(lighting->lights().size(), 1u);
    // Percent become a fraction, 30 to 0.3.
    EXPECT_FLOAT_EQ(lighting->ambient().strength, 0.3f);
    p.tag = 0;
    EXPECT_EQ(LightingEngineFactory::engineFor(&p), nullptr);
    // engineFor is overloaded for several records, so the null pointer needs a type to select one.
    EXPECT_EQ(LightingEngineFactory::engineFor(static_cast<const FilterLightingParam*>(nullptr)), nullptr);
}

// Where a point light at stored pixel offset (6, 0) is brightest.
int brightestColumn(int w, int h)
{
    FilterLightingParam p = FilterLightingParam::defaults();
    p.lights[1].kind = 2;
    // Written straight into the derived fields, without DeriveLight, as they would be after a
    // block has been read.
    p.lights[1].xPixels = 6, p.lights[1].yPixels = 0, p.lights[1].heightPixels = 2;
    p.lights[1].strength = 20;
    std::unique_ptr<Pinsel::Filter> e(LightingEngineFactory::engineFor(&p));
    testkit::PlainImage img(w, h, 3);
    // An even grey at full opacity, so that differences along the row come from the light alone.
    for (auto& plane : img.planes)
        std::fill(plane.begin(), plane.end(), 10000);
    std::fill(img.opacity.begin(), img.opacity.end(), 0xFFFF);
    testkit::BandRun run;
    testkit::runBands(*dynamic_cast<Pinsel::FilterBuff*>(e.get()), img, run);
    int best = -1;
    uint16_t v = 0;
    // Searches the middle row, as the light's y offset is 0. The strict comparison keeps the first
    // of equal columns, so a peak clipped to a flat top would report its left end.
    for (int x = 0; x < w; ++x)
        if (img.at(0, x, h / 2) > v)
            v = img.at(0, x, h / 2), best = x;
    return best;
}

TEST(LightingEngineFactory, ReplayedBlockLightsItsStoredPixelsOnAnySize)
{
    // The offset counts from w / 2 and does not grow with the image: 15 + 6 at width 30, and 61 /
    // 2 = 30 plus 6 at width 61.
    EXPECT_EQ(brightestColumn(30, 20), 15 + 6);
    EXPECT_EQ(brightestColumn(61, 41), 30 + 6);
}

TEST(KaleidoscopeRecord, RotationOfTheRecordAngle)
{
    // The fraction is cut toward zero before the wrap into 0 to 359: -30.7 becomes -30 and then
    // 330, and -719.5 becomes -719, -359 and then 1. Rounding down would give 329 for the first.
    struct Case {
        float angle;
        int32_t rotation;
    } cases[] = {
        {0.0f, 0},      {-30.7f, 330},   {370.0f, 10},    {360.0f, 0},      {359.99f, 359},  {-0.9f, 0},
        {0.9f, 0},      {-180.0f, 180},  {180.0f, 180},   {-360.0f, 0},     {-719.5f, 1},    {725.0f, 5},
        {1e9f, 40},     {-1e30f, 0},     {3.4e38f, 0},
    };
    for (const Case& c : cases) {
        const int32_t r = KaleidoscopeRecord::rotationFor(c.angle);
        EXPECT_GE(r, 0) << c.angle;
        EXPECT_LT(r, 360) << c.angle;
        // For the huge angles only the range is checked. Neighbouring floats lie many degrees
        // apart there, and 1e30 does not fit an int32_t, so the angle cannot simply be cast first.
        if (std::fabs(c.angle) < 1e6f) {
            EXPECT_EQ(r, c.rotation) << c.angle;
        }
    }
}

TEST(KaleidoscopeRecord, BlockAndEngine)
{
    const FilterKaleidoscopeParam d = FilterKaleidoscopeParam::defaults();
    uint8_t b[16];
    toBlock(d, b);
    // The tag 3600 is 0x0E10, low byte first, followed by 4 divisions, a float angle at byte 8 and
    // an integer at byte 12.
    const uint8_t want[16] = {0x10, 0x0E, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b, want, 16), 0);
    FilterKaleidoscopeParam r;
    putF32(b + 8, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(fromBlock(b, 16, r));
    putF32(b + 8, -30.7f);
    // Integers out of range do not refuse the block, unlike the NaN above; they are dealt with
    // when the engine is built, 42 becoming 10 divisions and 7 no reflection.
    putI32(b + 4, 42);
    putI32(b + 12, 7);
    ASSERT_TRUE(fromBlock(b, 16, r));
    // The short block must leave r as loaded, since the engine below is built from it.
    EXPECT_FALSE(fromBlock(b, 15, r));
    std::unique_ptr<Pinsel::Filter> e(LightingEngineFactory::engineFor(&r));
    auto* k = dynamic_cast<FilterKaleidoscope*>(e.get());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->divisions, 10);
    EXPECT_EQ(k->rotation, 330);
    EXPECT_EQ(k->reflection, 0);
    // The divisions act as an exponent: 10 of them cut the circle into 2^10 = 1024 sectors.
    EXPECT_FLOAT_EQ(k->sectorAngle, 360.0f / 1024.0f);
    r.tag = 3601;
    EXPECT_EQ(LightingEngineFactory::engineFor(&r), nullptr);
}

TEST(LineGradationRecord, ListRowsSizesAndEngine)
{
    struct Case {
        // Only types 0 to 5 have a row in the list; anything else gives -1, no row.
        int32_t type;
        int row;
    } rows[] = {{0, 0}, {5, 5}, {6, -1}, {-1, -1}, {99, -1}};
    for (const Case& c : rows)
        EXPECT_EQ(LineGradationRecord::listRow(c.type), c.row) << c.type;
    // A typed size is held to 4 to 400.
    EXPECT_EQ(LineGradationRecord::sizeTyped(3), 4);
    EXPECT_EQ(LineGradationRecord::sizeTyped(401), 400);
    EXPECT_EQ(LineGradationRecord::sizeTyped(30), 30);
    // Type 6 has no row in the list, yet it reaches the engine unchanged, while the size of 1000
    // is held to 400.
    FilterLineGradationParam r{3530, 6, 1000};
    std::unique_ptr<Pinsel::Filter> e(LightingEngineFactory::engineFor(&r));
    auto* g = dynamic_cast<FilterLineGradation*>(e.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->type, 6);
    EXPECT_EQ(g->size, 400);
    r.tag = 0;
    EXPECT_EQ(LightingEngineFactory::engineFor(&r), nullptr);
}

} // namespace
} // namespace QV::lighting_records_test
