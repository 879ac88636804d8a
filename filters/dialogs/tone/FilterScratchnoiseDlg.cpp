#include "filters/dialogs/tone/FilterScratchnoiseDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterScratchnoiseDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_SCRATCHNOISE_ACROSS, &FilterScratchnoiseDlg::OnAcross),
        fw::control(BN_CLICKED, IDC_SCRATCHNOISE_DOWN, &FilterScratchnoiseDlg::OnDown),
        fw::control(BN_CLICKED, IDC_SCRATCHNOISE_CORRECT, &FilterScratchnoiseDlg::OnCorrect),
    };
}

FilterScratchnoiseDlg::FilterScratchnoiseDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_SCRATCHNOISE, parent, false)
{
}

bool FilterScratchnoiseDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    ChoiceControls::checkRadio(m_hWnd, {IDC_SCRATCHNOISE_ACROSS, IDC_SCRATCHNOISE_DOWN}, current().direction);
    ::CheckDlgButton(m_hWnd, IDC_SCRATCHNOISE_CORRECT, current().smoothing == 1 ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void FilterScratchnoiseDlg::OnAcross()
{
    current().direction = 0;
    UpdatePreview();
}

void FilterScratchnoiseDlg::OnDown()
{
    current().direction = 1;
    UpdatePreview();
}

void FilterScratchnoiseDlg::OnCorrect()
{
    current().smoothing = ::IsDlgButtonChecked(m_hWnd, IDC_SCRATCHNOISE_CORRECT) == BST_CHECKED ? 1 : 0;
    UpdatePreview();
}
