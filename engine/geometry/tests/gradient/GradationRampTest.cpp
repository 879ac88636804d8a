/*
 * Checks the builder of gradation ramps, one-row bitmaps that blend two colours over a number of
 * segments. gradationLengths gives the segment widths, gradationProfile the blend fraction at each
 * index, and makeGradationRamp the finished pixels, which rampRow reads back. Fraction 1 stands
 * for the first colour and fraction 0 for the second, so an unreversed segment ends on the first
 * colour. Hue models are judged by converting the pixels to HSV and asking which degrees the ramp
 * passes.
 */
#include "engine/geometry/gradient/GradationRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/colour/HsvColor.h"

namespace QV {
namespace {

ChannelValues rampRgb(uint16_t r, uint16_t g, uint16_t b) { return ChannelValues(Color16{r, g, b, 0xFFFF}); }

ChannelValues rampGrey(uint16_t v)
{
    ChannelValues c;
    c.add(v);
    return c;
}

// A ramp of one channel is itself a plane and reports channelCount 0, so it is read directly and
// the channel index is ignored.
std::vector<uint16_t> rampRow(FBitmap* ramp, int channel)
{
    FBitmap* plane = ramp->channelCount() > 0 ? ramp->channel(channel) : ramp;
    std::vector<uint16_t> row(static_cast<size_t>(ramp->width));
    plane->readRun(Point(0, 0), ramp->width, row.data());
    return row;
}

// Expected widths of four segments with base 512 and ratio 0.75, for one shrink mode.
struct RampLengthCase {
    int mode;
    std::vector<int> want;
};

TEST(GradationRampTest, SegmentLengthsOfEveryShrinkMode)
{
    // Each step multiplies by 0.75: 512, 384, 288, 216. With four segments the centre mode has two
    // equal middle ones, 384 each. Mode 99 is unknown and must act like no shrinking.
    const RampLengthCase cases[] = {
        {ShrinkNone, {512, 512, 512, 512}}, {ShrinkStart, {216, 288, 384, 512}},
        {ShrinkEnd, {512, 384, 288, 216}},  {ShrinkCentre, {512, 384, 384, 512}},
        {ShrinkBothEnds, {384, 512, 512, 384}}, {99, {512, 512, 512, 512}},
    };
    for (const RampLengthCase& c : cases) {
        std::vector<int> got(4);
        ASSERT_TRUE(gradationLengths(4, 512, 0.75f, c.mode, got.data()));
        EXPECT_EQ(got, c.want) << c.mode;
    }
    // Odd counts: the middle is written twice with the same value.
    std::vector<int> got(5);
    ASSERT_TRUE(gradationLengths(5, 512, 0.75f, ShrinkBothEnds, got.data()));
    EXPECT_EQ(got, (std::vector<int>{288, 384, 512, 384, 288}));
    ASSERT_TRUE(gradationLengths(5, 512, 0.75f, ShrinkCentre, got.data()));
    EXPECT_EQ(got, (std::vector<int>{512, 384, 288, 384, 512}));
}

TEST(GradationRampTest, WidthIsTheSumAndLateSegmentsMayVanish)
{
    std::unique_ptr<FBitmap> r(
        makeGradationRamp(rampRgb(0, 0, 0), rampRgb(65535, 65535, 65535), 0, 0.5f, 0.75f, 4, ShrinkEnd, 0, 512));
    ASSERT_NE(r, nullptr);
    // 512 + 384 + 288 + 216 = 1400: the segments lie side by side with no gap.
    EXPECT_EQ(r->width, 1400);
    EXPECT_EQ(r->height, 1);
    // Twenty segments from 32 shrink to 32 * 0.75^19, about 0.14, so the last width comes out as 0
    // and must add nothing to the total.
    std::unique_ptr<FBitmap> small(makeGradationRamp(rampGrey(0), rampGrey(65535), 0, 0.5f, 0.75f, 20, ShrinkEnd, 0, 32));
    ASSERT_NE(small, nullptr);
    std::vector<int> lengths(20);
    ASSERT_TRUE(gradationLengths(20, 32, 0.75f, ShrinkEnd, lengths.data()));
    EXPECT_EQ(lengths[19], 0);
    int total = 0;
    for (int v : lengths)
        total += v;
    EXPECT_EQ(small->width, total);
}

TEST(GradationRampTest, InvalidSettingsGiveNull)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        float ratio;
        int repetitions, mode, base;
    } cases[] = {
        {0.75f, 0, 0, 512}, {0.75f, -3, 0, 512}, {0.75f, 1, 0, 0}, {0.75f, 1, 0, -5}, {nan, 2, 2, 512},
        {inf, 2, 2, 512},   {0.0f, 2, 2, 512},   {-1.0f, 2, 2, 512}, {0.75f, 200, 0, 512}, {0.75f, 1, 0, 65536},
        {4.0f, 30, ShrinkEnd, 512},
    };
    // 200 segments of 512 add up to 102400, and a ratio of 4 would pass 2^31 at the twelfth
    // segment (512 * 4^11), so large results must be refused as well as bad single values.
    for (const auto& c : cases) {
        FBitmap* r = makeGradationRamp(rampGrey(0), rampGrey(65535), 0, 0.5f, c.ratio, c.repetitions, c.mode, 0, c.base);
        EXPECT_EQ(r, nullptr) << c.repetitions << " " << c.base << " " << c.ratio;
        delete r;
    }
    // Different channel counts.
    EXPECT_EQ(makeGradationRamp(rampGrey(0), rampRgb(0, 0, 0), 0, 0.5f, 0.75f, 1, 0, 0, 512), nullptr);
}

TEST(GradationRampTest, ProfileCoversEveryIndexAndEndsAtOne)
{
    for (float a : {0.0f, 0.25f, 0.5f, 1.0f}) {
        // A length of 1 is the tight case: its single index is both start and end and must hold 1.
        for (int e : {1, 2, 7, 512}) {
            std::vector<float> f(static_cast<size_t>(e));
            gradationProfile(e, a, false, f.data());
            EXPECT_EQ(f.back(), 1.0f) << a << " " << e;
            for (int i = 1; i < e; ++i)
                EXPECT_GE(f[static_cast<size_t>(i)], f[static_cast<size_t>(i) - 1]) << a << " " << e << " " << i;
            std::vector<float> r(static_cast<size_t>(e));
            // The reversed profile is the forward one mirrored, value for value.
            gradationProfile(e, a, true, r.data());
            for (int i = 0; i < e; ++i)
                EXPECT_EQ(r[static_cast<size_t>(i)], f[static_cast<size_t>(e - 1 - i)]);
        }
    }
    // a = 0.5: the fraction follows the position.
    std::vector<float> f(512);
    gradationProfile(512, 0.5f, false, f.data());
    EXPECT_NEAR(f[256], 0.5f, 0.01f);
    // Outside 0..1 and not a number: every index still gets a fraction in 0..1.
    for (float a : {-3.0f, 5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // A NaN fraction would fail both comparisons, so the bounds also show that NaN input does
        // not reach the output.
        gradationProfile(512, a, false, f.data());
        for (float v : f) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
}

TEST(GradationRampTest, RgbEndsAndThereAndBack)
{
    std::unique_ptr<FBitmap> r(
        makeGradationRamp(rampRgb(60000, 1000, 0), rampRgb(0, 50000, 2), 1, 0.5f, 0.75f, 1, ShrinkNone, 0, 512));
    ASSERT_NE(r, nullptr);
    // The third argument, 1, asks for there and back, which doubles the 512 pixels.
    ASSERT_EQ(r->width, 1024);
    const std::vector<uint16_t> red = rampRow(r.get(), 0), green = rampRow(r.get(), 1);
    // The start need not reach the second colour: a first fraction of 1/512 would leave 60000 /
    // 512, about 117, of the first colour's red.
    EXPECT_LT(red[0], 200);          // near the second colour
    EXPECT_EQ(red[511], 60000);      // the first colour exactly
    EXPECT_EQ(green[511], 1000);
    EXPECT_EQ(red[512], 60000);      // and back
    EXPECT_LT(red[1023], 200);
    // Single channel gives a plane.
    std::unique_ptr<FBitmap> g(makeGradationRamp(rampGrey(65535), rampGrey(0), 0, 0.5f, 0.75f, 1, 0, 0, 32));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->channelCount(), 0);
    EXPECT_EQ(rampRow(g.get(), 0).back(), 65535);
    // Five channels give a multi-channel node.
    ChannelValues five, zero;
    five.append(5, 40000);
    zero.append(5, 0);
    std::unique_ptr<FBitmap> m(makeGradationRamp(five, zero, 0, 0.5f, 0.75f, 1, 0, 0, 16));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->channelCount(), 5);
    EXPECT_EQ(rampRow(m.get(), 4).back(), 40000);
}

// Hue of each ramp pixel through the HSV conversion, in degrees.
std::vector<int> rampHues(FBitmap* r)
{
    const std::vector<uint16_t> red = rampRow(r, 0), green = rampRow(r, 1), blue = rampRow(r, 2);
    std::vector<int> hues;
    for (size_t i = 0; i < red.size(); ++i) {
        int h, s, v;
        rgbToHsv16(red[i], green[i], blue[i], &h, &s, &v);
        hues.push_back(h);
    }
    return hues;
}

bool rampPassesNear(const std::vector<int>& hues, int target)
{
    for (int h : hues) {
        int d = std::abs(h - target);
        // Distance on the circle: hue 359 against target 0 gives d = 359, and min(359, 1) = 1
        // counts as near.
        if (std::min(d, 360 - d) <= 2)
            return true;
    }
    return false;
}

TEST(GradationRampTest, HueArcsBothWaysRound)
{
    uint16_t r0, g0, b0, r1, g1, b1;
    hsvToRgb16(350, 100, 100, &r0, &g0, &b0);
    hsvToRgb16(10, 100, 100, &r1, &g1, &b1);
    // From 350 to 10 the short arc is 20 degrees through 0, the long one 340 degrees through 180.
    // The long variant is reached as model + 1, so the enumerators must stay adjacent. Over 256
    // pixels the long arc moves about 1.3 degrees a pixel, within the tolerance of 2.
    for (int model : {GradationHSVShort, GradationHLSShort}) {
        // From 350 (second colour, fraction 0) to 10 (first colour).
        std::unique_ptr<FBitmap> s(
            makeGradationRamp(rampRgb(r1, g1, b1), rampRgb(r0, g0, b0), 0, 0.5f, 0.75f, 1, 0, model, 256));
        ASSERT_NE(s, nullptr);
        const std::vector<int> shortHues = rampHues(s.get());
        EXPECT_TRUE(rampPassesNear(shortHues, 0)) << model;
        EXPECT_FALSE(rampPassesNear(shortHues, 180)) << model;
        // And from 10 to 350.
        std::unique_ptr<FBitmap> back(
            makeGradationRamp(rampRgb(r0, g0, b0), rampRgb(r1, g1, b1), 0, 0.5f, 0.75f, 1, 0, model, 256));
        EXPECT_TRUE(rampPassesNear(rampHues(back.get()), 0)) << model;
        EXPECT_FALSE(rampPassesNear(rampHues(back.get()), 180)) << model;
        std::unique_ptr<FBitmap> l(
            makeGradationRamp(rampRgb(r1, g1, b1), rampRgb(r0, g0, b0), 0, 0.5f, 0.75f, 1, 0, model + 1, 256));
        EXPECT_TRUE(rampPassesNear(rampHues(l.get()), 180)) << model;
    }
}

TEST(GradationRampTest, GreyEndKeepsTheOtherHue)
{
    uint16_t r, g, b;
    hsvToRgb16(200, 100, 100, &r, &g, &b);
    for (int model : {GradationHSVShort, GradationHLSShort}) {
        std::unique_ptr<FBitmap> s(
            makeGradationRamp(rampRgb(r, g, b), rampRgb(30000, 30000, 30000), 0, 0.5f, 0.75f, 1, 0, model, 256));
        ASSERT_NE(s, nullptr);
        const std::vector<int> hues = rampHues(s.get());
        const std::vector<uint16_t> red = rampRow(s.get(), 0), green = rampRow(s.get(), 1), blue = rampRow(s.get(), 2);
        // Pixel 0, nearest the grey end, is left out, as are pixels with three equal channels,
        // which have no hue to compare.
        for (size_t i = 1; i < hues.size(); ++i) {
            if (!(red[i] == green[i] && green[i] == blue[i])) {
                EXPECT_NEAR(hues[i], 200, 2) << model << " " << i;
            }
        }
        // The long way runs once around the circle.
        std::unique_ptr<FBitmap> l(
            makeGradationRamp(rampRgb(r, g, b), rampRgb(30000, 30000, 30000), 0, 0.5f, 0.75f, 1, 0, model + 1, 256));
        // A full turn from 200 back to 200 crosses 20 and 100, which the short way, holding hue
        // 200, does not come near.
        EXPECT_TRUE(rampPassesNear(rampHues(l.get()), 20)) << model;
        EXPECT_TRUE(rampPassesNear(rampHues(l.get()), 100)) << model;
    }
}

} // namespace
} // namespace QV
