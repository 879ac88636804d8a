/*
 * Keeps four linked edits, percent and pixels for width and height, in step while the user types.
 * An edit's change message reaches Typed(), which has the scaleedits rules work out the other
 * fields, and Apply() writes them back. Writing a field raises the same message again, so
 * `updating` blocks Typed() while the dialog itself fills the edits. The state's source size is
 * the reference for these sums until OnOK() replaces it with the new size.
 */
#include "app/shell/dialogs/CArrangeZoonDlg.h"

#include <cstdio>
#include <cstdlib>

#include "document/dialogs/ScaleDialogEdits.h"
#include "app/shell/TarvGlobals.h"
#include "framework/Controls.h"
#include "ui/palettes/TarvCmdPanel.h"

FW_MESSAGES(CArrangeZoonDlg)
{
    return {
        fw::on<WM_PAINT>(&CArrangeZoonDlg::OnPaint),
        fw::control(EN_CHANGE, kWidthPercent, &CArrangeZoonDlg::OnWidthPercent),
        fw::control(EN_CHANGE, kHeightPercent, &CArrangeZoonDlg::OnHeightPercent),
        fw::control(EN_CHANGE, kWidthPixels, &CArrangeZoonDlg::OnWidthPixels),
        fw::control(EN_CHANGE, kHeightPixels, &CArrangeZoonDlg::OnHeightPixels),
        fw::control(BN_CLICKED, kLink, &CArrangeZoonDlg::OnLink),
    };
}

void CArrangeZoonDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    // Each range check directly follows the exchange of its field, so a refusal concerns the field
    // just read.
    DDX_Text(dx, kWidthPercent, widthPercent);
    DDV_MinMaxFloat(dx, widthPercent, float(scaleedits::kMinPercent), float(scaleedits::kMaxPercent));
    DDX_Text(dx, kHeightPercent, heightPercent);
    DDV_MinMaxFloat(dx, heightPercent, float(scaleedits::kMinPercent), float(scaleedits::kMaxPercent));
    DDX_Text(dx, kWidthPixels, widthPixels);
    DDV_MinMaxInt(dx, widthPixels, scaleedits::kMinPixels, scaleedits::kMaxPixels);
    DDX_Text(dx, kHeightPixels, heightPixels);
    DDV_MinMaxInt(dx, heightPixels, scaleedits::kMinPixels, scaleedits::kMaxPixels);
}

bool CArrangeZoonDlg::OnInitDialog()
{
    // Starts at the unchanged size: 100 percent and the source's own pixels.
    widthPercent = heightPercent = 100.0f;
    widthPixels = state.sourceWidth;
    heightPixels = state.sourceHeight;
    // The base call fills the edits, and their change messages must not be taken for typing.
    updating = true;
    CTarvDialog::OnInitDialog();
    updating = false;
    ::SendDlgItemMessageA(m_hWnd, kWidthPercent, EM_LIMITTEXT, 6, 0);
    ::SendDlgItemMessageA(m_hWnd, kHeightPercent, EM_LIMITTEXT, 6, 0);
    ::SendDlgItemMessageA(m_hWnd, kWidthPixels, EM_LIMITTEXT, 4, 0);
    ::SendDlgItemMessageA(m_hWnd, kHeightPixels, EM_LIMITTEXT, 4, 0);
    const CTarvCmdPanel* panel = getCmdPanel();
    // In path mode only the percent fields accept input, though the pixel fields can still be
    // written by Apply().
    if (panel && panel->pathMode) {
        ::EnableWindow(::GetDlgItem(m_hWnd, kWidthPixels), FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, kHeightPixels), FALSE);
    }
    ::CheckDlgButton(m_hWnd, kLink, state.linkAspect ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void CArrangeZoonDlg::Apply(const scaleedits::Update& u)
{
    updating = true;
    // An unset entry leaves its field alone, so text the rules do not replace stays as typed.
    if (u.widthPercent)
        ::SetDlgItemTextA(m_hWnd, kWidthPercent, u.widthPercent->c_str());
    if (u.heightPercent)
        ::SetDlgItemTextA(m_hWnd, kHeightPercent, u.heightPercent->c_str());
    if (u.widthPixels)
        ::SetDlgItemTextA(m_hWnd, kWidthPixels, u.widthPixels->c_str());
    if (u.heightPixels)
        ::SetDlgItemTextA(m_hWnd, kHeightPixels, u.heightPixels->c_str());
    updating = false;
}

void CArrangeZoonDlg::Typed(bool width, bool percent)
{
    // Without this return, the text set by Apply() would come back here and start another round.
    if (updating)
        return;
    char text[32] = {};
    // Picks one of four edits: width with percent is kWidthPercent, height without it
    // kHeightPixels.
    const int id = percent ? (width ? kWidthPercent : kHeightPercent) : (width ? kWidthPixels : kHeightPixels);
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    // The raw text is passed on, not a number, so half-typed input is left to the rules to judge.
    const auto follow = percent ? scaleedits::percentTyped : scaleedits::pixelsTyped;
    Apply(follow(width ? scaleedits::Axis::Width : scaleedits::Axis::Height, text, state.sourceWidth,
                 state.sourceHeight, state.linkAspect != 0));
}

void CArrangeZoonDlg::OnLink()
{
    // Only the flag changes here; the fields follow it from the next edit on.
    state.linkAspect = ::IsDlgButtonChecked(m_hWnd, kLink) == BST_CHECKED ? 1 : 0;
}

void CArrangeZoonDlg::OnOK()
{
    // The new size goes first; the exchange then checks every field.
    const int w = int(::GetDlgItemInt(m_hWnd, kWidthPixels, nullptr, TRUE));
    const int h = int(::GetDlgItemInt(m_hWnd, kHeightPixels, nullptr, TRUE));
    // Clamped to 1..8000: an empty or unreadable field reads as 0 and gives 1, and 9000 gives
    // 8000.
    state.sourceWidth = w < 1 ? 1 : w > 8000 ? 8000 : w;
    state.sourceHeight = h < 1 ? 1 : h > 8000 ? 8000 : h;
    CTarvDialog::OnOK();
}

void CArrangeZoonDlg::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint enclose everything, so the window is validated even when the frame
    // control is missing.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    HWND frame = ::GetDlgItem(m_hWnd, kFrame);
    if (frame) {
        RECT r;
        ::GetWindowRect(frame, &r);
        // The frame's rectangle comes in screen coordinates, but the paint DC draws in client
        // ones.
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ::ScreenToClient(m_hWnd, &tl);
        ::ScreenToClient(m_hWnd, &br);
        RECT f{tl.x, tl.y, br.x, br.y};
        ::DrawEdge(dc, &f, EDGE_ETCHED, BF_RECT);
        HFONT dialogFont = HFONT(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
        LOGFONTA lf{};
        if (dialogFont)
            ::GetObjectA(dialogFont, sizeof lf, &lf);
        // A copy of the dialog's font at normal weight; if it cannot be made, the dialog's own
        // font is used.
        lf.lfWeight = FW_NORMAL;
        HFONT font = ::CreateFontIndirectA(&lf);
        HGDIOBJ old = ::SelectObject(dc, font ? font : dialogFont);
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        TEXTMETRICA tm{};
        ::GetTextMetricsA(dc, &tm);
        const int lineHeight = tm.tmHeight > 0 ? tm.tmHeight : 12;
        const int half = (f.bottom - f.top) / 2;
        // Centres one line in each half of the frame: for top 20, bottom 80 and a 12-pixel line,
        // half is 30, y1 is 20 + 9 = 29 and y2 is 20 + 30 + 9 = 59.
        const int y1 = f.top + (half - lineHeight) / 2;
        const int y2 = f.top + half + (half - lineHeight) / 2;
        const int left = f.left + lineHeight;
        const int middle = (f.left + f.right) / 2;
        char text[48];
        ::TextOutA(dc, left, y1, "選択範囲", 8);
        int n = std::snprintf(text, sizeof text, "横：%d", int(state.sourceWidth));
        ::TextOutA(dc, middle, y1, text, n);
        ::TextOutA(dc, left, y2, "(Pixel)", 7);
        n = std::snprintf(text, sizeof text, "縦：%d", int(state.sourceHeight));
        ::TextOutA(dc, middle, y2, text, n);
        ::SelectObject(dc, old);
        // Deleted only after the old font is selected back, as a font still selected into a DC
        // must not be deleted. The dialog's font is not ours to delete.
        if (font)
            ::DeleteObject(font);
    }
    ::EndPaint(m_hWnd, &ps);
}
