/*
 * Passes a palette dialog's button releases and tool tip requests to the shared palette helpers
 * and gives the dialog one shared font as it initialises. SetPaletteFont only stores the handle,
 * so it affects just those dialogs whose OnInitDialog runs afterwards.
 */
#include "ui/controls/PaletteDialog.h"

#include "ui/controls/PaletteHandlers.h"

namespace {
HFONT g_paletteFont = nullptr;

BOOL CALLBACK setFontOnChild(HWND child, LPARAM font)
{
    ::SendMessageA(child, WM_SETFONT, WPARAM(font), FALSE);
    return TRUE;
}
} // namespace

FW_MESSAGES(CPaletteDialog)
{
    return {
        fw::on<WM_LBUTTONUP>(&CPaletteDialog::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&CPaletteDialog::OnRButtonUp),
        fw::tooltip(&CPaletteDialog::OnToolTipText),
    };
}

void CPaletteDialog::SetPaletteFont(HFONT font)
{
    g_paletteFont = font;
}

HFONT CPaletteDialog::PaletteFont()
{
    return g_paletteFont;
}

bool CPaletteDialog::Create(CWnd* parent)
{
    return CDialog::Create(m_templateId, parent);
}

bool CPaletteDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (g_paletteFont) {
        SetFont(g_paletteFont, false);
        ::EnumChildWindows(m_hWnd, setFontOnChild, LPARAM(g_paletteFont));
    }
    EnableToolTips(true);
    return true;
}

void CPaletteDialog::OnLButtonUp(UINT, CPoint)
{
    // The default handling runs first, so that PaletteOnLButtonUp tests where the focus is once
    // the release has been dealt with.
    Default();
    PaletteOnLButtonUp(this);
}

void CPaletteDialog::OnRButtonUp(UINT, CPoint)
{
    Default();
    PaletteOnRButtonUp(this);
}

bool CPaletteDialog::OnToolTipText(NMHDR* nm, LRESULT* result)
{
    return showStringTableTip(nm, result);
}
