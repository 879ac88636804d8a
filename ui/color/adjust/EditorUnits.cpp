/*
 * Five edit classes, one per adjustment filter, work by the same pattern. The constructor copies
 * the filter's values and derives from them what the dialog shows; fill hands that out. Apply
 * compares what comes back with what was shown and writes either the saved value or a converted
 * one, while null writes the copy back. Changed compares the filter itself with the copy, so it
 * reflects the last apply. Each object keeps a reference to its filter, which must outlive it.
 */
#include "ui/color/adjust/EditorUnits.h"

#include <algorithm>
#include <cstring>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "ui/color/adjust/AdjustEngines.h"
#include "ui/color/adjust/CurveMath.h"
#include "ui/color/adjust/HlsConvert.h"

namespace QV {

namespace {

// The 64-bit argument lets callers multiply first and limit afterwards without overflow.
int32_t clampTo(int64_t v, int32_t lo, int32_t hi) { return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v); }

// The colour's high bytes as the dialogs' 0x00BBGGRR; black without a node.
uint32_t colourRef(const FBitmapSimpleColor* c)
{
    if (!c || c->values.count() < 3)
        return 0;
    // The high byte undoes the widening in nodeOf: 0xAB is stored as 0xABAB and read back as 0xAB.
    const auto hi = [c](int i) { return static_cast<uint32_t>(*c->values.at(i) >> 8); };
    return hi(0) | (hi(1) << 8) | (hi(2) << 16);
}

// A copy of a colour node with every channel value, through the setting's
// own copy.
FBitmapSimpleColor* cloneNode(const FBitmapSimpleColor* c)
{
    // The copy constructor does the duplicating. The first spec merely borrows the caller's node
    // and the second gives its node away, so both pointers are cleared before the specs are
    // destroyed; otherwise a spec would still hold a node that belongs to someone else.
    ReplaceSpec from;
    from.source = const_cast<FBitmapSimpleColor*>(c);
    ReplaceSpec copy(from);
    from.source = nullptr;
    FBitmapSimpleColor* n = copy.source;
    copy.source = nullptr;
    return n;
}

FBitmapSimpleColor* nodeOf(int32_t hue, int32_t saturation, int32_t lightness)
{
    const uint32_t c = hlsToRgb(hue, saturation, lightness);
    // Times 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 255 reaches the full
    // 65535.
    const auto at = [c](int shift) { return static_cast<uint16_t>(((c >> shift) & 0xFF) * 257); };
    return new FBitmapSimpleColor(Color16{at(0), at(8), at(16), 0xFFFF});
}

bool sameColour(const FBitmapSimpleColor* a, const FBitmapSimpleColor* b)
{
    // Two missing nodes are equal; a missing one differs from any colour, black included.
    if (!a || !b)
        return a == b;
    if (a->values.count() != b->values.count())
        return false;
    for (int i = 0; i < a->values.count(); ++i)
        if (*a->values.at(i) != *b->values.at(i))
            return false;
    return true;
}

} // namespace

int32_t toneDialogChannel(int32_t selector) { return selector >= 0 && selector <= 2 ? selector + 1 : 0; }

// The division drops the fraction towards zero: 255 gives 99, and both 1 and -1 give 0. Several
// amounts share a percentage, so the way back cannot recover the original.
int32_t balancePercent(int32_t amount) { return clampTo(static_cast<int64_t>(amount) * 100 / 256, -100, 100); }

int32_t toleranceToDialog(uint16_t tolerance) { return static_cast<int32_t>(tolerance) * 200 / 65535; }

uint16_t toleranceFromDialog(int32_t value)
{
    // Truncation makes the round trip inexact: a tolerance of 32768 shows as 100, and 100 converts
    // to 32767.
    return static_cast<uint16_t>(clampTo(value, 0, 200) * 65535 / 200);
}

int32_t hueToDialog(int32_t hue)
{
    // The filter turns a hue of any size; the dialog shows one turn from -180.
    const int32_t h = FilterHLS::normalHue(hue) / 100;
    // A normalised 27000 is 270 degrees and shows as -90; exactly 180 stays positive.
    return h > 180 ? h - 360 : h;
}

// 32768 shows as 50, which levelFromDialog turns into 32767; values below one per cent, such as
// 655, show as 0.
int32_t levelToDialog(int32_t value) { return clampTo(static_cast<int64_t>(value) * 100 / 65535, -100, 100); }

int32_t levelFromDialog(int32_t value)
{
    return static_cast<int32_t>(static_cast<int64_t>(clampTo(value, -100, 100)) * 65535 / 100);
}

// Tone curve.

ToneLayerEdit::ToneLayerEdit(Pinsel::FilterToneCurve& filter)
    : filter_(filter), savedSelector_(filter.channel), shownChannel_(toneDialogChannel(filter.channel))
{
    // The raw curve is kept for restoring, the clamped one for showing and comparing; they differ
    // where an entry lies outside 0..65535.
    std::memcpy(savedCurve_, filter.curve, sizeof savedCurve_);
    for (int i = 0; i < 256; ++i)
        shownTable_[i] = clampTo(savedCurve_[i], 0, 65535);
}

void ToneLayerEdit::fill(ToneCurveParam& block) const
{
    block.channel = shownChannel_;
    // A layer supplies a table but no control points, hence freehand. The block's other three
    // tables are left as the caller had them.
    block.mode = ToneCurveModel::Freehand;
    block.preview = 0;
    std::memcpy(block.table[shownChannel_], shownTable_, sizeof shownTable_);
}

void ToneLayerEdit::apply(const int32_t (*tables)[256], int32_t channel)
{
    if (!tables) {
        filter_.setCurve(savedCurve_, savedSelector_);
        return;
    }
    // An unknown channel counts as the composite, so the index into the tables stays within 0..3.
    const int32_t ch = channel >= 0 && channel <= 3 ? channel : 0;
    // The curve as it was shown, on the channel it was shown on, is the
    // layer's own (its selector may lie outside the dialog's channels).
    bool same = ch == shownChannel_;
    for (int i = 0; same && i < 256; ++i)
        same = tables[ch][i] == shownTable_[i];
    // Selector 7, for example, shows as channel 0. An untouched curve puts 7 back, while an edited
    // one stores 0 - 1 = -1, the composite's regular selector.
    if (same)
        filter_.setCurve(savedCurve_, savedSelector_);
    else
        filter_.setCurve(tables[ch], ch - 1);
}

bool ToneLayerEdit::changed() const
{
    return filter_.channel != savedSelector_ || std::memcmp(filter_.curve, savedCurve_, sizeof savedCurve_) != 0;
}

// Colour balance.

BalanceLayerEdit::BalanceLayerEdit(Pinsel::FilterColorBrance3& filter)
    : filter_(filter), savedRange_(filter.range), savedGrowBy_(filter.growBy), savedAmounts_(filter.amounts),
      shownRange_(filter.range >= 0 && filter.range <= 2 ? filter.range : 1)
{
    // A layer with fewer than three amounts shows 0 for those it lacks.
    for (int i = 0; i < 3; ++i)
        shown_[i] = balancePercent(i < int(savedAmounts_.size()) ? savedAmounts_[size_t(i)] : 0);
}

void BalanceLayerEdit::fill(int32_t nine[9], int32_t& range) const
{
    // Just the shown range gets values: range 2 fills entries 6 to 8 and the rest stay 0.
    std::fill(nine, nine + 9, 0);
    for (int i = 0; i < 3; ++i)
        nine[3 * shownRange_ + i] = shown_[i];
    range = shownRange_;
}

void BalanceLayerEdit::apply(const FilterColorBalanceParam* r)
{
    if (!r) {
        filter_.range = savedRange_;
        filter_.growBy = savedGrowBy_;
        filter_.amounts = savedAmounts_;
        return;
    }
    // Compared with the shown range, not the saved one: a layer range of 5 shows as 1, and a
    // returned 1 keeps the 5. A record range outside 0..2 leaves the filter's range alone.
    const bool sameRange = r->range == shownRange_;
    if (r->range >= 0 && r->range <= 2)
        filter_.range = sameRange ? savedRange_ : r->range;
    const int32_t values[3] = {r->cyanRed, r->magentaGreen, r->yellowBlue};
    std::vector<int32_t> amounts(3);
    for (int i = 0; i < 3; ++i) {
        const int32_t saved = i < int(savedAmounts_.size()) ? savedAmounts_[size_t(i)] : 0;
        // A saved amount is reused only within the same range; the same percentage under another
        // range is a new setting and is converted.
        amounts[size_t(i)] = sameRange && values[i] == shown_[i] ? saved : balanceAmount(values[i]);
    }
    filter_.amounts = std::move(amounts);
}

bool BalanceLayerEdit::changed() const
{
    // growBy needs no comparison, since apply with a record does not touch it.
    return filter_.range != savedRange_ || filter_.amounts != savedAmounts_;
}

// Brightness and contrast.

ContrastLayerEdit::ContrastLayerEdit(Pinsel::FilterBrightContrast& filter)
    : filter_(filter), savedContrast_(filter.contrast), savedBrightness_(filter.brightness),
      shown_{clampTo(filter.contrast, -256, 256), clampTo(filter.brightness, -256, 256)}
{
}

void ContrastLayerEdit::fill(int32_t pair[2]) const
{
    pair[0] = shown_[0];
    pair[1] = shown_[1];
}

void ContrastLayerEdit::apply(const FilterContrastParam* r)
{
    if (!r) {
        filter_.contrast = savedContrast_;
        filter_.brightness = savedBrightness_;
        return;
    }
    // Each value is judged alone. A contrast of 300 shows as 256; 256 coming back keeps 300, while
    // 255 is written as 255.
    filter_.contrast = r->contrast == shown_[0] ? savedContrast_ : clampTo(r->contrast, -256, 256);
    filter_.brightness = r->brightness == shown_[1] ? savedBrightness_ : clampTo(r->brightness, -256, 256);
}

bool ContrastLayerEdit::changed() const
{
    return filter_.contrast != savedContrast_ || filter_.brightness != savedBrightness_;
}

// Colour replacement.

ReplaceLayerEdit::ReplaceLayerEdit(FilterReplace& filter) : filter_(filter), saved_(filter.spec)
{
    const Hls source = rgbToHls(colourRef(saved_.source));
    const Hls target = rgbToHls(colourRef(saved_.target));
    // The remainder brings a hue of 360 to 0, the same angle.
    shown_.sourceHue = source.hue % 360;
    shown_.sourceSaturation = source.saturation;
    shown_.sourceLightness = source.lightness;
    shown_.targetHue = target.hue % 360;
    shown_.targetSaturation = target.saturation;
    shown_.targetLightness = target.lightness;
    shown_.tolerance = toleranceToDialog(saved_.tolerance);
    shown_.mode = saved_.mode >= 0 && saved_.mode <= 2 ? saved_.mode : 0;
    shown_.preview = 0;
}

void ReplaceLayerEdit::fill(HueReplaceParams& block) const { block = shown_; }

void ReplaceLayerEdit::apply(const HueReplaceParams* p)
{
    if (!p) {
        filter_.spec = saved_;
        return;
    }
    ReplaceSpec& s = filter_.spec;
    // The dialog has no field for softness, so it comes from the saved copy.
    s.softness = saved_.softness;
    s.mode = p->mode == shown_.mode ? saved_.mode : p->mode == 1 || p->mode == 2 ? p->mode : 0;
    s.tolerance = p->tolerance == shown_.tolerance ? saved_.tolerance : toleranceFromDialog(p->tolerance);
    // A colour counts as untouched only if all three parts match. Changing one rebuilds the whole
    // node from 8-bit values, losing the finer 16-bit ones.
    const bool sameSource = p->sourceHue == shown_.sourceHue && p->sourceSaturation == shown_.sourceSaturation &&
                            p->sourceLightness == shown_.sourceLightness;
    const bool sameTarget = p->targetHue == shown_.targetHue && p->targetSaturation == shown_.targetSaturation &&
                            p->targetLightness == shown_.targetLightness;
    // The saved node is cloned rather than handed over, so that saved_ keeps its own for a later
    // apply or restore.
    s.setSource(sameSource ? cloneNode(saved_.source)
                           : nodeOf(p->sourceHue, p->sourceSaturation, p->sourceLightness));
    s.setTarget(sameTarget ? cloneNode(saved_.target)
                           : nodeOf(p->targetHue, p->targetSaturation, p->targetLightness));
}

bool ReplaceLayerEdit::changed() const
{
    const ReplaceSpec& s = filter_.spec;
    // Softness is compared bit for bit, the colours by value, because apply installs new nodes
    // even for an unchanged colour.
    return s.mode != saved_.mode || s.tolerance != saved_.tolerance ||
           std::memcmp(&s.softness, &saved_.softness, sizeof s.softness) != 0 ||
           !sameColour(s.source, saved_.source) || !sameColour(s.target, saved_.target);
}

// Hue shift.

HueLayerEdit::HueLayerEdit(FilterHLS& filter, FilterHLS::Mode mode)
    : filter_(filter), mode_(mode), savedHue_(filter.hue), savedLightness_(filter.lightness),
      savedSaturation_(filter.saturation), savedMode_(filter.mode)
{
    shown_.hue = hueToDialog(savedHue_);
    shown_.lightness = levelToDialog(savedLightness_);
    shown_.saturation = levelToDialog(savedSaturation_);
    shown_.preview = 0;
}

void HueLayerEdit::fill(HueShiftParams& block) const { block = shown_; }

void HueLayerEdit::apply(const HueShiftParams* p)
{
    if (!p) {
        filter_.mode = savedMode_;
        filter_.hue = savedHue_;
        filter_.lightness = savedLightness_;
        filter_.saturation = savedSaturation_;
        return;
    }
    // The mode is set on every OK, so changed can report true with all sliders untouched if the
    // filter came with another mode.
    filter_.mode = mode_;
    // A saved hue of 12345 shows as 123: 123 coming back keeps 12345, and 124 stores 12400.
    filter_.hue = p->hue == shown_.hue ? savedHue_ : clampTo(p->hue, -180, 180) * 100;
    filter_.lightness = p->lightness == shown_.lightness ? savedLightness_ : levelFromDialog(p->lightness);
    filter_.saturation = p->saturation == shown_.saturation ? savedSaturation_ : levelFromDialog(p->saturation);
}

bool HueLayerEdit::changed() const
{
    return filter_.mode != savedMode_ || filter_.hue != savedHue_ || filter_.lightness != savedLightness_ ||
           filter_.saturation != savedSaturation_;
}

} // namespace QV
