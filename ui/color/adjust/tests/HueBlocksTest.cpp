// The hue dialogs' colour conversions, blocks and engines.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "ui/color/adjust/HlsConvert.h"
#include "ui/color/adjust/HueBlocks.h"

namespace QV {
namespace {

// A quotient that falls exactly halfway goes to the value further from zero, so 5 * 1 / 2 gives 3
// and -5 * 1 / 2 gives -3. The sign follows a and b together.
TEST(HlsConvert, MulDivRoundsHalvesAwayFromZero)
{
    // 50 * 255 / 100 is 127.5 and gives 128, while 88 * 255 / 100 is 224.4 and gives 224. A zero
    // divisor yields -1 instead of trapping.
    const struct {
        int32_t a, b, c, r;
    } cases[] = {{5, 1, 2, 3}, {-5, 1, 2, -3}, {5, -1, 2, -3}, {-5, -1, 2, 3}, {1, 1, 3, 0},
                 {2, 1, 3, 1}, {7, 1, 0, -1},  {50, 255, 100, 128}, {88, 255, 100, 224}};
    for (const auto& c : cases)
        EXPECT_EQ(mulDivRound(c.a, c.b, c.c), c.r) << c.a << " " << c.b << " " << c.c;
}

TEST(HlsConvert, HlsToRgbTable)
{
    // Colours hold red in the low byte and blue in the third. Hue wraps, so -120 equals 240 and
    // 720 equals 0, whereas saturation and lightness stop at their ends. In 0x9E9EE0 the channels
    // 224 and 158 are 88 and 62 percent of 255, where unrounded arithmetic would give 223 and 159.
    const struct {
        int32_t h, s, l;
        uint32_t rgb;
    } cases[] = {
        {0, 100, 50, 0x0000FF},   {120, 100, 50, 0x00FF00}, {240, 100, 50, 0xFF0000}, {-120, 100, 50, 0xFF0000},
        {720, 100, 50, 0x0000FF}, {30, 100, 50, 0x0080FF},  {0, 50, 75, 0x9E9EE0},    {77, 0, 100, 0xFFFFFF},
        {0, 150, -5, 0x000000},   {200, 0, 50, 0x808080},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hlsToRgb(c.h, c.s, c.l), c.rgb) << c.h << " " << c.s << " " << c.l;
}

TEST(HlsConvert, RgbToHlsTable)
{
    // Greys have no hue of their own, so black, white and 0x808080 must all report hue 0 and
    // saturation 0, which keeps the result defined when the channels are equal.
    const struct {
        uint32_t rgb;
        Hls hls;
    } cases[] = {{0x0000FF, {0, 100, 50}},  {0xFF0000, {240, 100, 50}}, {0xFF00FF, {300, 100, 50}},
                 {0x000000, {0, 0, 0}},     {0xFFFFFF, {0, 0, 100}},    {0x808080, {0, 0, 50}},
                 {0x00FF00, {120, 100, 50}}};
    for (const auto& c : cases)
        EXPECT_EQ(rgbToHls(c.rgb), c.hls) << std::hex << c.rgb;
}

TEST(HlsConvert, PureHuesComeBackWithinADegree)
{
    for (int h = 0; h < 360; ++h) {
        const Hls back = rgbToHls(hlsToRgb(h, 100, 50));
        int d = back.hue - h;
        // The difference is taken the short way round the circle: if 359 comes back as 0, d is
        // -359 and becomes 1, which is within the allowed degree.
        d = d > 180 ? d - 360 : d < -180 ? d + 360 : d;
        EXPECT_LE(std::abs(d), 1) << h;
        EXPECT_EQ(back.saturation, 100) << h;
        EXPECT_EQ(back.lightness, 50) << h;
    }
}

TEST(HueBlocks, ShiftBlockBytesAndChecks)
{
    // The order here is hue, lightness, saturation, then the flag, unlike Hls, which puts
    // saturation second.
    const HueShiftParams p{-180, 100, -1, 1};
    uint8_t b[16];
    encodeBlock(p, b);
    // Each field is a signed 32-bit value with its low byte first, so -180, or 0xFFFFFF4C, begins
    // with 0x4C.
    const uint8_t want[16] = {0x4C, 0xFF, 0xFF, 0xFF, 100, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(b, b + 16), std::vector<uint8_t>(want, want + 16));
    HueShiftParams back;
    ASSERT_TRUE(decodeBlock(b, 16, back));
    EXPECT_EQ(back, p);
    EXPECT_FALSE(decodeBlock(b, 15, back));
    EXPECT_FALSE(decodeBlock(b, 17, back));
    EXPECT_FALSE(decodeBlock(nullptr, 16, back));
    for (const HueShiftParams bad : {HueShiftParams{181, 0, 0, 0}, HueShiftParams{0, -101, 0, 0},
                                     HueShiftParams{0, 0, 101, 0}, HueShiftParams{0, 0, 0, 2}}) {
        // Encoding writes out-of-range values as they are; the limits are applied on decoding. A
        // refusal must leave the earlier result in back, so it still equals p after each bad
        // block.
        encodeBlock(bad, b);
        EXPECT_FALSE(decodeBlock(b, 16, back));
        EXPECT_EQ(back, p);
    }
}

TEST(HueBlocks, ReplaceBlockBytesAndChecks)
{
    const HueReplaceParams p{359, 100, 0, 10, 20, 30, 200, 2, 1};
    uint8_t b[36];
    encodeBlock(p, b);
    // 359 is 0x167, stored as 0x67 then 0x01. The nine fields take four bytes each, which puts
    // tolerance at 24, mode at 28 and the last field at 32.
    EXPECT_EQ(b[0], 0x67);
    EXPECT_EQ(b[1], 0x01);
    EXPECT_EQ(b[24], 200);
    EXPECT_EQ(b[28], 2);
    EXPECT_EQ(b[32], 1);
    HueReplaceParams back;
    ASSERT_TRUE(decodeBlock(b, 36, back));
    EXPECT_EQ(back, p);
    EXPECT_FALSE(decodeBlock(b, 16, back));
    // Every refused case starts again from the valid p, so just one field is out of range and the
    // refusal can have no other cause.
    HueReplaceParams bad = p;
    // The block accepts hues 0 to 359 only, although hlsToRgb would wrap 360 to 0.
    bad.sourceHue = 360;
    encodeBlock(bad, b);
    EXPECT_FALSE(decodeBlock(b, 36, back));
    bad = p;
    bad.tolerance = 201;
    encodeBlock(bad, b);
    EXPECT_FALSE(decodeBlock(b, 36, back));
    bad = p;
    bad.mode = 3;
    encodeBlock(bad, b);
    EXPECT_FALSE(decodeBlock(b, 36, back));
    bad = p;
    bad.targetLightness = -1;
    encodeBlock(bad, b);
    EXPECT_FALSE(decodeBlock(b, 36, back));
}

TEST(HueBlocks, EnginesTakeTheConvertedValues)
{
    // The caller owns the returned engine. Hue is scaled by 100, and percentages are scaled to
    // 65535 and cut toward zero: 50 gives 32767 from 32767.5, and -1 gives -655 from -655.35.
    std::unique_ptr<FilterHLS> h(hueShiftEngine({90, 50, -100, 1}, FilterHLS::Absolute));
    EXPECT_EQ(h->hue, 9000);
    EXPECT_EQ(h->lightness, 32767);
    EXPECT_EQ(h->saturation, -65535);
    EXPECT_EQ(h->mode, FilterHLS::Absolute);
    h.reset(hueShiftEngine({-33, -1, 1, 0}, FilterHLS::Relative));
    EXPECT_EQ(h->hue, -3300);
    EXPECT_EQ(h->lightness, -655);
    EXPECT_EQ(h->saturation, 655);

    // Tolerance maps 0..200 onto 0..65535, cutting the fraction: 1 gives 327 from 327.675. The
    // engine builder limits what decodeBlock would refuse, so 500 ends at 65535 and modes 3 and -1
    // fall back to 0.
    const struct {
        int32_t tolerance, mode;
        uint16_t wantTolerance;
        int32_t wantMode;
    } cases[] = {{0, 0, 0, 0}, {100, 1, 32767, 1}, {200, 2, 65535, 2}, {1, 3, 327, 0}, {500, -1, 65535, 0}};
    for (const auto& c : cases) {
        HueReplaceParams p;
        p.sourceHue = 0, p.sourceSaturation = 100, p.sourceLightness = 50;
        p.targetHue = 240, p.targetSaturation = 100, p.targetLightness = 50;
        p.tolerance = c.tolerance;
        p.mode = c.mode;
        std::unique_ptr<FilterReplace> r(hueReplaceEngine(p));
        EXPECT_EQ(r->spec.tolerance, c.wantTolerance) << c.tolerance;
        EXPECT_EQ(r->spec.mode, c.wantMode) << c.mode;
        EXPECT_EQ(r->spec.softness, 0.005f);
        ASSERT_NE(r->spec.source, nullptr);
        ASSERT_NE(r->spec.target, nullptr);
        EXPECT_EQ(*r->spec.source->values.at(0), 0xFFFF);
        EXPECT_EQ(*r->spec.source->values.at(2), 0);
        EXPECT_EQ(*r->spec.target->values.at(2), 0xFFFF);
    }
}

TEST(HueStrips, ColumnsTileTheWidthWithoutGaps)
{
    for (int32_t width : {0, 1, 100, 359, 360, 700})
        for (int n : {180, 200, 360}) {
            EXPECT_EQ(stripColumn(width, 0, n).left, 0);
            EXPECT_EQ(stripColumn(width, n - 1, n).right, width);
            for (int i = 0; i + 1 < n; ++i) {
                const StripColumn c = stripColumn(width, i, n);
                // Columns may be empty, since 100 pixels shared by 360 columns cannot give each
                // one a pixel. Each right edge must still equal the next left edge.
                ASSERT_LE(c.left, c.right);
                ASSERT_EQ(c.right, stripColumn(width, i + 1, n).left) << width << " " << n << " " << i;
            }
        }
    // The edges are at 700 / 360 = 1.94 and 1400 / 360 = 3.89, and land on 2 and 4, so they are
    // not simply truncated.
    EXPECT_EQ(stripColumn(700, 1, 360).left, 2);
    EXPECT_EQ(stripColumn(700, 1, 360).right, 4);
    // A count of zero must give an empty column, not a division by zero.
    EXPECT_EQ(stripColumn(100, 0, 0).right, 0);
    EXPECT_EQ(hueAllResultColumns(0), 0);
    EXPECT_EQ(hueAllResultColumns(-3), 0);
    EXPECT_EQ(hueAllResultColumns(120), 120);
    EXPECT_EQ(hueAllResultColumns(361), 360);
}

TEST(HueStrips, ColoursOfTheFourStrips)
{
    constexpr uint32_t cyan = 0xFFFF00, red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00, magenta = 0xFF00FF;
    // The all-hues strips start at hue 180: position 60 is 240, blue, and 300 is 480, which wraps
    // to 120, green. The one-hue reference moves two degrees per position, so blue comes at 30.
    // Its result strip raises saturation and lightness together, reaching 50 percent at position
    // 100, before the block's changes are added.
    const struct {
        uint32_t got, want;
        const char* what;
    } cases[] = {
        {hueAllReferenceColour(0), cyan, "all ref 0"},
        {hueAllReferenceColour(60), blue, "all ref 60"},
        {hueAllReferenceColour(180), red, "all ref 180"},
        {hueAllReferenceColour(300), green, "all ref 300"},
        {hueAllResultColour({}, 0, 360), cyan, "all result, no change"},
        {hueAllResultColour({}, 180, 360), red, "all result, no change, middle"},
        {hueAllResultColour({120, 0, 0, 0}, 0, 360), magenta, "all result turned"},
        {hueAllResultColour({-180, 0, 0, 0}, 0, 360), red, "all result turned back"},
        {hueAllResultColour({0, 0, -100, 0}, 0, 360), 0x808080, "all result grey"},
        {hueAllResultColour({0, -100, 0, 0}, 0, 360), 0x000000, "all result dark"},
        {hueAllResultColour({0, 100, 0, 0}, 90, 180), 0xFFFFFF, "all result light"},
        {hueOneReferenceColour(0), cyan, "one ref 0"},
        {hueOneReferenceColour(30), blue, "one ref 30"},
        {hueOneReferenceColour(90), red, "one ref 90"},
        {hueOneResultColour({}, 0), 0x000000, "one result start"},
        {hueOneResultColour({}, 100), hlsToRgb(0, 50, 50), "one result middle"},
        {hueOneResultColour({-120, 0, 0, 0}, 100), hlsToRgb(240, 50, 50), "one result negative hue"},
        {hueOneResultColour({120, 100, 100, 0}, 0), hlsToRgb(120, 100, 100), "one result full"},
        {hueOneResultColour({0, -100, -100, 0}, 199), 0x000000, "one result emptied"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

} // namespace
} // namespace QV
