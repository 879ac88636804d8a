/*
 * Keeps a percentage in step between an edit field and a slider, and fills the list of blend
 * modes. A slider movement writes the field and typing moves the slider. Both directions compare
 * with the shared opacity first, which stops one update from echoing back as another.
 */
#include "app/shell/dialogs/OpacityBlendDlg.h"

#include <cstdio>
#include <cstdlib>

#include "framework/Controls.h"

namespace {

constexpr const char* kBlendTexts[] = {"通常", "乗算", "反転乗算", "加算", "減算", "ｽｸﾘｰﾝ", "ｵｰﾊﾞｰﾚｲ", "ｿﾌﾄﾗｲﾄ",
                                       "ﾊｰﾄﾞﾗｲﾄ", "覆焼き", "暗いところ", "明るいところ", "色相", "彩度",
                                       "色相と彩度", "輝度"};

// Limits before narrowing to int, so 150 gives 100 and -5 gives 0.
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
        // Stored before the text is set: the edit's change notification can then reach
        // opacityTyped, which finds an equal value and stops.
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
    // strtol gives 0 for empty or non-numeric text, so clearing the field means opacity 0.
    const int v = clampPercent(std::strtol(text, nullptr, 10));
    if (v == opacity)
        return;
    opacity = v;
    slider.setPos(v);
}
