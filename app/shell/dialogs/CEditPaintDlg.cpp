#include "app/shell/dialogs/CEditPaintDlg.h"

#include "framework/Controls.h"

FW_MESSAGES(CEditPaintDlg)
{
    return {
        fw::control(EN_CHANGE, kOpacity, &CEditPaintDlg::OnOpacityChanged),
    };
}

void CEditPaintDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    bindSlider(dx);
}

bool CEditPaintDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    showOpacity();
    HWND colour = ::GetDlgItem(m_hWnd, kColor);
    ::SendMessageA(colour, CB_RESETCONTENT, 0, 0);
    ::SendMessageA(colour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("描画色"));
    ::SendMessageA(colour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("背景色"));
    ::SendMessageA(colour, CB_SETCURSEL, WPARAM(state.colorChoice), 0);
    showBlend();
    return true;
}

void CEditPaintDlg::OnOK()
{
    takeOpacity();
    const int colour = int(::SendDlgItemMessageA(m_hWnd, kColor, CB_GETCURSEL, 0, 0));
    state.colorChoice = colour == 1 ? 1 : 0;
    takeBlend();
    CTarvDialog::OnOK();
}
