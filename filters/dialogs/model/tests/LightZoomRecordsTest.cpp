// Every record of the photo, edge and noise filters as bytes, and the
// mappings of the backlight, cross light and zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "EngineCast.h"
#include "filters/dialogs/model/NoiseEngineFactory.h"
#include "filters/dialogs/model/PhotoEngineFactory.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/dialogs/model/tests/RecordBytes.h"
#include "filters/engines/photo/FilterCrossLight.h"
#include "filters/engines/photo/FilterDash.h"
#include "filters/engines/photo/FilterLensFlare.h"

namespace QV {
namespace {

using namespace RecordBytes;

// Each expected block is written out by hand, the tag first and then the fields in their stored
// order. A reordered field, a changed default or a different width therefore fails here, which a
// round trip alone would not notice.
TEST(RecordBytes, DefaultsAgainstHandLayouts)
{
    EXPECT_EQ(blockOf(FilterSoftParam::defaults()), ints({3209, 5}));
    EXPECT_EQ(blockOf(FilterBlurParam::defaults()), ints({3212, 45, 20, 4}));
    EXPECT_EQ(blockOf(FilterMirrageParam::defaults()), ints({3220, 45, 50, 4, 4, 0}));
    EXPECT_EQ(blockOf(FilterMotionBlurParam::defaults()), ints({3233, 13, 0}));
    EXPECT_EQ(blockOf(FilterDashParam::defaults()), ints({3237, 50, 50, 1, 0, 0}));
    // Four 32-bit integers and five floats make 36 bytes. The floats are given as IEEE bit
    // patterns, so the expectation does not rest on the code that writes floats into a block.
    Bytes flare = ints({3244, 1, 100, 0});
    word(flare, 0x41A00000);   // 20.0
    word(flare, 0x41A00000);
    word(flare, 0x42A00000);   // 80.0
    word(flare, 0x42A00000);
    word(flare, 0x41F00000);   // 30.0
    EXPECT_EQ(blockOf(FilterLensFlareParam::defaults()), flare);
    // Eight 32-bit integers are followed by four 16-bit colour channels, 40 bytes in all; only the
    // last channel defaults to full.
    Bytes cross = ints({3253, 30, 1, 0, 0, 0, 90, 100});
    for (uint16_t v : {0, 0, 0, 65535})
        half(cross, v);
    EXPECT_EQ(blockOf(FilterCrossLightParam::defaults()), cross);
    EXPECT_EQ(blockOf(FilterSolarizationParam::defaults()), ints({3250, 0}));
    EXPECT_EQ(blockOf(FilterOutlineSamplingParam::defaults()), ints({3300, 0}));
    EXPECT_EQ(blockOf(FilterOutlineEmphasisParam::defaults()), ints({3302, 50}));
    EXPECT_EQ(blockOf(FilterScratchnoiseParam::defaults()), ints({3126, 0, 0}));
    EXPECT_EQ(blockOf(FilterNoiseParam::defaults()), ints({3130, 50, 0}));
}

// Writes a record to bytes, reads it back and writes it again; equal bytes mean that no stored
// field was lost. It then offers blocks of a wrong length, a null pointer and a foreign tag, all
// of which must be refused.
template <class Record>
void roundTrip(const Record& r)
{
    const Bytes b = blockOf(r);
    // The block has exactly the size of the struct, so a field added to a record without being
    // written to its block fails here.
    ASSERT_EQ(b.size(), sizeof(Record));
    // Starts from a zeroed record, not from the defaults, so that a field the reader skips cannot
    // match by luck when a default record is tested.
    Record back{};
    ASSERT_TRUE(RecordBlock::fromBlock(b.data(), static_cast<int>(b.size()), back));
    EXPECT_EQ(blockOf(back), b);
    // One record goes through all the refused calls and is compared once at the end, so a partial
    // write by any of them shows.
    Record untouched = Record::defaults();
    const Bytes before = blockOf(untouched);
    EXPECT_FALSE(RecordBlock::fromBlock(b.data(), static_cast<int>(b.size()) - 1, untouched));
    EXPECT_FALSE(RecordBlock::fromBlock(nullptr, static_cast<int>(b.size()), untouched));
    EXPECT_FALSE(RecordBlock::fromBlock(b.data(), 0, untouched));
    EXPECT_FALSE(RecordBlock::fromBlock(b.data(), -4, untouched));
    Bytes longer = b;
    longer.push_back(0);
    EXPECT_FALSE(RecordBlock::fromBlock(longer.data(), static_cast<int>(longer.size()), untouched));
    Bytes foreign = b;
    // Flips a bit of the tag's first byte while the length stays right, so only the tag check can
    // refuse this block.
    foreign[0] ^= 1;
    EXPECT_FALSE(RecordBlock::fromBlock(foreign.data(), static_cast<int>(foreign.size()), untouched));
    EXPECT_EQ(blockOf(untouched), before);   // a refused block leaves the record alone
}

TEST(RecordBytes, RoundTripsAndRefusedBlocks)
{
    // Negative, fractional and extreme values show sign loss or narrowing that the small defaults
    // would hide.
    FilterLensFlareParam flare;
    flare.lightX = -12.5f;
    flare.size = 99.75f;
    flare.scheme = 2;
    FilterCrossLightParam cross;
    cross.colourR = 65535;
    cross.colourG = 1;
    cross.colourB = 32768;
    cross.colourA = 12345;
    // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit an
    // int, so it cannot simply be negated.
    cross.thresholdA = -2147483647 - 1;
    FilterDashParam dash;
    dash.angle = -45;
    FilterMotionBlurParam motion;
    motion.direction = 2147483647;
    roundTrip(flare);
    roundTrip(cross);
    roundTrip(dash);
    roundTrip(motion);
    roundTrip(FilterSoftParam::defaults());
    roundTrip(FilterBlurParam::defaults());
    roundTrip(FilterMirrageParam::defaults());
    roundTrip(FilterSolarizationParam::defaults());
    roundTrip(FilterOutlineSamplingParam::defaults());
    roundTrip(FilterOutlineEmphasisParam::defaults());
    roundTrip(FilterScratchnoiseParam::defaults());
    roundTrip(FilterNoiseParam::defaults());
}

TEST(RecordBytes, NonFiniteFloatsAreRefused)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    // The five floats follow four 32-bit integers, so field 0 sits at byte 16 and field 4 at byte
    // 32, the last four of the 36 bytes.
    for (int field = 0; field < 5; ++field)
        for (float v : bad) {
            Bytes b = blockOf(FilterLensFlareParam::defaults());
            RecordBlock::putF32(b.data() + 16 + 4 * field, v);
            FilterLensFlareParam r;
            EXPECT_FALSE(RecordBlock::fromBlock(b.data(), 36, r)) << field;
            // lightX must still hold its default of 20, even when the bad value sits in a later
            // field and the first floats were readable.
            EXPECT_EQ(r.lightX, 20.0f);
        }
}

// ---- mappings ----

template <class Engine, class Record>
std::unique_ptr<Engine> engineOf(const Record& r)
{
    // The unique_ptr owns the engine until the cast succeeds, and release() then hands it to the
    // typed pointer without a double delete. On a wrong type the engine is deleted and null
    // returned. No failure is recorded here, so callers check for null themselves.
    std::unique_ptr<Pinsel::Filter> e(PhotoEngineFactory::engineFor(&r));
    auto* typed = dynamic_cast<Engine*>(e.get());
    if (typed)
        e.release();
    return std::unique_ptr<Engine>(typed);
}

TEST(ZoomMapping, KindsAndClamps)
{
    struct Case {
        int32_t strength, clear, precision, shape, angle;
        int32_t kind, wantStrength, wantClear, wantAngle;
    };
    // Shape 0 gives Radial at angle 0 and Twist at any other, held to -45 to 45. Shape 1 gives
    // Circular, whose angle is held to 1 to 90, so a stored 0 becomes 1. Strength is held to 1 to
    // 100 and the clear ratio to 0 to 100.
    const Case cases[] = {
        {50, 50, 1, 0, 0, FilterDash::Radial, 50, 50, 0},
        {0, -1, 0, 0, 30, FilterDash::Twist, 1, 0, 30},
        {101, 101, 2, 0, -2147483647 - 1, FilterDash::Twist, 100, 100, -45},
        {100, 0, 2, 0, 2147483647, FilterDash::Twist, 100, 0, 45},
        {-2147483647 - 1, 2147483647, 1, 1, 0, FilterDash::Circular, 1, 100, 1},
        {7, 9, 0, 1, 2147483647, FilterDash::Circular, 7, 9, 90},
    };
    for (const Case& c : cases) {
        FilterDashParam r;
        r.strength = c.strength;
        r.clearRatio = c.clear;
        r.precision = c.precision;
        r.shape = c.shape;
        r.angle = c.angle;
        auto e = engineOf<FilterDash>(r);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_EQ(e->precision, c.precision);
        EXPECT_EQ(e->strength, c.wantStrength);
        EXPECT_EQ(e->clearRatio, c.wantClear);
        EXPECT_EQ(e->angle, c.wantAngle);
    }
    // accepts() must agree with the factory: the same values that get no engine below are turned
    // down here as well.
    for (int32_t p : {-1, 3, 2147483647}) {
        FilterDashParam r;
        r.precision = p;
        EXPECT_FALSE(PhotoEngineFactory::accepts(r));
    }
    // Amounts out of range are clamped, but values that select a case are refused, since no
    // neighbouring case would be a fair substitute.
    expectRefused(PhotoEngineFactory::engineFor, &FilterDashParam::precision, {-1, 3, 2147483647});
    expectRefused(PhotoEngineFactory::engineFor, &FilterDashParam::shape, {-1, 2});
    expectRefused(PhotoEngineFactory::engineFor, &FilterDashParam::tag, {3238});
    expectNoEngineWithout<FilterDashParam>(PhotoEngineFactory::engineFor);
}

TEST(BacklightMapping, ClampsAndRefusals)
{
    auto e = engineOf<FilterLensFlare>(FilterLensFlareParam::defaults());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->scheme, 1);
    EXPECT_EQ(e->intensity, 100);
    EXPECT_EQ(e->shape, 0);
    EXPECT_EQ(e->lightX, 20.0f);
    EXPECT_EQ(e->targetY, 80.0f);
    EXPECT_EQ(e->size, 30.0f);
    // Finite values are pulled to the nearest bound: intensity and size to 1 to 100, coordinates
    // to 10000 either way. The second engine replaces the first in e, which deletes it.
    FilterLensFlareParam r;
    r.intensity = -2147483647 - 1;
    r.size = 0.5f;
    r.lightX = 1e30f;
    r.targetY = -1e30f;
    e = engineOf<FilterLensFlare>(r);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->intensity, 1);
    EXPECT_EQ(e->size, 1.0f);
    EXPECT_EQ(e->lightX, 10000.0f);
    EXPECT_EQ(e->targetY, -10000.0f);
    r.intensity = 2147483647;
    r.size = 1e9f;
    e = engineOf<FilterLensFlare>(r);
    EXPECT_EQ(e->intensity, 100);
    EXPECT_EQ(e->size, 100.0f);
    expectRefused(PhotoEngineFactory::engineFor, &FilterLensFlareParam::scheme, {-1, 3});
    expectRefused(PhotoEngineFactory::engineFor, &FilterLensFlareParam::shape, {-1, 3});
    // NaN has no nearest bound, and infinity is refused as well, although a finite 1e30 is
    // clamped.
    expectRefused(PhotoEngineFactory::engineFor, &FilterLensFlareParam::size,
                  {std::numeric_limits<float>::quiet_NaN()});
    expectRefused(PhotoEngineFactory::engineFor, &FilterLensFlareParam::lightY,
                  {std::numeric_limits<float>::infinity()});
    expectNoEngineWithout<FilterLensFlareParam>(PhotoEngineFactory::engineFor);
}

TEST(CrossLightMapping, BandSizeAndRefusals)
{
    FilterCrossLightParam r;
    r.colourR = 100;
    r.colourA = 7;
    auto e = engineOf<FilterCrossLight>(r);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, 0);
    EXPECT_EQ(e->size, 30);
    EXPECT_EQ(e->seed, 1);
    EXPECT_EQ(e->brightness, 0);   // the dialog lifts it, not the mapping
    EXPECT_EQ(e->bandLow, 90);
    EXPECT_EQ(e->bandHigh, 100);
    EXPECT_EQ(e->colour[0], 100);
    EXPECT_EQ(e->colour[3], 7);
    // The thresholds now arrive in reverse order; the mapping sorts them, so the band's low end is
    // 10 and its high end 100.
    r.thresholdA = 100;
    r.thresholdB = 10;
    r.size = -5;
    // 4 and 3 are the highest type and colour mode accepted; the refusals below start one beyond
    // each.
    r.type = 4;
    r.colourMode = 3;
    e = engineOf<FilterCrossLight>(r);
    EXPECT_EQ(e->bandLow, 10);
    EXPECT_EQ(e->bandHigh, 100);
    EXPECT_EQ(e->size, 0);
    EXPECT_EQ(e->type, 4);
    EXPECT_EQ(e->colourMode, 3);
    // Size is held to 0 to 1000: the -5 above became 0, and the largest integer becomes 1000.
    r.size = 2147483647;
    EXPECT_EQ(engineOf<FilterCrossLight>(r)->size, 1000);
    expectRefused(PhotoEngineFactory::engineFor, &FilterCrossLightParam::type, {-1, 5});
    expectRefused(PhotoEngineFactory::engineFor, &FilterCrossLightParam::colourMode, {-1, 4});
    // 3244 is the backlight record's tag, so a valid tag of another filter is refused too.
    expectRefused(PhotoEngineFactory::engineFor, &FilterCrossLightParam::tag, {3244});
}

} // namespace
} // namespace QV
