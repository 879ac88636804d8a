#include "filters/dialogs/tone/FilterNichiDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterNichiDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_NICHI_TYPE, &FilterNichiDlg::OnTypeChanged),
    };
}

FilterNichiDlg::FilterNichiDlg(CWnd* parent) : FilterNichiBase(IDD_FILTER_NICHI, parent) {}

bool FilterNichiDlg::OnInitDialog()
{
    FilterNichiBase::OnInitDialog();
    ChoiceControls::fillList(m_hWnd, IDC_NICHI_TYPE,
                             {"単純２値", "誤差拡散", "横万線", "斜め万線", "網点", "渦巻き", "ディザ", "ランダム"},
                             current().method);
    enableThreshold();
    return true;
}

void FilterNichiDlg::OnTypeChanged()
{
    current().method = ChoiceControls::selection(m_hWnd, IDC_NICHI_TYPE, current().method);
    enableThreshold();
    UpdatePreview();
}

void FilterNichiDlg::OnDefaults()
{
    FilterNichiBase::OnDefaults();
    ChoiceControls::selectItem(m_hWnd, IDC_NICHI_TYPE, current().method);
    enableThreshold();
}

void FilterNichiDlg::enableThreshold()
{
    const BOOL on = current().method == 0;
    for (int id : {IDC_NICHI_LABEL, IDC_NICHI_SLIDER, IDC_NICHI_EDIT})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), on);
}
