// The dialog side of the filter records: the new records' bytes, sanitize
// over the extremes of 32-bit values, the list checks, and the scales the
// dialogs show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "filters/dialogs/model/ColorBalanceRecord.h"
#include "filters/dialogs/model/CustomKernelRecord.h"
#include "filters/dialogs/model/DirectionRecords.h"
#include "filters/dialogs/model/LightRecords.h"
#include "filters/dialogs/model/PercentScale.h"
#include "filters/dialogs/model/RadiusRecords.h"
#include "filters/dialogs/model/RadiusScale.h"
#include "filters/dialogs/model/ToneRecords.h"
#include "filters/dialogs/model/ZoomRecord.h"
#include "filters/dialogs/model/tests/RecordBytes.h"

namespace QV {
namespace {

using namespace RecordBytes;

// The widest 32-bit inputs, so that sanitize has to cope with values where a careless negation,
// subtraction or addition would overflow.
constexpr int32_t kLo = std::numeric_limits<int32_t>::min();
constexpr int32_t kHi = std::numeric_limits<int32_t>::max();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(DialogRecords, NewRecordsDefaultBytes)
{
    // The first integer of a block is the record's tag; the fields follow in declaration order.
    // Comparing whole blocks pins the layout as well as the default values.
    EXPECT_EQ(blockOf(FilterContrastParam::defaults()), ints({3273, 0, 0}));
    EXPECT_EQ(blockOf(FilterColorBalanceParam::defaults()), ints({3264, 1, 0, 0, 0}));
}

TEST(DialogRecords, NewRecordsDecodeExactSizeAndTag)
{
    struct Case {
        Bytes block;
        bool accepted;
    };
    // One row is accepted, then come a block one integer short, one integer long, and one of the
    // right length carrying another record's tag. Size and tag must both match, so a longer block
    // is not simply cut down.
    const Case contrast[] = {
        {ints({3273, -256, 256}), true},
        {ints({3273, -256}), false},
        {ints({3273, 1, 2, 3}), false},
        {ints({3264, 1, 2}), false},
    };
    for (const Case& c : contrast) {
        FilterContrastParam r{};
        EXPECT_EQ(decodeRecord(c.block.data(), int(c.block.size()), r), c.accepted);
    }
    const Case balance[] = {
        {ints({3264, 2, -100, 50, 100}), true},
        {ints({3264, 2, -100, 50}), false},
        {ints({3264, 2, -100, 50, 100, 0}), false},
        {ints({3273, 2, -100, 50, 100}), false},
    };
    for (const Case& c : balance) {
        FilterColorBalanceParam r{};
        EXPECT_EQ(decodeRecord(c.block.data(), int(c.block.size()), r), c.accepted);
    }
    FilterColorBalanceParam r{};
    const Bytes b = ints({3264, 2, -100, 50, 100});
    // The size is counted in bytes: five 32-bit integers make 20. Encoding the decoded record
    // again has to give the same block, which shows that no field was lost or swapped.
    ASSERT_TRUE(decodeRecord(b.data(), 20, r));
    EXPECT_EQ(blockOf(r), b);
}

// One row: a record with extreme fields and what sanitize makes of it.
template <class R>
struct SanitizeCase {
    R in;
    R out;
};

// Compares records as byte blocks, so a field that sanitize should leave alone is checked along
// with those it corrects. The second expectation needs sanitize to be idempotent: every corrected
// value must itself lie inside the limits.
template <class R>
void expectSanitized(const SanitizeCase<R>* cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(blockOf(sanitize(cases[i].in)), blockOf(cases[i].out)) << "row " << i;
        // Sanitising twice changes nothing more.
        EXPECT_EQ(blockOf(sanitize(sanitize(cases[i].in))), blockOf(cases[i].out)) << "row " << i;
    }
}
// The row count is taken here because the table decays to a pointer once passed to
// expectSanitized, where sizeof would no longer give the array's size. The argument must therefore
// be a real array.
#define EXPECT_SANITIZED(table) expectSanitized(table, sizeof(table) / sizeof(table[0]))

TEST(DialogRecords, SanitizeToneRecords)
{
    // Each field is clamped on its own to the nearest end of its range. For this record that is 1
    // to 254 and 0 to 7, so the two extremes come out as 1, 0 and 254, 7, while 128, 3 passes
    // unchanged.
    const SanitizeCase<FilterNichiParam> nichi[] = {
        {{3570, kLo, kLo}, {3570, 1, 0}}, {{3570, kHi, kHi}, {3570, 254, 7}}, {{3570, 128, 3}, {3570, 128, 3}}};
    EXPECT_SANITIZED(nichi);
    const SanitizeCase<FilterPostalizationParam> post[] = {
        {{3159, kLo}, {3159, 2}}, {{3159, 1}, {3159, 2}}, {{3159, 300}, {3159, 255}}, {{3159, kHi}, {3159, 255}}};
    EXPECT_SANITIZED(post);
    // The rows at 257 sit one step outside the limits and catch an off-by-one that the 32-bit
    // extremes would miss.
    const SanitizeCase<FilterContrastParam> contrast[] = {{{3273, kLo, kHi}, {3273, -256, 256}},
                                                         {{3273, -257, 257}, {3273, -256, 256}},
                                                         {{3273, 5, -5}, {3273, 5, -5}}};
    EXPECT_SANITIZED(contrast);
    const SanitizeCase<FilterMaxOfLightParam> maxl[] = {{{3137, kLo}, {3137, 1}}, {{3137, kHi}, {3137, 10}}};
    EXPECT_SANITIZED(maxl);
    const SanitizeCase<FilterMinOfLightParam> minl[] = {{{3140, 0}, {3140, 1}}, {{3140, 11}, {3140, 10}}};
    EXPECT_SANITIZED(minl);
    const SanitizeCase<FilterInterlaceParam> inter[] = {{{3143, kLo, kHi}, {3143, 0, 1}}, {{3143, 1, 0}, {3143, 1, 0}}};
    EXPECT_SANITIZED(inter);
    const SanitizeCase<FilterSolarizationParam> sol[] = {{{3250, kHi}, {3250, 1}}, {{3250, kLo}, {3250, 0}}};
    EXPECT_SANITIZED(sol);
    const SanitizeCase<FilterOutlineSamplingParam> outl[] = {{{3300, kHi}, {3300, 5}}, {{3300, -1}, {3300, 0}}};
    EXPECT_SANITIZED(outl);
    const SanitizeCase<FilterOutlineEmphasisParam> emph[] = {{{3302, kLo}, {3302, 1}}, {{3302, 101}, {3302, 100}}};
    EXPECT_SANITIZED(emph);
    const SanitizeCase<FilterScratchnoiseParam> scr[] = {{{3126, kHi, kLo}, {3126, 1, 0}}};
    EXPECT_SANITIZED(scr);
    const SanitizeCase<FilterNoiseParam> noise[] = {{{3130, kLo, kHi}, {3130, 1, 7}}, {{3130, kHi, kLo}, {3130, 100, 0}}};
    EXPECT_SANITIZED(noise);

    // Offsets are held within 8000 either way and background stops at 3. The drawing entry is set
    // to a recognisable value only to show that sanitize carries it through untouched.
    FilterScrollParam scroll{};
    scroll.dx = kLo;
    scroll.dy = kHi;
    scroll.background = kHi;
    scroll.drawing[0] = 0x1234;
    FilterScrollParam scrollOut = scroll;
    scrollOut.dx = -8000;
    scrollOut.dy = 8000;
    scrollOut.background = 3;
    const SanitizeCase<FilterScrollParam> scrolls[] = {{scroll, scrollOut}};
    EXPECT_SANITIZED(scrolls);
}

TEST(DialogRecords, SanitizeDirectionRecords)
{
    // Angles wrap while the other fields clamp: -1 becomes 359 and 360 becomes 0, but 100 becomes
    // 99. The row for kLo takes its expected angle from wrapAngle itself, so it only shows that
    // both agree; the AngleWrap test checks the number independently.
    const SanitizeCase<FilterBlurParam> blur[] = {{{3212, -1, 0, 0}, {3212, 359, 1, 1}},
                                                 {{3212, 360, 100, 10}, {3212, 0, 99, 9}},
                                                 {{3212, kLo, kLo, kLo}, {3212, wrapAngle(kLo), 1, 1}},
                                                 {{3212, kHi, kHi, kHi}, {3212, kHi % 360, 99, 9}}};
    EXPECT_SANITIZED(blur);
    const SanitizeCase<FilterMirrageParam> mir[] = {{{3220, -360, kLo, kLo, kLo, kLo}, {3220, 0, 1, 1, 1, 0}},
                                                   {{3220, 719, kHi, kHi, kHi, kHi}, {3220, 359, 99, 9, 9, 2}}};
    EXPECT_SANITIZED(mir);
    // Here the angle is the last field, after the strength-like value held to 1 to 100: -90 wraps
    // to 270 and 365 to 5.
    const SanitizeCase<FilterMotionBlurParam> mot[] = {{{3233, kLo, -90}, {3233, 1, 270}},
                                                      {{3233, kHi, 365}, {3233, 100, 5}}};
    EXPECT_SANITIZED(mot);
}

TEST(DialogRecords, AngleWrap)
{
    // The expected value for kLo is worked out in 64 bits because 359 - kLo does not fit in 32. It
    // comes to 359 - 127 = 232, whereas a plain kLo % 360 would give -128. For kHi the remainder
    // is 127.
    const struct {
        int32_t in, out;
    } cases[] = {{0, 0},      {359, 359}, {360, 0},    {361, 1},   {720, 0}, {-1, 359}, {-359, 1},
                 {-360, 0},   {-361, 359}, {-720, 0},  {kHi, kHi % 360},
                 {kLo, int32_t(359 - (359 - int64_t(kLo)) % 360)}};
    for (const auto& c : cases) {
        EXPECT_EQ(wrapAngle(c.in), c.out) << c.in;
        EXPECT_GE(wrapAngle(c.in), 0);
        EXPECT_LE(wrapAngle(c.in), 359);
    }
}

TEST(DialogRecords, SanitizeLightRecords)
{
    // Finite floats outside their range clamp, -5 to 0 and 200 to 100. Ordinary comparisons are
    // all false for NaN, so it needs handling of its own; here NaN and positive infinity both end
    // as 80 and negative infinity as 30.
    FilterLensFlareParam flare{3244, kHi, kLo, kHi, -5.0f, 200.0f, kNaN, kInf, -kInf};
    FilterLensFlareParam flareOut{3244, 2, 1, 2, 0.0f, 100.0f, 80.0f, 80.0f, 30.0f};
    FilterLensFlareParam huge = FilterLensFlareParam::defaults();
    huge.size = 1e30f;   // the mouse sets the radius without bound: kept
    const SanitizeCase<FilterLensFlareParam> flares[] = {{flare, flareOut}, {huge, huge}};
    EXPECT_SANITIZED(flares);

    FilterCrossLightParam cross{};
    cross.size = kLo;
    cross.streakPattern = kHi;
    cross.brightness = 0;   // stays: only the dialog raises it
    cross.type = kHi;
    cross.colourMode = kLo;
    // With 80 and 40 the first threshold is lowered to the second, giving 40 and 40; the two are
    // not swapped. Only thresholdA therefore changes in crossOut.
    cross.thresholdA = 80;
    cross.thresholdB = 40;   // the pair is ordered
    cross.colourR = 7;
    FilterCrossLightParam crossOut = cross;
    crossOut.size = 1;
    crossOut.streakPattern = 100;
    crossOut.type = 4;
    crossOut.colourMode = 0;
    crossOut.thresholdA = 40;
    FilterCrossLightParam wide = FilterCrossLightParam::defaults();
    // Already in order, this pair shows the plain limits of 0 and 100. Brightness has the same
    // upper limit, although the row above lets 0 stand.
    wide.thresholdA = kLo;
    wide.thresholdB = kHi;
    wide.brightness = kHi;
    FilterCrossLightParam wideOut = wide;
    wideOut.thresholdA = 0;
    wideOut.thresholdB = 100;
    wideOut.brightness = 100;
    const SanitizeCase<FilterCrossLightParam> crosses[] = {{cross, crossOut}, {wide, wideOut}};
    EXPECT_SANITIZED(crosses);
}

TEST(DialogRecords, SanitizeKernelRadiusZoomBalance)
{
    // Weights are limited to 255 either way and the offset to 9999 either way. Setting weights 0
    // and 24 checks both ends of the array, and the zeros between them must stay zero.
    FilterCustumParam k{};
    k.scale = 0;   // a zero divisor never reaches the convolution
    k.offset = kLo;
    k.weights[0] = kHi;
    k.weights[24] = kLo;
    FilterCustumParam kOut = k;
    kOut.scale = 1;
    kOut.offset = -9999;
    kOut.weights[0] = 255;
    kOut.weights[24] = -255;
    FilterCustumParam big{};
    big.scale = kHi;
    big.offset = kHi;
    FilterCustumParam bigOut = big;
    bigOut.scale = 9999;
    bigOut.offset = 9999;
    const SanitizeCase<FilterCustumParam> kernels[] = {{k, kOut}, {big, bigOut}};
    EXPECT_SANITIZED(kernels);

    // The tag selects the upper limit: 250 drops to 100 under 3278, while 75 drops to 50 under
    // 3281. The lower limit is 2 in these rows, and NaN also gives 2. A radius of 9.7 is kept as
    // it is, although the slider has no position for it.
    const SanitizeCase<FilterShadingParam> shading[] = {
        {{3278, 250.0f, 2}, {3278, 100.0f, 2}}, {{3281, 75.0f, 2}, {3281, 50.0f, 2}},
        {{3284, 1.5f, 2}, {3284, 2.0f, 2}},     {{3294, kNaN, 2}, {3294, 2.0f, 2}},
        {{3278, -kInf, 7}, {3278, 2.0f, 7}},    {{3278, 9.7f, 2}, {3278, 9.7f, 2}}};
    EXPECT_SANITIZED(shading);
    const SanitizeCase<FilterSharpEdgeParam> sharp[] = {{{3297, kLo}, {3297, 1}}, {{3297, kHi}, {3297, 7}}};
    EXPECT_SANITIZED(sharp);
    const SanitizeCase<FilterSoftParam> soft[] = {{{3209, kLo}, {3209, 1}}, {{3209, kHi}, {3209, 10}}};
    EXPECT_SANITIZED(soft);

    // The last field's range depends on the mode before it: -45 to 45 for mode 0 and 1 to 90 for
    // mode 1. So 0 becomes 1 in mode 1, and 60 becomes 45 in mode 0. The mode has to be settled
    // first, since kHi there becomes 1 and then allows 90.
    const SanitizeCase<FilterDashParam> zoom[] = {{{3237, kLo, kLo, kLo, kLo, kLo}, {3237, 1, 0, 0, 0, -45}},
                                                 {{3237, kHi, kHi, kHi, kHi, kHi}, {3237, 100, 100, 2, 1, 90}},
                                                 {{3237, 50, 50, 1, 1, 0}, {3237, 50, 50, 1, 1, 1}},
                                                 {{3237, 50, 50, 1, 0, 60}, {3237, 50, 50, 1, 0, 45}}};
    EXPECT_SANITIZED(zoom);
    const SanitizeCase<FilterColorBalanceParam> bal[] = {{{3264, kLo, kLo, kHi, 101}, {3264, 0, -100, 100, 100}},
                                                        {{3264, kHi, 5, -5, 0}, {3264, 2, 5, -5, 0}}};
    EXPECT_SANITIZED(bal);
}

TEST(DialogRecords, ListChecks)
{
    // withinLists judges where sanitize repairs: type 8 is refused here, but sanitize would turn
    // it into 7. Only fields chosen from a list count, so a noise density of 9999 still passes
    // even though sanitize would cut it to 100.
    const struct {
        bool got, want;
        const char* what;
    } cases[] = {
        {withinLists(FilterNichiParam{3570, 128, 7}), true, "two-tone last type"},
        {withinLists(FilterNichiParam{3570, 128, 8}), false, "two-tone type 8"},
        {withinLists(FilterNichiParam{3570, 999, -1}), false, "two-tone type -1"},
        {withinLists(FilterInterlaceParam{3143, 2, 0}), false, "interlace line 2"},
        {withinLists(FilterInterlaceParam{3143, 1, -1}), false, "interlace method -1"},
        {withinLists(FilterSolarizationParam{3250, 2}), false, "solarise 2"},
        {withinLists(FilterOutlineSamplingParam{3300, 5}), true, "outline 5"},
        {withinLists(FilterOutlineSamplingParam{3300, 6}), false, "outline 6"},
        {withinLists(FilterScratchnoiseParam{3126, 0, 2}), false, "scratch check 2"},
        {withinLists(FilterNoiseParam{3130, 9999, 7}), true, "noise colour 7, density any"},
        {withinLists(FilterNoiseParam{3130, 50, 8}), false, "noise colour 8"},
        {withinLists(FilterMirrageParam{3220, 45, 50, 4, 4, 3}), false, "mirage condition 3"},
        {withinLists(FilterColorBalanceParam{3264, 3, 0, 0, 0}), false, "balance range 3"},
        {withinLists(FilterColorBalanceParam{3264, -1, 0, 0, 0}), false, "balance range -1"},
        {withinLists(FilterDashParam{3237, 50, 50, 3, 0, 0}), false, "zoom precision 3"},
        {withinLists(FilterDashParam{3237, 50, 50, 1, 2, 0}), false, "zoom mode 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    FilterScrollParam s{};
    s.background = 4;
    EXPECT_FALSE(withinLists(s));
    FilterLensFlareParam f{};
    f.shape = 3;
    EXPECT_FALSE(withinLists(f));
    FilterCrossLightParam c{};
    c.type = 5;
    EXPECT_FALSE(withinLists(c));
    // Resetting the record removes the bad type, so the next refusal can only come from
    // colourMode.
    c = {};
    c.colourMode = 4;
    EXPECT_FALSE(withinLists(c));
}

TEST(DialogRecords, PreviewComparisonsLeaveOutWhatThePartsSay)
{
    // Both records start out zeroed and equal, so each expectation depends only on the fields
    // changed since. Differences in drawing and backColour are ignored, and one in background is
    // reported.
    FilterScrollParam a{}, b{};
    b.drawing[0] = 1;
    b.backColour[2] = 9;
    EXPECT_FALSE(recordsDiffer(a, b));
    b.background = 2;
    EXPECT_TRUE(recordsDiffer(a, b));

    FilterCrossLightParam c{}, d{};
    d.colourR = 0x8000;
    EXPECT_FALSE(recordsDiffer(c, d));
    d.thresholdB = 99;
    EXPECT_TRUE(recordsDiffer(c, d));

    // The reserved field may differ without counting as a change, but half a unit of radius
    // counts.
    FilterShadingParam g = FilterShadingParam::defaults(3278), h = g;
    h.reserved = 5;
    EXPECT_FALSE(recordsDiffer(g, h));
    h.radius = 10.5f;
    EXPECT_TRUE(recordsDiffer(g, h));

    FilterCustumParam k{}, l{};
    l.weights[24] = 1;
    EXPECT_TRUE(recordsDiffer(k, l));
}

TEST(PercentScale, StepsToPercent)
{
    // The percentage is steps * 100 / 256 rounded to nearest, symmetrically around zero: 1 step is
    // 0.39 and gives 0, 2 steps are 0.78 and give 1. Nothing is clamped in this direction, so 500
    // steps read as 195.
    const struct {
        int32_t steps, percent;
    } cases[] = {{0, 0},     {1, 0},      {2, 1},      {-1, 0},    {-2, -1},   {128, 50},  {-128, -50},
                 {256, 100}, {-256, -100}, {255, 100}, {3, 1},     {-3, -1},   {64, 25},   {5, 2},
                 {500, 195}, {-500, -195}};
    for (const auto& c : cases)
        EXPECT_EQ(PercentScale::toPercent(c.steps), c.percent) << c.steps;
}

TEST(PercentScale, PercentToSteps)
{
    // The way back is percent * 256 / 100, rounded, with results held to 256 either way: 1 per
    // cent is 2.56 and gives 3 steps. The clamp must also hold for kHi and kLo, where a 32-bit
    // product would overflow.
    const struct {
        int32_t percent, steps;
    } cases[] = {{0, 0},      {100, 256},  {-100, -256}, {50, 128},  {-50, -128}, {1, 3},     {-1, -3},
                 {-150, -256}, {150, 256}, {kHi, 256},  {kLo, -256}, {25, 64},   {99, 253}};
    for (const auto& c : cases)
        EXPECT_EQ(PercentScale::toSteps(c.percent), c.steps) << c.percent;
    // Every per cent survives the round trip.
    for (int p = -100; p <= 100; ++p)
        EXPECT_EQ(PercentScale::toPercent(PercentScale::toSteps(p)), p) << p;
}

TEST(RadiusScale, EveryPositionRoundTrips)
{
    using RadiusScale::Scale;
    for (Scale s : {Scale::Wide, Scale::Narrow}) {
        for (int p = 0; p <= RadiusScale::lastPosition(s); ++p)
            EXPECT_EQ(RadiusScale::sliderPosition(RadiusScale::toRadius(p, s), s), p) << p;
    }
    // Positions advance by 0.5 from 2 up to 10 at position 16, then by 1 up to 50 at position 56,
    // then by 2 up to 100 at position 81. Narrow ends at 56. For example, 15 gives 2 + 15 * 0.5 =
    // 9.5, and 57 gives 52.
    EXPECT_EQ(RadiusScale::toRadius(81, Scale::Wide), 100.0);
    EXPECT_EQ(RadiusScale::toRadius(56, Scale::Narrow), 50.0);
    EXPECT_EQ(RadiusScale::toRadius(15, Scale::Wide), 9.5);
    EXPECT_EQ(RadiusScale::toRadius(16, Scale::Narrow), 10.0);
    EXPECT_EQ(RadiusScale::toRadius(57, Scale::Wide), 52.0);
}

TEST(RadiusScale, RadiiAtBetweenAndBeyondTheBreaks)
{
    using RadiusScale::Scale;
    // A radius between two positions takes the lower one: 9.99 stays at 15, whose radius is 9.5,
    // and 51 stays at 56. Radii beyond the scale go to its nearest end, so 75 is 56 on the narrow
    // scale, and NaN goes to 0.
    const struct {
        double radius;
        Scale scale;
        int position;
    } cases[] = {
        {1.5, Scale::Wide, 0},     {-3.0, Scale::Wide, 0},    {2.0, Scale::Wide, 0},    {9.7, Scale::Wide, 15},
        {9.99, Scale::Wide, 15},   {10.0, Scale::Wide, 16},   {10.5, Scale::Wide, 16},  {49.9, Scale::Wide, 55},
        {50.0, Scale::Wide, 56},   {51.0, Scale::Wide, 56},   {52.0, Scale::Wide, 57},  {100.0, Scale::Wide, 81},
        {250.0, Scale::Wide, 81},  {75.0, Scale::Narrow, 56}, {50.0, Scale::Narrow, 56}, {49.5, Scale::Narrow, 55},
        {2.25, Scale::Narrow, 0},  {2.5, Scale::Narrow, 1},   {std::nan(""), Scale::Wide, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RadiusScale::sliderPosition(c.radius, c.scale), c.position) << c.radius;
}

TEST(RadiusScale, OneDecimalText)
{
    // Halves round away from zero, judged on the exact stored value. 0.35f is slightly below 0.35
    // and gives 0.3, while 2.45f is slightly above 2.45 and gives 2.5. Huge values are capped,
    // which bounds the text's length.
    const struct {
        double value;
        const char* text;
    } cases[] = {{10.0, "10.0"}, {9.5, "9.5"},   {9.7f, "9.7"},   {0.25, "0.3"},   {0.35f, "0.3"},
                 {0.05, "0.1"},  {2.45f, "2.5"}, {-0.25, "-0.3"}, {100.0, "100.0"}, {0.0, "0.0"},
                 {1e30, "100000000000000.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(RadiusScale::oneDecimal(c.value), c.text) << c.value;
}

TEST(ColorBalanceTriples, RangesKeepTheirTriples)
{
    ColorBalanceTriples t;
    FilterColorBalanceParam r{};
    // Each range owns three consecutive values starting at 3 * range, so range 1 reads 4, 5 and 6.
    // setAll stores all nine and copies the triple of the record's current range into it.
    const int32_t nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int32_t range : {0, 1, 2}) {
        r.range = range;
        t.setAll(nine, r);
        EXPECT_EQ(r.cyanRed, 3 * range + 1);
        EXPECT_EQ(r.yellowBlue, 3 * range + 3);
    }
    // A range outside the list copies nothing.
    r = {3264, 3, 40, 50, 60};
    t.setAll(nine, r);
    EXPECT_EQ(blockOf(r), ints({3264, 3, 40, 50, 60}));

    r = {3264, 1, 0, 0, 0};
    // Range 1, component 0 lands at index 3 * 1 + 0 = 3. Clearing range 2 must leave that value
    // and range 0 alone.
    t.store(r, 0, 40);
    t.clearRange(2);
    EXPECT_EQ(t.values[3], 40);
    EXPECT_EQ(t.values[6], 0);
    EXPECT_EQ(t.values[0], 1);
    // Without a bounds check, component 3 of range 1 would be index 6, the first value of range 2.
    t.store(r, 3, 99);   // no fourth component
    EXPECT_EQ(t.values[6], 0);
}

} // namespace
} // namespace QV
