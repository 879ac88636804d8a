/*
 * Adds a method list to the one-slider threshold dialog. The threshold controls are enabled for
 * method 0 only, so their state is worked out again on opening, after the defaults and after a
 * list choice.
 */
#include "filters/dialogs/tone/FilterNichiDlg.h"

FilterNichiDlg::FilterNichiDlg(CWnd* parent) : FilterNichiBase(IDD_FILTER_NICHI, parent)
{
    useLists({{IDC_NICHI_TYPE,
               {"単純２値", "誤差拡散", "横万線", "斜め万線", "網点", "渦巻き", "ディザ", "ランダム"},
               &current().method}});
}

bool FilterNichiDlg::OnInitDialog()
{
    FilterNichiBase::OnInitDialog();
    enableThreshold();
    return true;
}

void FilterNichiDlg::OnDefaults()
{
    // The base goes first, since enableThreshold reads the method it restores.
    FilterNichiBase::OnDefaults();
    enableThreshold();
}

void FilterNichiDlg::enableThreshold()
{
    const BOOL on = current().method == 0;
    for (int id : {IDC_NICHI_LABEL, IDC_NICHI_SLIDER, IDC_NICHI_EDIT})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), on);
}
