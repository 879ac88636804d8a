// The adjustment-layer editors' rules on a layer's filter: what the dialog
// is shown, what OK writes back, and Cancel putting the layer back exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "ui/color/adjust/AdjustEngines.h"
#include "ui/color/adjust/EditorUnits.h"
#include "ui/color/adjust/HlsConvert.h"

namespace QV {
namespace {

// The values shown make a parameter block that reads back.
template <class Params>
bool blockReadsBack(const Params& shown)
{
    // Only the verdict of decodeBlock counts here: the decoded fields in back are not compared
    // with shown.
    uint8_t block[Params::kSize];
    encodeBlock(shown, block);
    Params back;
    return decodeBlock(block, sizeof block, back);
}

TEST(EditorUnits, ConversionsTable)
{
    // Selectors -1 to 2 map to channels 0 to 3 by adding one, and everything else falls back to
    // channel 0. INT32_MAX is in the table because adding one before the range check would
    // overflow.
    const struct {
        int32_t selector, channel;
    } tone[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 0}, {-2, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
    for (const auto& c : tone)
        EXPECT_EQ(toneDialogChannel(c.selector), c.channel) << c.selector;

    // The percentage is amount * 100 / 256 cut towards zero, so 255 gives 99 and 3 gives 1, with
    // the negative side mirrored. The last two rows need the result held to -100..100 without a
    // 32-bit overflow in the multiplication.
    const struct {
        int32_t amount, percent;
    } balance[] = {{0, 0}, {256, 100}, {-256, -100}, {255, 99}, {-255, -99}, {3, 1}, {-3, -1}, {2, 0},
                   {100000, 100}, {INT32_MIN, -100}};
    for (const auto& c : balance)
        EXPECT_EQ(balancePercent(c.amount), c.percent) << c.amount;

    // Tolerance maps 0..65535 onto 0..200 and cuts the fraction: 32767 * 200 / 65535 is just under
    // 100, hence 99. Dialog values outside 0..200 are limited before they reach the filter.
    EXPECT_EQ(toleranceToDialog(65535), 200);
    EXPECT_EQ(toleranceFromDialog(200), 65535);
    EXPECT_EQ(toleranceToDialog(32767), 99);
    EXPECT_EQ(toleranceFromDialog(-5), 0);
    EXPECT_EQ(toleranceFromDialog(999), 65535);

    // Hues count hundredths of a degree and show as -179 to 180, so 18099 is still 180 while 18100
    // becomes 181 - 360 = -179. The last two rows take their expectation from the function itself
    // on the wrapped hue, so they check that whole turns drop out at the integer limits.
    const struct {
        int32_t hue, degrees;
    } hues[] = {{0, 0}, {18000, 180}, {18099, 180}, {18100, -179}, {27000, -90}, {-9000, -90}, {36000, 0},
                {INT32_MAX, hueToDialog(INT32_MAX % 36000)}, {INT32_MIN, hueToDialog(36000 + INT32_MIN % 36000)}};
    for (const auto& c : hues) {
        EXPECT_EQ(hueToDialog(c.hue), c.degrees) << c.hue;
        EXPECT_GE(hueToDialog(c.hue), -180);
        EXPECT_LE(hueToDialog(c.hue), 180);
    }
    // Levels are signed and cut towards zero both ways: 32767 shows as 49, and -50 gives -32767
    // rather than -32768.
    EXPECT_EQ(levelToDialog(65535), 100);
    EXPECT_EQ(levelToDialog(-65535), -100);
    EXPECT_EQ(levelToDialog(32767), 49);
    EXPECT_EQ(levelFromDialog(100), 65535);
    EXPECT_EQ(levelFromDialog(-50), -32767);
    EXPECT_EQ(levelFromDialog(1000), 65535);
}

// A curve away from the identity, with a sample the dialog cannot show
// (above 65535 is clamped by the filter itself, so stays within).
void someCurve(int32_t out[256])
{
    // The curve falls from 65535 to 3. The i % 7 part moves most entries off multiples of 257, so
    // a detour through 8-bit values would show up in the comparison.
    for (int i = 0; i < 256; ++i)
        out[i] = (255 - i) * 257 + (i % 7);
}

TEST(ToneLayerEdit, ABlueLayerOpensOnBlueInFreehandWithItsCurve)
{
    Pinsel::FilterToneCurve f;
    int32_t curve[256];
    someCurve(curve);
    // Selector 2 is dialog channel 3, so the curve has to land in table[3] and not in table[2].
    f.setCurve(curve, 2);
    ToneLayerEdit edit(f);
    ToneCurveParam block;
    edit.fill(block);
    EXPECT_EQ(block.channel, 3);
    EXPECT_EQ(block.mode, 1);
    EXPECT_EQ(0, std::memcmp(block.table[3], curve, sizeof curve));
    EXPECT_TRUE(block.valid());
}

TEST(ToneLayerEdit, OkWithTheShownCurveKeepsTheLayerAndAChangeTakesTheChannel)
{
    Pinsel::FilterToneCurve f;
    int32_t curve[256];
    someCurve(curve);
    f.setCurve(curve, 0);
    // Entry 256 lies past the 256 values the dialog edits, so it is remembered here to prove that
    // Cancel brings it back too.
    const int32_t table256 = f.table[256];
    ToneLayerEdit edit(f);
    ToneCurveParam block;
    edit.fill(block);
    // Handing back exactly what fill produced must count as no edit, so selector 0 (dialog channel
    // 1) stays as it was.
    edit.apply(block.table, block.channel);
    EXPECT_FALSE(edit.changed());
    EXPECT_EQ(f.channel, 0);

    // Another channel's curve: the selector follows the dialog's channel.
    int32_t tables[4][256];
    std::memcpy(tables, block.table, sizeof tables);
    for (int i = 0; i < 256; ++i)
        tables[0][i] = i * 257;
    edit.apply(tables, 0);
    EXPECT_TRUE(edit.changed());
    EXPECT_EQ(f.channel, -1);
    EXPECT_EQ(f.curve[10], 10 * 257);
    // The filter's curve has 257 entries but the dialog supplies 256, so OK repeats the last one.
    EXPECT_EQ(f.curve[256], f.curve[255]);

    // A null table means Cancel. It returns to the state held when edit was constructed, however
    // many OKs came between.
    edit.apply(nullptr, 0);
    EXPECT_FALSE(edit.changed());
    EXPECT_EQ(f.table[256], table256);
}

TEST(ToneLayerEdit, ASelectorOutsideCountsAsAllAndCancelPutsItBack)
{
    Pinsel::FilterToneCurve f;
    // 7 is outside the selectors -1 to 2. It shows as channel 0, becomes -1 only when a changed
    // curve is applied, and must return as 7 on Cancel.
    f.channel = 7;
    ToneLayerEdit edit(f);
    ToneCurveParam block;
    edit.fill(block);
    EXPECT_EQ(block.channel, 0);
    int32_t tables[4][256];
    std::memcpy(tables, block.table, sizeof tables);
    tables[0][5] = 40000;
    edit.apply(tables, 0);
    EXPECT_EQ(f.channel, -1);
    EXPECT_EQ(f.curve[5], 40000);
    edit.apply(nullptr, 0);
    EXPECT_EQ(f.channel, 7);
    EXPECT_EQ(f.curve[5], 5 * 257);
    // A channel out of range reads channel 0, never past the tables.
    edit.apply(tables, 99);
    EXPECT_EQ(f.curve[5], 40000);
}

TEST(BalanceLayerEdit, HighlightsOpenWithTheirTripleAnd256ShowsAs100)
{
    Pinsel::FilterColorBrance3 f;
    f.range = 2;
    f.amounts = {256, -100, 3};
    BalanceLayerEdit edit(f);
    int32_t nine[9], range = -1;
    edit.fill(nine, range);
    EXPECT_EQ(range, 2);
    // The nine values are three triples, one per range, so range 2 fills indexes 6 to 8 and the
    // others stay zero. -100 * 100 / 256 is -39.06, shown as -39.
    const int32_t expected[9] = {0, 0, 0, 0, 0, 0, 100, -39, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(nine[i], expected[i]) << i;
}

TEST(BalanceLayerEdit, UnchangedFieldsKeepTheirAmountsAndChangedOnesConvert)
{
    Pinsel::FilterColorBrance3 f;
    f.range = 0;
    f.amounts = {255, -100, 3};
    BalanceLayerEdit edit(f);
    FilterColorBalanceParam r;
    r.range = 0;
    r.cyanRed = 99;        // as shown
    r.magentaGreen = -39;  // as shown
    r.yellowBlue = 50;     // changed
    edit.apply(&r);
    EXPECT_EQ(f.range, 0);
    // A field equal to its shown percentage keeps its exact amount: 99 stands for 255 here,
    // whereas converting it would give about 253. Only the changed 50 is converted, to 128.
    EXPECT_EQ(f.amounts, (std::vector<int32_t>{255, -100, 128}));
    // Repeated OKs without a change do not walk the values.
    BalanceLayerEdit again(f);
    int32_t nine[9], range = 0;
    again.fill(nine, range);
    r.cyanRed = nine[0];
    r.magentaGreen = nine[1];
    r.yellowBlue = nine[2];
    again.apply(&r);
    EXPECT_FALSE(again.changed());

    // Another range: every value is the dialog's.
    r.range = 1;
    // The kept amounts belong to range 0. Under range 1 even 99 and -39 are converted, although
    // they equal the percentages shown earlier.
    edit.apply(&r);
    EXPECT_EQ(f.range, 1);
    EXPECT_EQ(f.amounts, (std::vector<int32_t>{balanceAmount(99), balanceAmount(-39), 128}));
    // A range outside 0..2 leaves the range.
    r.range = 9;
    edit.apply(&r);
    EXPECT_EQ(f.range, 1);
    // Cancel goes back to where edit began, range 0 with 3 as the last amount, and not to the
    // result of the previous OK.
    edit.apply(nullptr);
    EXPECT_EQ(f.range, 0);
    EXPECT_EQ(f.amounts, (std::vector<int32_t>{255, -100, 3}));
}

TEST(BalanceLayerEdit, MissingAmountsCountAsZeroAndOkWritesThree)
{
    Pinsel::FilterColorBrance3 f;
    f.range = 1;
    // One amount instead of three: range 1 fills indexes 3 to 5, with 128 showing as 50 and the
    // missing two as 0. OK pads the vector to three, and Cancel must restore its length of one as
    // well as growBy.
    f.amounts = {128};
    f.growBy = 5;
    BalanceLayerEdit edit(f);
    int32_t nine[9], range = 0;
    edit.fill(nine, range);
    EXPECT_EQ(nine[3], 50);
    EXPECT_EQ(nine[4], 0);
    EXPECT_EQ(nine[5], 0);
    FilterColorBalanceParam r;
    r.range = 1;
    r.cyanRed = 50;
    edit.apply(&r);
    EXPECT_EQ(f.amounts, (std::vector<int32_t>{128, 0, 0}));
    edit.apply(nullptr);
    EXPECT_EQ(f.amounts, (std::vector<int32_t>{128}));
    EXPECT_EQ(f.growBy, 5);
    EXPECT_FALSE(edit.changed());
}

TEST(ContrastLayerEdit, PairShownContrastFirstKeptWhenUnchangedAndRestored)
{
    Pinsel::FilterBrightContrast f;
    f.contrast = 300;   // beyond the dialog's range: shown limited, kept when untouched
    f.brightness = -40;
    ContrastLayerEdit edit(f);
    int32_t pair[2];
    edit.fill(pair);
    EXPECT_EQ(pair[0], 256);
    EXPECT_EQ(pair[1], -40);
    FilterContrastParam r;
    // 256 is the limited value that was shown, so it counts as untouched and the layer keeps 300.
    // Brightness is judged separately and takes the 12.
    r.contrast = 256;
    r.brightness = 12;
    edit.apply(&r);
    EXPECT_EQ(f.contrast, 300);
    EXPECT_EQ(f.brightness, 12);
    EXPECT_TRUE(edit.changed());
    edit.apply(nullptr);
    EXPECT_EQ(f.contrast, 300);
    EXPECT_EQ(f.brightness, -40);
    EXPECT_FALSE(edit.changed());
}

std::vector<uint16_t> valuesOf(const FBitmapSimpleColor* c)
{
    // A null colour gives an empty list. The values are copied out, so a list taken earlier stays
    // usable after the filter's colour is changed or replaced.
    std::vector<uint16_t> v;
    for (int i = 0; c && i < c->values.count(); ++i)
        v.push_back(*c->values.at(i));
    return v;
}

TEST(ReplaceLayerEdit, TolerancesRoundTripAndCancelRestoresTheWholeSetting)
{
    FilterReplace f;
    f.spec.tolerance = 65535;
    f.spec.softness = 0.25f;
    f.spec.mode = 1;
    f.spec.setSource(new FBitmapSimpleColor(Color16{0x1234, 0x5678, 0x9ABC, 0x4000}));
    f.spec.setTarget(new FBitmapSimpleColor(Color16{0xFFFF, 0, 0x8001, 0xFFFF}));
    f.spec.source->values.add(0x7777);   // a fourth channel value
    const std::vector<uint16_t> source = valuesOf(f.spec.source), target = valuesOf(f.spec.target);

    ReplaceLayerEdit edit(f);
    HueReplaceParams shown;
    edit.fill(shown);
    EXPECT_EQ(shown.tolerance, 200);
    EXPECT_EQ(shown.mode, 1);
    EXPECT_EQ(shown.preview, 0);
    // rgbToHls takes red in the lowest byte, so 0x8000FF is the target's high bytes: red FF, green
    // 00, blue 80. The remainder keeps the expected hue within 0..359.
    EXPECT_EQ(shown.targetHue, rgbToHls(0x8000FF).hue % 360);
    EXPECT_TRUE(blockReadsBack(shown));

    // As shown: nothing moves, not even the colours' exact values.
    edit.apply(&shown);
    EXPECT_FALSE(edit.changed());
    EXPECT_EQ(f.spec.tolerance, 65535);
    // The dialog holds only rounded hue, saturation and lightness, so rebuilding the colour from
    // them would lose the low bits and the added fourth value.
    EXPECT_EQ(valuesOf(f.spec.source), source);

    HueReplaceParams changed = shown;
    changed.tolerance = 100;
    changed.targetHue = 120;
    changed.targetSaturation = 100;
    changed.targetLightness = 50;
    changed.mode = 2;
    edit.apply(&changed);
    EXPECT_EQ(f.spec.tolerance, 100 * 65535 / 200);
    EXPECT_EQ(f.spec.mode, 2);
    // Hue 120 at full saturation and half lightness is pure green. The source's fields were not
    // touched, so its values must survive a change to the target alone.
    EXPECT_EQ(valuesOf(f.spec.target), (std::vector<uint16_t>{0, 0xFFFF, 0}));
    EXPECT_EQ(valuesOf(f.spec.source), source);
    EXPECT_TRUE(edit.changed());

    edit.apply(nullptr);
    EXPECT_FALSE(edit.changed());
    EXPECT_EQ(f.spec.softness, 0.25f);
    EXPECT_EQ(f.spec.mode, 1);
    EXPECT_EQ(valuesOf(f.spec.source), source);
    EXPECT_EQ(valuesOf(f.spec.target), target);
}

TEST(ReplaceLayerEdit, WithoutColoursTheLayerStaysWithoutThem)
{
    FilterReplace f;
    // Mode 7 is shown as 0, and sending that 0 back counts as untouched, so 7 stays. OK must not
    // create colours from the shown fields either.
    f.spec.mode = 7;
    ReplaceLayerEdit edit(f);
    HueReplaceParams shown;
    edit.fill(shown);
    EXPECT_EQ(shown.mode, 0);
    edit.apply(&shown);
    EXPECT_EQ(f.spec.source, nullptr);
    EXPECT_EQ(f.spec.target, nullptr);
    EXPECT_EQ(f.spec.mode, 7);
    EXPECT_FALSE(edit.changed());
}

TEST(HueLayerEdit, UnitsKeptValuesModeAndCancel)
{
    const struct {
        FilterHLS::Mode mode;
    } kinds[] = {{FilterHLS::Absolute}, {FilterHLS::Relative}};
    for (const auto& k : kinds) {
        FilterHLS f;
        f.mode = k.mode;
        // 27050 shows as 270 - 360 = -90 and loses its last 50 hundredths, so finding 27050 after
        // OK proves the hue was kept and not converted back.
        f.hue = 27050;
        f.lightness = 32767;
        f.saturation = -65535;
        HueLayerEdit edit(f, k.mode);
        HueShiftParams shown;
        edit.fill(shown);
        EXPECT_EQ(shown.hue, -90);
        EXPECT_EQ(shown.lightness, 49);
        EXPECT_EQ(shown.saturation, -100);
        EXPECT_TRUE(blockReadsBack(shown));

        edit.apply(&shown);
        EXPECT_FALSE(edit.changed());
        HueShiftParams changed = shown;
        changed.lightness = 10;
        edit.apply(&changed);
        EXPECT_EQ(f.hue, 27050);
        // 10 * 65535 / 100 is 6553.5, cut to 6553.
        EXPECT_EQ(f.lightness, 6553);
        EXPECT_EQ(f.saturation, -65535);
        EXPECT_EQ(f.mode, k.mode);
        changed.hue = 30;
        edit.apply(&changed);
        EXPECT_EQ(f.hue, 3000);
        edit.apply(nullptr);
        EXPECT_FALSE(edit.changed());
        EXPECT_EQ(f.hue, 27050);
        EXPECT_EQ(f.lightness, 32767);
    }
}

} // namespace
} // namespace QV
