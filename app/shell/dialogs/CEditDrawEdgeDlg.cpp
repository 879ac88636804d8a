#include "app/shell/dialogs/CEditDrawEdgeDlg.h"

#include "framework/Controls.h"

FW_MESSAGES(CEditDrawEdgeDlg)
{
    return {
        fw::control(EN_CHANGE, kOpacity, &CEditDrawEdgeDlg::OnOpacityChanged),
    };
}

void CEditDrawEdgeDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    bindSlider(dx);
    int width = state.width;
    DDX_Text(dx, kWidth, width);
    DDV_MinMaxInt(dx, width, EditDrawEdgeState::kMinWidth, EditDrawEdgeState::kMaxWidth);
    state.width = width;
}

bool CEditDrawEdgeDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    showOpacity();
    HWND position = ::GetDlgItem(m_hWnd, kPosition);
    ::SendMessageA(position, CB_RESETCONTENT, 0, 0);
    for (const char* t : {"中心", "内側", "外側"})
        ::SendMessageA(position, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    ::SendMessageA(position, CB_SETCURSEL, WPARAM(state.position), 0);
    showBlend();
    return true;
}

void CEditDrawEdgeDlg::OnOK()
{
    takeOpacity();
    const int position = int(::SendDlgItemMessageA(m_hWnd, kPosition, CB_GETCURSEL, 0, 0));
    state.position = position >= 0 && position <= 2 ? position : 0;
    takeBlend();
    CTarvDialog::OnOK();
}
