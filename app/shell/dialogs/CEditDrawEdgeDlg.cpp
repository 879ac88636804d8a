#include "app/shell/dialogs/CEditDrawEdgeDlg.h"

#include "app/shell/dialogs/CEditPaintDlg.h"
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
    if (!slider.bound())
        slider.bind(dx, kSlider);
    int width = state.width;
    DDX_Text(dx, kWidth, width);
    DDV_MinMaxInt(dx, width, EditDrawEdgeState::kMinWidth, EditDrawEdgeState::kMaxWidth);
    state.width = width;
}

bool CEditDrawEdgeDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    slider.setRange(0, 100);
    slider.setPos(state.opacity);
    slider.control.RedrawPart(SliderPartThumb0Mark);
    slider.control.RedrawPart(SliderPartThumb0);
    ::SetDlgItemInt(m_hWnd, kOpacity, UINT(state.opacity), FALSE);
    HWND position = ::GetDlgItem(m_hWnd, kPosition);
    ::SendMessageA(position, CB_RESETCONTENT, 0, 0);
    for (const char* t : {"中心", "内側", "外側"})
        ::SendMessageA(position, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    ::SendMessageA(position, CB_SETCURSEL, WPARAM(state.position), 0);
    fillBlendList(this, kBlend, state.blendIndex);
    ::CheckDlgButton(m_hWnd, kProtect, state.protect ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void CEditDrawEdgeDlg::OnOpacityChanged()
{
    if (slider.bound())
        opacityTyped(this, kOpacity, slider, state.opacity);
}

bool CEditDrawEdgeDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    if (opacitySliderMoved(this, kSlider, kOpacity, reinterpret_cast<const NMHDR*>(lp), state.opacity))
        return false;
    return CTarvDialog::OnNotify(wp, lp, result);
}

void CEditDrawEdgeDlg::OnOK()
{
    state.opacity = slider.pos();
    const int position = int(::SendDlgItemMessageA(m_hWnd, kPosition, CB_GETCURSEL, 0, 0));
    state.position = position >= 0 && position <= 2 ? position : 0;
    const int blend = int(::SendDlgItemMessageA(m_hWnd, kBlend, CB_GETCURSEL, 0, 0));
    state.blendIndex = blend >= 0 && blend < 16 ? blend : 0;
    state.protect = ::IsDlgButtonChecked(m_hWnd, kProtect) != BST_UNCHECKED ? 1 : 0;
    CTarvDialog::OnOK();
}

bool CEditDrawEdgeDlg::SetStateData(const void* data, uint32_t length)
{
    return state.read(data, length) == StateRead::Ok;
}

uint32_t CEditDrawEdgeDlg::GetStateSize() { return uint32_t(EditDrawEdgeState::kSize); }

bool CEditDrawEdgeDlg::GetStateData(void* buffer, uint32_t length)
{
    if (!buffer || length != EditDrawEdgeState::kSize)
        return false;
    state.write(*static_cast<uint8_t(*)[EditDrawEdgeState::kSize]>(buffer));
    return true;
}
