/*
 * Keeps the matte mode, fringe width and target colour in the state as the user works. Mode and
 * colour are stored by their handlers at once, while the width travels through DoDataExchange.
 * OnInitDialog shows the restored values and ends in SetMode, which the three radio buttons also
 * use.
 */
#include "app/shell/dialogs/CSelectMatDlg.h"

#include "framework/Controls.h"

FW_MESSAGES(CSelectMatDlg)
{
    return {
        fw::control(BN_CLICKED, kWhite, &CSelectMatDlg::OnWhite),
        fw::control(BN_CLICKED, kBlack, &CSelectMatDlg::OnBlack),
        fw::control(BN_CLICKED, kFringe, &CSelectMatDlg::OnFringe),
        fw::control(CBN_SELCHANGE, kColor, &CSelectMatDlg::OnColorChanged),
    };
}

void CSelectMatDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    ExchangeField(dx, kWidth, state.width, SelectMatState::kMinWidth, SelectMatState::kMaxWidth);
}

bool CSelectMatDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    HWND combo = ::GetDlgItem(m_hWnd, kColor);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    // The list position is the stored colorIndex, so the order matters and the number of texts
    // must agree with kColorCount.
    for (const char* t : {"白", "黒", "描画色", "背景色"})
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(state.colorIndex), 0);
    ::SendDlgItemMessageA(m_hWnd, kWidth, EM_LIMITTEXT, 2, 0);
    // The choice shown is the one OK applies: the restored mode.
    ::CheckRadioButton(m_hWnd, kWhite, kFringe, kWhite + UINT(state.mode));
    SetMode(state.mode);
    return true;
}

// An unknown mode becomes 0. Width and colour apply to mode 2 alone, so they are greyed otherwise.
// The radio buttons are not touched here; OnInitDialog checks the opening one.
void CSelectMatDlg::SetMode(int mode)
{
    state.mode = mode >= 0 && mode <= 2 ? mode : 0;
    const BOOL fringe = state.mode == 2;
    for (UINT id : {UINT(kWidth), UINT(kColor), UINT(kColorLabel)})
        ::EnableWindow(::GetDlgItem(m_hWnd, int(id)), fringe);
}

void CSelectMatDlg::OnColorChanged()
{
    const int i = int(::SendDlgItemMessageA(m_hWnd, kColor, CB_GETCURSEL, 0, 0));
    // With nothing selected the index is negative and the first colour is taken.
    state.colorIndex = i >= 0 && i < SelectMatState::kColorCount ? i : 0;
}
