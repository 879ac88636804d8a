#include "filters/dialogs/patterns/FilterNotchDlg.h"

FW_MESSAGES(FilterNotchDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_NOTCH_CURVED, &FilterNotchDlg::OnCurved),
    };
}

using QV::FilterNotchParam;

FilterNotchDlg::FilterNotchDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_NOTCH, parent, false),
      sizePair(IDC_NOTCH_SIZE_SLIDER, IDC_NOTCH_SIZE_EDIT, 3, &current().size, FilterNotchParam::kSizeMin,
               FilterNotchParam::kSizeMax),
      variationPair(IDC_NOTCH_VARIATION_SLIDER, IDC_NOTCH_VARIATION_EDIT, 3, &current().variation,
                    FilterNotchParam::kPercentMin, FilterNotchParam::kPercentMax),
      swayPair(IDC_NOTCH_SWAY_SLIDER, IDC_NOTCH_SWAY_EDIT, 3, &current().sway, FilterNotchParam::kPercentMin,
               FilterNotchParam::kPercentMax)
{
}

FilterNotchDlg::~FilterNotchDlg() = default;

void FilterNotchDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    sizeSlider.bind(dx, IDC_NOTCH_SIZE_SLIDER);
    swaySlider.bind(dx, IDC_NOTCH_SWAY_SLIDER);
    variationSlider.bind(dx, IDC_NOTCH_VARIATION_SLIDER);
}

bool FilterNotchDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    sizePair.init(*this, sizeSlider);
    variationPair.init(*this, variationSlider);
    swayPair.init(*this, swaySlider);
    ::CheckDlgButton(m_hWnd, IDC_NOTCH_CURVED, current().curved ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void FilterNotchDlg::OnCurved()
{
    current().curved = ::IsDlgButtonChecked(m_hWnd, IDC_NOTCH_CURVED) == BST_CHECKED ? 1 : 0;
    UpdatePreview();
}

bool FilterNotchDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto previewNow = [this] { UpdatePreview(); };
    return sizePair.onNotify(*this, sizeSlider, hdr, previewNow) ||
           variationPair.onNotify(*this, variationSlider, hdr, previewNow) ||
           swayPair.onNotify(*this, swaySlider, hdr, previewNow);
}

void FilterNotchDlg::OnEditChanged(UINT id)
{
    auto previewNow = [this] { UpdatePreview(); };
    if (!sizePair.onEditChange(*this, sizeSlider, id, previewNow) &&
        !variationPair.onEditChange(*this, variationSlider, id, previewNow))
        swayPair.onEditChange(*this, swaySlider, id, previewNow);
}

void FilterNotchDlg::OnDefaults()
{
    current() = FilterNotchParam::defaults();
    lastPreviewed().tag = 0;
    sizePair.refresh(*this, sizeSlider);
    variationPair.refresh(*this, variationSlider);
    swayPair.refresh(*this, swaySlider);
    ::CheckDlgButton(m_hWnd, IDC_NOTCH_CURVED, BST_UNCHECKED);
}
