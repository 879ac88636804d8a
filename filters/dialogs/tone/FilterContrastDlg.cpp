/*
 * Edits contrast and brightness through two pairs of a slider and an edit. The record holds steps
 * and the edits show per cent; a table of rows ties each pair to its field, so the same code
 * serves both. A slider step writes the record and then the edit, while typing writes the record
 * and then the slider. The controls are filled from the record on opening, so SetValues has to be
 * called before that.
 */
#include "filters/dialogs/tone/FilterContrastDlg.h"

#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/PercentScale.h"
#include "filters/framework/RowWhere.h"

using QV::FilterContrastParam;

// A further pair needs a row here, a larger rows_ and a bind call in DoDataExchange.
FilterContrastDlg::FilterContrastDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_CONTRAST, parent, false),
      rows_{{IDC_CONTRAST_SLIDER, IDC_CONTRAST_EDIT, &FilterContrastParam::contrast, &contrastSlider},
            {IDC_BRIGHTNESS_SLIDER, IDC_BRIGHTNESS_EDIT, &FilterContrastParam::brightness, &brightnessSlider}}
{
}

FilterContrastDlg::~FilterContrastDlg() = default;

void FilterContrastDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    contrastSlider.bind(dx, IDC_CONTRAST_SLIDER);
    brightnessSlider.bind(dx, IDC_BRIGHTNESS_SLIDER);
}

bool FilterContrastDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    for (const Row& row : rows_) {
        row.slider->control.showTicks = 1;
        row.slider->control.showMiddleTick = 1;
        row.slider->setRange(FilterContrastParam::kMin, FilterContrastParam::kMax);
        row.slider->setPos(current().*row.field);
        ::SendDlgItemMessageA(m_hWnd, row.editId, EM_LIMITTEXT, 4, 0);
        showValue(row);
    }
    return true;
}

// Changes the record alone; no control is touched.
void FilterContrastDlg::SetValues(const int pair[2])
{
    current().contrast = pair[0];
    current().brightness = pair[1];
}

const FilterContrastDlg::Row* FilterContrastDlg::rowOfSlider(int id) const
{
    return QV::rowWhere(rows_, &Row::sliderId, id);
}

const FilterContrastDlg::Row* FilterContrastDlg::rowOfEdit(int id) const
{
    return QV::rowWhere(rows_, &Row::editId, id);
}

void FilterContrastDlg::showValue(const Row& row)
{
    setDlgItemNumber(this, row.editId, QV::PercentScale::toPercent(current().*row.field));
}

bool FilterContrastDlg::OnSliderNotify(const NMHDR* hdr)
{
    UINT code;
    int value;
    // A missing header or a slider of no row ends in false before anything is stored; code and
    // value are set only by a successful read.
    const Row* row = hdr ? rowOfSlider(int(hdr->idFrom)) : nullptr;
    if (!row || !FilterSlider::read(hdr, code, value))
        return false;
    // The slider's steps are stored as they are; the edit shows per cent
    // and its handler must not convert them back.
    const SliderStep step = sliderStep(code, row->slider->control.dragThumb);
    if (step == SliderStep::Store || step == SliderStep::StoreAndPreview) {
        // Several steps share one per cent figure, so without the guard OnEditChanged would
        // replace the exact step with a rounded one.
        notifyGuard = 1;
        current().*row->field = value;
        showValue(*row);
        notifyGuard = 0;
    }
    if (step == SliderStep::StoreAndPreview || step == SliderStep::Preview)
        UpdatePreview();
    return true;
}

void FilterContrastDlg::OnEditChanged(UINT id)
{
    const Row* row = rowOfEdit(int(id));
    if (!row || notifyGuard == 1)
        return;
    // The typed text is left alone; only the record and the slider take the converted value.
    current().*row->field = QV::PercentScale::toSteps(getDlgItemNumber(this, row->editId));
    row->slider->setPos(current().*row->field);
    UpdatePreview();
}

void FilterContrastDlg::OnDefaults()
{
    current() = FilterContrastParam::defaults();
    lastPreviewed().tag = 0;
    // The record is replaced first, as both the slider and the edit are filled from it.
    for (const Row& row : rows_) {
        row.slider->setPos(current().*row.field);
        showValue(row);
    }
}
