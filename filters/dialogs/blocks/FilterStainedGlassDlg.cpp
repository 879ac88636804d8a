#include "filters/dialogs/blocks/FilterStainedGlassDlg.h"

using QV::FilterStainedGlassParam;

FW_MESSAGES(FilterStainedGlassDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_GLASS_JITTER, &FilterStainedGlassDlg::OnJitter),
    };
}

FilterStainedGlassDlg::FilterStainedGlassDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_STAINEDGLASS, parent, false),
      sizePair(IDC_GLASS_SIZE_SLIDER, IDC_GLASS_SIZE_EDIT, 3, &current().size, FilterStainedGlassParam::kSizeMin,
               FilterStainedGlassParam::kSizeMax),
      ratioPair(IDC_GLASS_RATIO_SLIDER, IDC_GLASS_RATIO_EDIT, 3, &current().ratio, FilterStainedGlassParam::kRatioMin,
                FilterStainedGlassParam::kRatioMax)
{
}

FilterStainedGlassDlg::~FilterStainedGlassDlg() = default;

void FilterStainedGlassDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    sizeSlider.bind(dx, IDC_GLASS_SIZE_SLIDER);
    ratioSlider.bind(dx, IDC_GLASS_RATIO_SLIDER);
}

bool FilterStainedGlassDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    sizePair.init(*this, sizeSlider);
    ratioPair.init(*this, ratioSlider);
    ::CheckDlgButton(m_hWnd, IDC_GLASS_JITTER, current().jitter ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void FilterStainedGlassDlg::OnJitter()
{
    current().jitter = ::IsDlgButtonChecked(m_hWnd, IDC_GLASS_JITTER) == BST_CHECKED ? 1 : 0;
    UpdatePreview();
}

bool FilterStainedGlassDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto previewNow = [this] { UpdatePreview(); };
    return sizePair.onNotify(*this, sizeSlider, hdr, previewNow) || ratioPair.onNotify(*this, ratioSlider, hdr, previewNow);
}

void FilterStainedGlassDlg::OnEditChanged(UINT id)
{
    auto previewNow = [this] { UpdatePreview(); };
    if (!sizePair.onEditChange(*this, sizeSlider, id, previewNow))
        ratioPair.onEditChange(*this, ratioSlider, id, previewNow);
}

void FilterStainedGlassDlg::OnDefaults()
{
    current() = FilterStainedGlassParam::defaults();
    lastPreviewed().tag = 0;
    ::CheckDlgButton(m_hWnd, IDC_GLASS_JITTER, BST_UNCHECKED);
    sizePair.refresh(*this, sizeSlider);
    ratioPair.refresh(*this, ratioSlider);
}
