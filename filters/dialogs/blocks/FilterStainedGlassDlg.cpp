#include "filters/dialogs/blocks/FilterStainedGlassDlg.h"

using QV::FilterStainedGlassParam;

FW_MESSAGES(FilterStainedGlassDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_GLASS_JITTER, &FilterStainedGlassDlg::OnJitter),
    };
}

FilterStainedGlassDlg::FilterStainedGlassDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_STAINEDGLASS, parent, false),
      sizePair(IDC_GLASS_SIZE_SLIDER, IDC_GLASS_SIZE_EDIT, 3, &current().size, FilterStainedGlassParam::kSizeMin,
               FilterStainedGlassParam::kSizeMax),
      ratioPair(IDC_GLASS_RATIO_SLIDER, IDC_GLASS_RATIO_EDIT, 3, &current().ratio, FilterStainedGlassParam::kRatioMin,
                FilterStainedGlassParam::kRatioMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&ratioSlider, &ratioPair}});
}

bool FilterStainedGlassDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    ::CheckDlgButton(m_hWnd, IDC_GLASS_JITTER, current().jitter ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void FilterStainedGlassDlg::OnJitter()
{
    current().jitter = ::IsDlgButtonChecked(m_hWnd, IDC_GLASS_JITTER) == BST_CHECKED ? 1 : 0;
    UpdatePreview();
}

void FilterStainedGlassDlg::OnDefaults()
{
    SliderPairsDialog::OnDefaults();
    ::CheckDlgButton(m_hWnd, IDC_GLASS_JITTER, BST_UNCHECKED);
}
