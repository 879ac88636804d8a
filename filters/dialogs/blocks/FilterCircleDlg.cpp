#include "filters/dialogs/blocks/FilterCircleDlg.h"

using QV::FilterCircleParam;

FilterCircleDlg::FilterCircleDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_CIRCLE, parent, false),
      sizePair(IDC_CIRCLE_SIZE_SLIDER, IDC_CIRCLE_SIZE_EDIT, 3, &current().size, FilterCircleParam::kSizeMin,
               FilterCircleParam::kSizeMax),
      magnificationPair(IDC_CIRCLE_MAGNIFICATION_SLIDER, IDC_CIRCLE_MAGNIFICATION_EDIT, 1, &current().magnification,
                        FilterCircleParam::kMagnificationMin, FilterCircleParam::kMagnificationMax)
{
}

FilterCircleDlg::~FilterCircleDlg() = default;

void FilterCircleDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    sizeSlider.bind(dx, IDC_CIRCLE_SIZE_SLIDER);
    magnificationSlider.bind(dx, IDC_CIRCLE_MAGNIFICATION_SLIDER);
}

bool FilterCircleDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    sizePair.init(*this, sizeSlider);
    magnificationPair.init(*this, magnificationSlider);
    return true;
}

bool FilterCircleDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto previewNow = [this] { UpdatePreview(); };
    return sizePair.onNotify(*this, sizeSlider, hdr, previewNow) ||
           magnificationPair.onNotify(*this, magnificationSlider, hdr, previewNow);
}

void FilterCircleDlg::OnEditChanged(UINT id)
{
    auto previewNow = [this] { UpdatePreview(); };
    if (!sizePair.onEditChange(*this, sizeSlider, id, previewNow))
        magnificationPair.onEditChange(*this, magnificationSlider, id, previewNow);
}

void FilterCircleDlg::OnDefaults()
{
    current() = FilterCircleParam::defaults();
    lastPreviewed().tag = 0;
    sizePair.refresh(*this, sizeSlider);
    magnificationPair.refresh(*this, magnificationSlider);
}
