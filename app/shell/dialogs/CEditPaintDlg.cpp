#include "app/shell/dialogs/CEditPaintDlg.h"

#include <cstdio>
#include <cstdlib>

#include "framework/Controls.h"

namespace {

constexpr const char* kBlendTexts[] = {"通常", "乗算", "反転乗算", "加算", "減算", "ｽｸﾘｰﾝ", "ｵｰﾊﾞｰﾚｲ", "ｿﾌﾄﾗｲﾄ",
                                       "ﾊｰﾄﾞﾗｲﾄ", "覆焼き", "暗いところ", "明るいところ", "色相", "彩度",
                                       "色相と彩度", "輝度"};

int clampPercent(long v) { return v < 0 ? 0 : v > 100 ? 100 : int(v); }

} // namespace

void fillBlendList(CWnd* dialog, UINT comboId, int selected)
{
    HWND combo = ::GetDlgItem(dialog->m_hWnd, int(comboId));
    if (!combo)
        return;
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const char* t : kBlendTexts)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(selected), 0);
}

bool opacitySliderMoved(CWnd* dialog, UINT sliderId, UINT editId, const NMHDR* hdr, int32_t& opacity)
{
    UINT code = 0;
    int value = 0;
    if (!hdr || hdr->idFrom != sliderId || hdr->code == UINT(NM_CUSTOMDRAW) || !FilterSlider::read(hdr, code, value))
        return false;
    if (value != opacity) {
        opacity = value;
        char text[16];
        std::snprintf(text, sizeof text, "%d", int(opacity));
        ::SetDlgItemTextA(dialog->m_hWnd, int(editId), text);
    }
    return true;
}

void opacityTyped(CWnd* dialog, UINT editId, FilterSlider& slider, int32_t& opacity)
{
    char text[32] = {};
    ::GetDlgItemTextA(dialog->m_hWnd, int(editId), text, sizeof text);
    const int v = clampPercent(std::strtol(text, nullptr, 10));
    if (v == opacity)
        return;
    opacity = v;
    slider.setPos(v);
}

FW_MESSAGES(CEditPaintDlg)
{
    return {
        fw::control(EN_CHANGE, kOpacity, &CEditPaintDlg::OnOpacityChanged),
    };
}

void CEditPaintDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    if (!slider.bound())
        slider.bind(dx, kSlider);
}

bool CEditPaintDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    slider.setRange(0, 100);
    slider.setPos(state.opacity);
    slider.control.RedrawPart(SliderPartThumb0Mark);
    slider.control.RedrawPart(SliderPartThumb0);
    ::SetDlgItemInt(m_hWnd, kOpacity, UINT(state.opacity), FALSE);
    HWND colour = ::GetDlgItem(m_hWnd, kColor);
    ::SendMessageA(colour, CB_RESETCONTENT, 0, 0);
    ::SendMessageA(colour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("描画色"));
    ::SendMessageA(colour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("背景色"));
    ::SendMessageA(colour, CB_SETCURSEL, WPARAM(state.colorChoice), 0);
    fillBlendList(this, kBlend, state.blendIndex);
    ::CheckDlgButton(m_hWnd, kProtect, state.protect ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void CEditPaintDlg::OnOpacityChanged()
{
    if (slider.bound())
        opacityTyped(this, kOpacity, slider, state.opacity);
}

bool CEditPaintDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    if (opacitySliderMoved(this, kSlider, kOpacity, reinterpret_cast<const NMHDR*>(lp), state.opacity))
        return false;
    return CTarvDialog::OnNotify(wp, lp, result);
}

void CEditPaintDlg::OnOK()
{
    state.opacity = slider.pos();
    const int colour = int(::SendDlgItemMessageA(m_hWnd, kColor, CB_GETCURSEL, 0, 0));
    state.colorChoice = colour == 1 ? 1 : 0;
    const int blend = int(::SendDlgItemMessageA(m_hWnd, kBlend, CB_GETCURSEL, 0, 0));
    state.blendIndex = blend >= 0 && blend < 16 ? blend : 0;
    state.protect = ::IsDlgButtonChecked(m_hWnd, kProtect) != BST_UNCHECKED ? 1 : 0;
    CTarvDialog::OnOK();
}

bool CEditPaintDlg::SetStateData(const void* data, uint32_t length)
{
    return state.read(data, length) == StateRead::Ok;
}

uint32_t CEditPaintDlg::GetStateSize() { return uint32_t(EditPaintState::kSize); }

bool CEditPaintDlg::GetStateData(void* buffer, uint32_t length)
{
    if (!buffer || length != EditPaintState::kSize)
        return false;
    state.write(*static_cast<uint8_t(*)[EditPaintState::kSize]>(buffer));
    return true;
}
