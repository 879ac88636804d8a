/*
 * Keeps three sliders, three edits and a list of ranges in step with one record and with the
 * triples behind it. A slider move or typed number goes into the record and into the triple, then
 * to the preview. A new choice in the list runs the other way, from the triple into the record and
 * then the controls. Writing an edit calls the edit handler in turn, so notifyGuard and opening_
 * tell it which writes are not the user's.
 */
#include "filters/dialogs/color/FilterColorBalanceDlg.h"

#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/DialogNumbers.h"

using QV::FilterColorBalanceParam;

FilterColorBalanceDlg::FilterColorBalanceDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_COLORBALANCE, parent, false),
      rows_{{IDC_COLORBALANCE_CYANRED_SLIDER, IDC_COLORBALANCE_CYANRED_EDIT, 0, &FilterColorBalanceParam::cyanRed,
             &cyanRedSlider},
            {IDC_COLORBALANCE_MAGENTAGREEN_SLIDER, IDC_COLORBALANCE_MAGENTAGREEN_EDIT, 1,
             &FilterColorBalanceParam::magentaGreen, &magentaGreenSlider},
            {IDC_COLORBALANCE_YELLOWBLUE_SLIDER, IDC_COLORBALANCE_YELLOWBLUE_EDIT, 2,
             &FilterColorBalanceParam::yellowBlue, &yellowBlueSlider}}
{
    // Every use starts from a neutral balance unless a block is loaded
    // afterwards; the range stays.
    current().cyanRed = current().magentaGreen = current().yellowBlue = 0;
    useLists({{IDC_COLORBALANCE_RANGE, {"ｼｬﾄﾞｩ", "中間調", "ﾊｲﾗｲﾄ"}, &current().range}});
}

FilterColorBalanceDlg::~FilterColorBalanceDlg() = default;

void FilterColorBalanceDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    yellowBlueSlider.bind(dx, IDC_COLORBALANCE_YELLOWBLUE_SLIDER);
    magentaGreenSlider.bind(dx, IDC_COLORBALANCE_MAGENTAGREEN_SLIDER);
    cyanRedSlider.bind(dx, IDC_COLORBALANCE_CYANRED_SLIDER);
}

bool FilterColorBalanceDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    for (const Row& row : rows_) {
        row.slider->control.showTicks = 1;
        row.slider->control.showMiddleTick = 1;
        // The range has to be in place before UpdateControls sets the thumb positions.
        row.slider->setRange(FilterColorBalanceParam::kMin, FilterColorBalanceParam::kMax);
        ::SendDlgItemMessageA(m_hWnd, row.editId, EM_LIMITTEXT, 4, 0);
    }
    // Edits report a text change while it is being made, so the flag must be up around the whole
    // call.
    opening_ = true;
    UpdateControls();
    opening_ = false;
    return true;
}

void FilterColorBalanceDlg::SetRangeValues(const int values[9])
{
    int32_t nine[9];
    for (int i = 0; i < 9; ++i)
        nine[i] = values[i];
    // Only the triples and the record change here; controls already on screen need UpdateControls
    // afterwards.
    triples.setAll(nine, current());
}

void FilterColorBalanceDlg::UpdateControls()
{
    for (const Row& row : rows_) {
        row.slider->setPos(current().*row.field);
        setDlgItemNumber(this, row.editId, current().*row.field);
    }
    showChoices();
}

bool FilterColorBalanceDlg::OnSliderNotify(const NMHDR* hdr)
{
    UINT code;
    int value;
    const Row* row = nullptr;
    for (const Row& r : rows_)
        if (hdr && int(hdr->idFrom) == r.sliderId)
            row = &r;
    // A null header matches no row, so read is not reached with it.
    if (!row || !FilterSlider::read(hdr, code, value))
        return false;
    const SliderStep step = sliderStep(code, row->slider->control.dragThumb);
    if (step == SliderStep::Store || step == SliderStep::StoreAndPreview) {
        // Writing the edit below re-enters OnEditChanged. The guard stops the preview there, which
        // leaves the one decided by the slider step.
        notifyGuard = 1;
        current().*row->field = value;
        triples.store(current(), row->component, value);
        setDlgItemNumber(this, row->editId, value);
        notifyGuard = 0;
    }
    if (step == SliderStep::StoreAndPreview || step == SliderStep::Preview)
        UpdatePreview();
    return true;
}

void FilterColorBalanceDlg::OnEditChanged(UINT id)
{
    for (const Row& row : rows_) {
        if (int(id) != row.editId)
            continue;
        // The record and the slider get the clamped value, while the edit keeps the text as typed
        // so that the user can go on typing.
        const int32_t v = QV::DialogNumbers::clamp(getDlgItemNumber(this, row.editId), FilterColorBalanceParam::kMin,
                                                   FilterColorBalanceParam::kMax);
        current().*row.field = v;
        row.slider->setPos(v);
        if (!opening_)
            triples.store(current(), row.component, v);
        if (notifyGuard != 1)
            UpdatePreview();
        return;
    }
}

void FilterColorBalanceDlg::OnChoiceTaken(UINT)
{
    // The load must come first: UpdateControls fires the edit handler, which stores what it reads,
    // and old numbers would then be stored under the new range.
    triples.load(current());
    UpdateControls();
}

void FilterColorBalanceDlg::OnDefaults()
{
    lastPreviewed().tag = 0;
    current().tag = FilterColorBalanceParam::kTag;
    current().cyanRed = current().magentaGreen = current().yellowBlue = 0;
    UpdateControls();
    // Defaults clear just the range in force; the range choice itself and the other ranges'
    // triples stay.
    triples.clearRange(current().range);
}
