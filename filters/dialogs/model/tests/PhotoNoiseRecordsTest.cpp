// The photo, edge and noise records: defaults, and what the mappings make
// of defaults, edge values and refused values.
#include <gtest/gtest.h>

#include <memory>

#include "filters/dialogs/model/NoiseEngineFactory.h"
#include "filters/dialogs/model/PhotoEngineFactory.h"
#include "filters/engines/noise/FilterEdgeContrast.h"
#include "filters/engines/noise/FilterMedian.h"
#include "filters/engines/noise/FilterNoise.h"
#include "filters/engines/noise/FilterRoberts.h"
#include "filters/engines/noise/FilterScratchnoise.h"
#include "filters/engines/photo/FilterHandBlur.h"
#include "filters/engines/photo/FilterMirrage.h"
#include "filters/engines/photo/FilterMotionBlur.h"
#include "filters/engines/photo/FilterSoft.h"
#include "filters/engines/photo/FilterSolarization.h"

namespace QV {
namespace {

// Feeds hand-filled records to the photo and noise factories and reads back the fields of the
// engines they return. The build helper takes ownership of a factory's raw result, checks its
// dynamic type and hands it on as the expected engine, or gives null on a mismatch while the base
// pointer still frees the object. The tests then move from default field values, through angle and
// weight arithmetic, to whole mappings, and end with the inputs that yield no engine. Out-of-range
// numbers are mostly clamped, whereas a wrong tag and certain out-of-range choices are refused.
template <class Engine, class Record, class Factory>
std::unique_ptr<Engine> build(const Record& r, Factory f)
{
    std::unique_ptr<Pinsel::Filter> e(f(&r));
    auto* typed = dynamic_cast<Engine*>(e.get());
    if (!typed)
        return nullptr;
    // Ownership passes from the base pointer to the typed one; without the release both would
    // delete the same engine.
    e.release();
    return std::unique_ptr<Engine>(typed);
}

// These two forwarders are function templates and so cannot be deduced as build's Factory argument
// by name; that is why the calls below wrap them in a lambda, which lets the record's type pick
// the engineFor overload.
Pinsel::Filter* photo(const auto* r) { return PhotoEngineFactory::engineFor(r); }
Pinsel::Filter* noise(const auto* r) { return NoiseEngineFactory::engineFor(r); }

TEST(PhotoNoiseRecords, Defaults)
{
    EXPECT_EQ(FilterSoftParam::defaults().radius, 5);
    const FilterBlurParam b = FilterBlurParam::defaults();
    EXPECT_EQ(b.tag, 3212);
    EXPECT_EQ(b.angle, 45);
    EXPECT_EQ(b.width, 20);
    EXPECT_EQ(b.density, 4);
    const FilterMirrageParam m = FilterMirrageParam::defaults();
    EXPECT_EQ(m.tag, 3220);
    EXPECT_EQ(m.width, 50);
    EXPECT_EQ(m.count, 4);
    EXPECT_EQ(m.condition, 0);
    EXPECT_EQ(FilterMotionBlurParam::defaults().tag, 3233);
    EXPECT_EQ(FilterMotionBlurParam::defaults().strength, 13);
    EXPECT_EQ(FilterSolarizationParam::defaults().tag, 3250);
    EXPECT_EQ(FilterOutlineSamplingParam::defaults().tag, 3300);
    EXPECT_EQ(FilterOutlineEmphasisParam::defaults().strength, 50);
    EXPECT_EQ(FilterScratchnoiseParam::defaults().tag, 3126);
    EXPECT_EQ(FilterNoiseParam::defaults().tag, 3130);
    EXPECT_EQ(FilterNoiseParam::defaults().density, 50);
}

// The stored angle is the record's angle less 90, brought into 0 to 359: 45 gives -45 and so 315,
// while 449 gives 359 and 450 wraps to 0. The centre weight behaves as 10 less the density held to
// 1 to 9, so 4 gives 6, -5 gives 9 and 100 gives 1.
TEST(PhotoNoiseRecords, AngleReductionAndWeights)
{
    struct Case {
        // Held in 64 bits because taking 90 from the smallest 32-bit angle would overflow an int;
        // the expected values in the table are worked out in 64 bits for the same reason.
        int64_t angle;
        int32_t stored;
    };
    // C++ remainders keep the sign of the dividend, so a negative angle needs 360 added: -1000
    // less 90 is -1090, its remainder is -10, and the stored angle is 350.
    const Case cases[] = {{45, 315}, {90, 0}, {0, 270}, {449, 359}, {450, 0}, {-1000, 350},
                          {2147483647, static_cast<int32_t>((2147483647LL - 90) % 360)},
                          {-2147483647LL - 1, static_cast<int32_t>(((-2147483648LL - 90) % 360 + 360) % 360)}};
    for (const Case& c : cases)
        EXPECT_EQ(PhotoEngineFactory::storedAngle(c.angle), c.stored) << c.angle;
    EXPECT_EQ(PhotoEngineFactory::centreWeight(4), 6);
    EXPECT_EQ(PhotoEngineFactory::centreWeight(-5), 9);
    EXPECT_EQ(PhotoEngineFactory::centreWeight(100), 1);
}

TEST(PhotoNoiseRecords, MappingsOfDefaultsAndEdges)
{
    // The radius is held to 0 to 127, so 1000 comes out as 127 and -3 as 0 instead of being
    // refused.
    auto soft = build<FilterSoft>(FilterSoftParam{3209, 1000}, [](auto r) { return photo(r); });
    ASSERT_TRUE(soft);
    EXPECT_EQ(soft->radius, 127);
    soft = build<FilterSoft>(FilterSoftParam{3209, -3}, [](auto r) { return photo(r); });
    EXPECT_EQ(soft->radius, 0);

    auto blur = build<FilterHandBlur>(FilterBlurParam::defaults(), [](auto r) { return photo(r); });
    ASSERT_TRUE(blur);
    // The defaults pass through both conversions checked above: angle 45 is stored as 315 and
    // density 4 becomes weight 6.
    EXPECT_EQ(blur->angle, 315);
    EXPECT_EQ(blur->width, 20);
    EXPECT_EQ(blur->centreWeight, 6);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied. Width 0 is raised to 1, and density 100 gives the lowest weight,
    // 1.
    blur = build<FilterHandBlur>(FilterBlurParam{3212, -2147483647 - 1, 0, 100}, [](auto r) { return photo(r); });
    EXPECT_EQ(blur->width, 1);
    EXPECT_EQ(blur->centreWeight, 1);

    // Indexed by the record's condition, so the order here is the mapping under test: 0 keeps all,
    // 1 the brighter and 2 the darker.
    const int modes[3] = {FilterMirrage::KeepAll, FilterMirrage::KeepBrighter, FilterMirrage::KeepDarker};
    for (int c = 0; c < 3; ++c) {
        // Width 500 drops to 99 and count 50 to 9, while density 0 is raised to 1 and so yields
        // centre weight 9.
        auto mir = build<FilterMirrage>(FilterMirrageParam{3220, 45, 500, 0, 50, c}, [](auto r) { return photo(r); });
        ASSERT_TRUE(mir);
        EXPECT_EQ(mir->mode, modes[c]);
        EXPECT_EQ(mir->width, 99);
        EXPECT_EQ(mir->count, 9);
        EXPECT_EQ(mir->centreWeight, 9);
    }

    auto motion = build<FilterMotionBlur>(FilterMotionBlurParam::defaults(), [](auto r) { return photo(r); });
    ASSERT_TRUE(motion);
    EXPECT_EQ(motion->angle, 270);
    // The default strength 13 gives one part in 26 of 16384, about 630.15, which the cast
    // truncates to 630.
    EXPECT_EQ(motion->factor, static_cast<int32_t>((1.0f / 26.0f) * 16384.0f));
    // Strength 0 must not lead to a division by zero: the expected factor 14745 is nine tenths of
    // 16384, cut down from 14745.6. Angle 90 is stored as 0.
    motion = build<FilterMotionBlur>(FilterMotionBlurParam{3233, 0, 90}, [](auto r) { return photo(r); });
    EXPECT_EQ(motion->angle, 0);
    EXPECT_EQ(motion->factor, 14745);

    auto sol = build<FilterSolarization>(FilterSolarizationParam{3250, 1}, [](auto r) { return photo(r); });
    ASSERT_TRUE(sol);
    EXPECT_EQ(sol->mode, 0);

    struct Outline {
        int method, op;
        bool invert;
    };
    // Methods 0 to 2 select the operator directly, and 3 to 5 repeat the same operators with
    // inversion on. Anything else, here 6 and -1, falls back to operator 0 without inversion
    // instead of being refused.
    const Outline outlines[] = {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 0, true},
                                {4, 1, true},  {5, 2, true},  {6, 0, false}, {-1, 0, false}};
    for (const Outline& o : outlines) {
        auto e = build<FilterRoberts>(FilterOutlineSamplingParam{3300, o.method}, [](auto r) { return noise(r); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->op, o.op) << o.method;
        EXPECT_EQ(e->invert != 0, o.invert) << o.method;
    }
    auto emph = build<FilterEdgeContrast>(FilterOutlineEmphasisParam{3302, 2147483647}, [](auto r) { return noise(r); });
    ASSERT_TRUE(emph);
    // The strength reaches the engine unclamped, even at the largest int.
    EXPECT_EQ(emph->strength, 2147483647);
    EXPECT_EQ(emph->edgeMode, 1);

    auto scratch = build<FilterScratchnoise>(FilterScratchnoiseParam{3126, 1, 1}, [](auto r) { return noise(r); });
    ASSERT_TRUE(scratch);
    EXPECT_EQ(scratch->orientation, 3);
    EXPECT_EQ(scratch->smoothing, 1);

    // Density is held to 1 to 100, but the colour type is not clamped: 7 is the highest accepted,
    // and 8 is refused in the last test.
    auto n = build<FilterNoise>(FilterNoiseParam{3130, 1000, 7}, [](auto r) { return noise(r); });
    ASSERT_TRUE(n);
    EXPECT_EQ(n->density, 100);
    EXPECT_EQ(n->colourType, 7);
    n = build<FilterNoise>(FilterNoiseParam{3130, -9, 0}, [](auto r) { return noise(r); });
    EXPECT_EQ(n->density, 1);

    // The median engine takes no record, so its sort mode and window size are fixed by the
    // factory.
    std::unique_ptr<Pinsel::Filter> median(NoiseEngineFactory::medianEngine());
    auto* med = dynamic_cast<FilterMedian*>(median.get());
    ASSERT_TRUE(med);
    EXPECT_EQ(med->sortMode, 1);
    EXPECT_EQ(med->windowSize, 3);
}

TEST(PhotoNoiseRecords, NullWrongTagsAndRefusedValuesGiveNoEngine)
{
    // A bare nullptr would not say which overload is meant; the cast picks the record type.
    EXPECT_EQ(PhotoEngineFactory::engineFor(static_cast<const FilterSoftParam*>(nullptr)), nullptr);
    EXPECT_EQ(NoiseEngineFactory::engineFor(static_cast<const FilterNoiseParam*>(nullptr)), nullptr);
    const FilterSoftParam soft{3210, 5};
    EXPECT_EQ(photo(&soft), nullptr);
    // The tag is a neighbouring record's own: 3220 belongs to the mirrage record. Valid field
    // values do not help when the tag is wrong.
    const FilterBlurParam blur{3220, 45, 20, 4};
    EXPECT_EQ(photo(&blur), nullptr);
    for (int c : {-1, 3, 2147483647}) {
        const FilterMirrageParam m{3220, 45, 50, 4, 4, c};
        EXPECT_EQ(photo(&m), nullptr) << c;
    }
    const FilterMotionBlurParam mb{3232, 13, 0};
    EXPECT_EQ(photo(&mb), nullptr);
    for (int d : {-1, 2}) {
        const FilterSolarizationParam s{3250, d};
        EXPECT_EQ(photo(&s), nullptr) << d;
    }
    const FilterOutlineSamplingParam o{3301, 0};
    EXPECT_EQ(noise(&o), nullptr);
    const FilterOutlineEmphasisParam e{3300, 0};
    EXPECT_EQ(noise(&e), nullptr);
    // One field at a time leaves the range 0 to 1 while the other stays valid, so each of the two
    // checks is exercised by itself.
    for (auto [d, s] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{-1, 0}, std::pair{0, -1}}) {
        const FilterScratchnoiseParam r{3126, d, s};
        EXPECT_EQ(noise(&r), nullptr) << d << " " << s;
    }
    for (int c : {-1, 8}) {
        const FilterNoiseParam r{3130, 50, c};
        EXPECT_EQ(noise(&r), nullptr) << c;
    }
}

} // namespace
} // namespace QV
