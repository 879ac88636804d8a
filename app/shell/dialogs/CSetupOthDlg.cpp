/*
 * Carries the ruler unit and the colour value format between the settings record and the page's
 * controls. Load fills the controls and Save reads them back, while the palette reset runs at once
 * through its callback after a confirmation.
 */
#include "app/shell/dialogs/CSetupOthDlg.h"

#include "framework/App.h"

FW_MESSAGES(CSetupOthDlg)
{
    return {
        fw::control(BN_CLICKED, kResetBoxes, &CSetupOthDlg::OnResetBoxes),
    };
}

bool CSetupOthDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND combo = ::GetDlgItem(m_hWnd, kValueFormat);
    // The place in this list is the stored valueFormat: 0 for five digits, 1 for 255.255, 2 for
    // 256.
    for (const char* text : {"5桁表示(0～65535)", "255.255表示(0～255.255)", "256表示(0～255)"})
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    Load();
    return true;
}

void CSetupOthDlg::Load()
{
    if (!values || !m_hWnd)
        return;
    ::CheckRadioButton(m_hWnd, kPixel, kMillimetre, values->unit ? kMillimetre : kPixel);
    ::SendDlgItemMessageA(m_hWnd, kValueFormat, CB_SETCURSEL, WPARAM(values->valueFormat), 0);
}

void CSetupOthDlg::Save()
{
    if (!values || !m_hWnd)
        return;
    values->unit = IsDlgButtonChecked(kMillimetre) == BST_CHECKED ? 1 : 0;
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, kValueFormat, CB_GETCURSEL, 0, 0);
    // With nothing selected the list answers CB_ERR, which is negative, and format 0 is stored.
    values->valueFormat = sel >= 0 && sel <= 2 ? int(sel) : 0;
}

void CSetupOthDlg::SetDefaults()
{
    if (!values)
        return;
    setup::otherDefaults(*values);
    Load();
}

void CSetupOthDlg::OnResetBoxes()
{
    if (AfxMessageBox("ﾊﾟﾚｯﾄ位置を初期設定に戻します。よろしいですか？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (resetBoxes)
        resetBoxes();
}
