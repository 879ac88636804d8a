#include "filters/dialogs/blocks/FilterBeadDlg.h"

using QV::FilterBeadParam;

FW_MESSAGES(FilterBeadDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_BEAD_TRANSPARENT, &FilterBeadDlg::OnTransparent),
        fw::control(BN_CLICKED, IDC_BEAD_TEXTURE, &FilterBeadDlg::OnTexture),
    };
}

FilterBeadDlg::FilterBeadDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_BEAD, parent, false),
      sizePair(IDC_BEAD_SIZE_SLIDER, IDC_BEAD_SIZE_EDIT, 3, &current().size, FilterBeadParam::kSizeMin,
               FilterBeadParam::kSizeMax)
{
    usePairs({{&sizeSlider, &sizePair}});
}

bool FilterBeadDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    checkBoxes();
    return true;
}

void FilterBeadDlg::checkBoxes()
{
    ::CheckDlgButton(m_hWnd, IDC_BEAD_TRANSPARENT, current().transparent ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_BEAD_TEXTURE, current().keepTexture ? BST_CHECKED : BST_UNCHECKED);
}

void FilterBeadDlg::OnTransparent()
{
    current().transparent = ::IsDlgButtonChecked(m_hWnd, IDC_BEAD_TRANSPARENT) == BST_CHECKED ? 1 : 0;
    UpdatePreview();
}

void FilterBeadDlg::OnTexture()
{
    current().keepTexture = ::IsDlgButtonChecked(m_hWnd, IDC_BEAD_TEXTURE) == BST_CHECKED ? 1 : 0;
    UpdatePreview();
}

void FilterBeadDlg::OnDefaults()
{
    SliderPairsDialog::OnDefaults();
    checkBoxes();
}
