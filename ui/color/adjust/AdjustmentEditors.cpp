/*
 * Opens the menu commands' dialogs on an adjustment layer's own values. Each edit first fills the
 * dialog's block or record from the layer's filter, then runs the dialog. Previews of the tone
 * curve go through writeAdjustmentLayer, and its close through closeAdjustmentEdit, which restores
 * the filter on any answer but OK.
 */
#include "ui/color/adjust/AdjustmentEditors.h"

namespace {

// The menu command's process-wide records stay as the command left them.
template <class Dlg>
class KeepRecords {
public:
    // Edit overwrites both static records with the layer's values. The copies taken here go back
    // on every way out of Edit, so keep must be declared before the first write to current().
    KeepRecords() : current_(Dlg::current()), last_(Dlg::lastPreviewed()) {}
    ~KeepRecords()
    {
        Dlg::current() = current_;
        Dlg::lastPreviewed() = last_;
    }

private:
    typename Dlg::RecordType current_, last_;
};

} // namespace

// Tone curve.

TvkToneCurveAja::TvkToneCurveAja(QV::FBitmapFilterPixBlk* layer, QV::Pinsel::FilterToneCurve* filter)
    : layer_(layer), edit_(*filter)
{
}

int TvkToneCurveAja::Edit()
{
    block = QV::ToneCurveParam();
    edit_.fill(block);
    ToneCurveDlg::RecallParams(false, false);
    // Null tables tell the edit to put back the filter's original curve.
    return closeAdjustmentEdit(DialogModal(), layer_, [this] { edit_.apply(nullptr, 0); });
}

void TvkToneCurveAja::ApplyParam(const int32_t (*tables)[256])
{
    writeAdjustmentLayer(layer_, [this, tables] { edit_.apply(tables, block.channel); });
}

// Colour balance.

int CFilterColorBalanceAja::Edit()
{
    KeepRecords<FilterColorBalanceDlg> keep;
    int32_t nine[9], range = 1;
    edit_.fill(nine, range);
    // Defaults go in first so that no field keeps a value from the menu command; the layer's range
    // and values then go on top.
    current() = Record::defaults();
    current().range = range;
    int values[9];
    for (int i = 0; i < 9; ++i)
        values[i] = nine[i];
    SetRangeValues(values);
    return OpenOnLayer();
}

// Brightness and contrast.

int CFilterContrastAja::Edit()
{
    KeepRecords<FilterContrastDlg> keep;
    int32_t pair[2];
    edit_.fill(pair);
    current() = Record::defaults();
    const int values[2] = {pair[0], pair[1]};
    SetValues(values);
    return OpenOnLayer();
}

// Colour replacement and hue shifts.

TvkColorChangeHueAja::TvkColorChangeHueAja(QV::FBitmapFilterPixBlk* layer, QV::FilterReplace* filter)
    : BlockLayerEditor(layer, *filter)
{
}

// Absolute here and Relative below are what set the two FilterHLS editors apart.
TvkColorChangeHueOneAja::TvkColorChangeHueOneAja(QV::FBitmapFilterPixBlk* layer, QV::FilterHLS* filter)
    : BlockLayerEditor(layer, *filter, QV::FilterHLS::Absolute)
{
}

TvkColorChangeHueAllAja::TvkColorChangeHueAllAja(QV::FBitmapFilterPixBlk* layer, QV::FilterHLS* filter)
    : BlockLayerEditor(layer, *filter, QV::FilterHLS::Relative)
{
}
