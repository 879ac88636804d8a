#include "filters/dialogs/deform/FilterShakeDlg.h"

using QV::FilterShakeParam;

FilterShakeDlg::FilterShakeDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_SHAKE, parent, false),
      sizePair(IDC_SHAKE_SIZE_SLIDER, IDC_SHAKE_SIZE_EDIT, 3, &current().size, FilterShakeParam::kMin,
               FilterShakeParam::kMax),
      ratePair(IDC_SHAKE_RATE_SLIDER, IDC_SHAKE_RATE_EDIT, 3, &current().rate, FilterShakeParam::kMin,
               FilterShakeParam::kMax)
{
}

FilterShakeDlg::~FilterShakeDlg() = default;

void FilterShakeDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    sizeSlider.bind(dx, IDC_SHAKE_SIZE_SLIDER);
    rateSlider.bind(dx, IDC_SHAKE_RATE_SLIDER);
}

bool FilterShakeDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    sizePair.init(*this, sizeSlider);
    ratePair.init(*this, rateSlider);
    return true;
}

bool FilterShakeDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto previewNow = [this] { UpdatePreview(); };
    return sizePair.onNotify(*this, sizeSlider, hdr, previewNow) || ratePair.onNotify(*this, rateSlider, hdr, previewNow);
}

void FilterShakeDlg::OnEditChanged(UINT id)
{
    auto previewNow = [this] { UpdatePreview(); };
    if (!sizePair.onEditChange(*this, sizeSlider, id, previewNow))
        ratePair.onEditChange(*this, rateSlider, id, previewNow);
}

void FilterShakeDlg::OnDefaults()
{
    current() = FilterShakeParam::defaults();
    lastPreviewed().tag = 0;
    sizePair.refresh(*this, sizeSlider);
    ratePair.refresh(*this, rateSlider);
}
