#pragma once
// What the adjustment-layer editors do to a layer's filter, without
// windows: the layer's values saved, shown in the dialog's units, written
// back from the dialog's blocks, and put back exactly on Cancel. A field
// the user left as it was shown keeps the layer's exact value, so that an
// OK without a change does not walk the values through the unit round trip.
#include <cstdint>
#include <vector>

#include "filters/dialogs/model/ColorBalanceRecord.h"
#include "filters/dialogs/model/ToneRecords.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterColorBrance3.h"
#include "filters/framework/point/FilterToneCurve.h"
#include "ui/color/adjust/HueBlocks.h"
#include "ui/color/adjust/ToneCurveParam.h"

namespace QV {

// The dialog's channel (0 composite, 1..3 red, green, blue) of a tone
// filter's selector; a selector outside -1..2 counts as -1.
int32_t toneDialogChannel(int32_t selector);
// A percentage of the colour-balance dialog from an amount (1/256 units),
// truncated and limited to -100..100.
int32_t balancePercent(int32_t amount);
// Tolerance 0..65535 in the dialog's 0..200 and back.
int32_t toleranceToDialog(uint16_t tolerance);
uint16_t toleranceFromDialog(int32_t value);
// The hue dialogs' units: hue in degrees -180..180 (the filter keeps
// hundredths, any size), lightness and saturation in per cent.
int32_t hueToDialog(int32_t hue);
int32_t levelToDialog(int32_t value);   // -65535..65535 to -100..100
int32_t levelFromDialog(int32_t value);

class ToneLayerEdit {
public:
    explicit ToneLayerEdit(Pinsel::FilterToneCurve& filter);
    // The dialog's block: the layer's channel, its curve (clamped) as that
    // channel's table, freehand mode.
    void fill(ToneCurveParam& block) const;
    // The current channel's table of the dialog's four; null restores. The
    // curve as it was shown, on its channel, keeps the layer's own.
    void apply(const int32_t (*tables)[256], int32_t channel);
    bool changed() const;

private:
    Pinsel::FilterToneCurve& filter_;
    int32_t savedSelector_;
    int32_t savedCurve_[256];
    int32_t shownChannel_;
    int32_t shownTable_[256];
};

class BalanceLayerEdit {
public:
    explicit BalanceLayerEdit(Pinsel::FilterColorBrance3& filter);
    // The nine values (shadows, midtones, highlights, each cyan-red,
    // magenta-green, yellow-blue) and the range to show.
    void fill(int32_t nine[9], int32_t& range) const;
    void apply(const FilterColorBalanceParam* record);
    bool changed() const;

private:
    Pinsel::FilterColorBrance3& filter_;
    int32_t savedRange_;
    int32_t savedGrowBy_;
    std::vector<int32_t> savedAmounts_;
    int32_t shownRange_;
    int32_t shown_[3];
};

class ContrastLayerEdit {
public:
    explicit ContrastLayerEdit(Pinsel::FilterBrightContrast& filter);
    // Contrast first, then brightness, within the dialog's -256..256.
    void fill(int32_t pair[2]) const;
    void apply(const FilterContrastParam* record);
    bool changed() const;

private:
    Pinsel::FilterBrightContrast& filter_;
    int32_t savedContrast_, savedBrightness_;
    int32_t shown_[2];
};

class ReplaceLayerEdit {
public:
    explicit ReplaceLayerEdit(FilterReplace& filter);
    void fill(HueReplaceParams& block) const;
    void apply(const HueReplaceParams* block);
    bool changed() const;

private:
    FilterReplace& filter_;
    ReplaceSpec saved_;
    HueReplaceParams shown_;
};

class HueLayerEdit {
public:
    // The mode the layer's kind gives the filter.
    HueLayerEdit(FilterHLS& filter, FilterHLS::Mode mode);
    void fill(HueShiftParams& block) const;
    void apply(const HueShiftParams* block);
    bool changed() const;

private:
    FilterHLS& filter_;
    FilterHLS::Mode mode_;
    int32_t savedHue_, savedLightness_, savedSaturation_, savedMode_;
    HueShiftParams shown_;
};

} // namespace QV
