/*
 * Edits two sizes and two flags whose ranges, labels and enabling depend on the mosaic type.
 * OnTypeChange is the centre: it hands the selected type to MosaicRecord, then sets the controls
 * from the view of the resulting type. OnInitDialog ends by calling it, so opening and changing
 * the type share one path.
 */
#include "filters/dialogs/blocks/FilterMozaicDlg.h"

#include "filters/dialogs/ChoiceControls.h"

using QV::FilterMozaicParam;
namespace MosaicRecord = QV::MosaicRecord;

FW_MESSAGES(FilterMozaicDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_MOZAIC_TYPE, &FilterMozaicDlg::OnTypeChange),
    };
}

// The edits take up to 250 whatever the type; the sliders' ranges follow
// the type.
FilterMozaicDlg::FilterMozaicDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_MOZAIC, parent, false),
      firstPair(IDC_MOZAIC_FIRST_SLIDER, IDC_MOZAIC_FIRST_EDIT, 3, &current().first, 1, FilterMozaicParam::kEditMax),
      secondPair(IDC_MOZAIC_SECOND_SLIDER, IDC_MOZAIC_SECOND_EDIT, 3, &current().second, 1,
                 FilterMozaicParam::kEditMax)
{
    // Runs on every construction, before there are controls to show the record.
    MosaicRecord::onFirstConstruction();
    usePairs({{&firstSlider, &firstPair}, {&secondSlider, &secondPair}});
    useChecks({{IDC_MOZAIC_ROTATE, &current().rotate}, {IDC_MOZAIC_PHASE, &current().phase}});
}

void FilterMozaicDlg::resetForTest()
{
    resetStaticsForTest();
    MosaicRecord::resetForTest();
}

bool FilterMozaicDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    // These ranges serve for the setup alone; OnTypeChange below replaces them with those of the
    // type.
    firstSlider.setRange(1, FilterMozaicParam::kSliderMax);
    secondSlider.setRange(1, FilterMozaicParam::kSliderMax);
    firstSlider.setPos(current().first);
    secondSlider.setPos(current().second);
    // A stored type outside the list shows as the first entry.
    const int32_t type = MosaicRecord::groupOf(current().type) >= 0 ? current().type : 0;
    // The record's own type is not corrected here; OnTypeChange reads the list back and passes
    // that selection to changeType.
    ChoiceControls::fillList(m_hWnd, IDC_MOZAIC_TYPE,
                             {"四角形", "三角形１", "三角形２", "三角形３", "六角形", "多角形", "階調"}, type);
    OnTypeChange();
    return true;
}

void FilterMozaicDlg::OnTypeChange()
{
    const int32_t selected = ChoiceControls::selection(m_hWnd, IDC_MOZAIC_TYPE, 0);
    MosaicRecord::changeType(current(), selected);
    // The view is taken after changeType, from the type the record then holds, so labels and
    // ranges match the sizes shown.
    const MosaicRecord::TypeView v = MosaicRecord::viewOf(current().type);
    auto enable = [this](int id, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); };
    enable(IDC_MOZAIC_ROTATE, v.rotateEnabled);
    enable(IDC_MOZAIC_PHASE, v.phaseEnabled);
    ::SetDlgItemTextA(m_hWnd, IDC_MOZAIC_FIRST_LABEL, v.firstLabel);
    ::SetDlgItemTextA(m_hWnd, IDC_MOZAIC_SECOND_LABEL, v.secondLabel);
    for (int id : {IDC_MOZAIC_SECOND_LABEL, IDC_MOZAIC_SECOND_SLIDER, IDC_MOZAIC_SECOND_EDIT})
        enable(id, v.secondEnabled);
    // The range goes before the position, since a size that suits the new type may lie outside the
    // range of the old one.
    firstSlider.setRange(v.firstMin, v.firstMax);
    firstSlider.setPos(current().first);
    secondSlider.setRange(v.secondMin, v.secondMax);
    secondSlider.setPos(current().second);
    UpdatePreview();
    UpdateControls();
}

void FilterMozaicDlg::UpdateControls()
{
    // The list and ranges are left out, so a caller that changes the type must set those itself,
    // as OnTypeChange does.
    refreshPairs();
    showChoices();
}

void FilterMozaicDlg::OnDefaults()
{
    // The defaults are asked for by the present type. UpdateControls won't move the list or the
    // ranges, so this relies on getting back a record of that same type.
    current() = MosaicRecord::defaultsFor(current().type);
    lastPreviewed().tag = 0;
    UpdateControls();
}
