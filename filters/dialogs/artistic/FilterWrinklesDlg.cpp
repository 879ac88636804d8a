#include "filters/dialogs/artistic/FilterWrinklesDlg.h"

using QV::FilterWrinklesParam;

FW_MESSAGES(FilterWrinklesDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_WRINKLES_CORRECTION, &FilterWrinklesDlg::OnCorrectionClicked),
    };
}

FilterWrinklesDlg::FilterWrinklesDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_WRINKLES, parent, false),
      strengthPair(IDC_WRINKLES_STRENGTH_SLIDER, IDC_WRINKLES_STRENGTH_EDIT, 3, &current().strength,
                   FilterWrinklesParam::kStrengthMin, FilterWrinklesParam::kStrengthMax),
      levelPair(IDC_WRINKLES_LEVEL_SLIDER, IDC_WRINKLES_LEVEL_EDIT, 1, &current().level, FilterWrinklesParam::kLevelMin,
                FilterWrinklesParam::kLevelMax),
      typePair(IDC_WRINKLES_TYPE_SLIDER, IDC_WRINKLES_TYPE_EDIT, 3, &current().type, FilterWrinklesParam::kTypeMin,
               FilterWrinklesParam::kTypeMax)
{
    usePairs({{&strengthSlider, &strengthPair}, {&levelSlider, &levelPair}, {&typeSlider, &typePair}});
}

bool FilterWrinklesDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    ::CheckDlgButton(m_hWnd, IDC_WRINKLES_CORRECTION, current().correction ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void FilterWrinklesDlg::OnCorrectionClicked()
{
    current().correction = ::IsDlgButtonChecked(m_hWnd, IDC_WRINKLES_CORRECTION) == BST_CHECKED ? 1 : 0;
    UpdatePreview();
}

void FilterWrinklesDlg::OnDefaults()
{
    SliderPairsDialog::OnDefaults();
    ::CheckDlgButton(m_hWnd, IDC_WRINKLES_CORRECTION, BST_UNCHECKED);
    UpdatePreview();
}
