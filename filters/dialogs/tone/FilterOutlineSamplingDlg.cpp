#include "filters/dialogs/tone/FilterOutlineSamplingDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterOutlineSamplingDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_OUTLINESAMPLING_METHOD, &FilterOutlineSamplingDlg::OnMethodChanged),
    };
}

FilterOutlineSamplingDlg::FilterOutlineSamplingDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_OUTLINESAMPLING, parent, false)
{
}

bool FilterOutlineSamplingDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    ChoiceControls::fillList(m_hWnd, IDC_OUTLINESAMPLING_METHOD,
                             {"ﾀｲﾌﾟ1", "ﾀｲﾌﾟ2", "ﾀｲﾌﾟ3", "ﾀｲﾌﾟ4", "ﾀｲﾌﾟ5", "ﾀｲﾌﾟ6"}, current().method);
    return true;
}

void FilterOutlineSamplingDlg::OnMethodChanged()
{
    current().method = ChoiceControls::selection(m_hWnd, IDC_OUTLINESAMPLING_METHOD, current().method);
    UpdatePreview();
}

void FilterOutlineSamplingDlg::OnDefaults()
{
    current() = QV::FilterOutlineSamplingParam::defaults();
    ChoiceControls::selectItem(m_hWnd, IDC_OUTLINESAMPLING_METHOD, 0);
    UpdatePreview();
}
