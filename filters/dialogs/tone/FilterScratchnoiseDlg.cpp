/*
 * Binds a radio pair to the direction and a check box to the smoothing of the scratch-noise
 * record.
 */
#include "filters/dialogs/tone/FilterScratchnoiseDlg.h"

using QV::FilterScratchnoiseParam;

FilterScratchnoiseDlg::FilterScratchnoiseDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_SCRATCHNOISE, parent, false)
{
    useRadios({{{IDC_SCRATCHNOISE_ACROSS, IDC_SCRATCHNOISE_DOWN}, &current().direction}});
    useChecks({{IDC_SCRATCHNOISE_CORRECT, &current().smoothing}});
}

bool FilterScratchnoiseDlg::OnInitDialog()
{
    // The base goes first, so that the check state written below is the one that stays.
    CFilterDialog::OnInitDialog();
    // The correction shows checked for a stored 1 alone.
    ::CheckDlgButton(m_hWnd, IDC_SCRATCHNOISE_CORRECT, current().smoothing == 1 ? BST_CHECKED : BST_UNCHECKED);
    return true;
}
