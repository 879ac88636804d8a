/*
 * Draws the rows of a colour-range list itself and keeps its selection off the separators. The
 * constructor loads one icon per row that names one, and Fill must run once the control is
 * attached, because it adds the rows and sets their height. After that the parent's messages come
 * back through OnChildNotify, which draws, measures or corrects the selection. lastSelection
 * carries the last accepted row from one change to the next.
 */
#include "app/shell/dialogs/FCATSColorComboBox.h"

#include <cstring>

#include "framework/App.h"

FCATSColorComboBox::FCATSColorComboBox()
{
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    for (int i = 0; i < colorrange::kRowCount; ++i) {
        const int id = colorrange::row(i).iconId;
        if (id)
            bitmaps[i] = HBITMAP(::LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }
}

FCATSColorComboBox::~FCATSColorComboBox()
{
    // LoadImageA without LR_SHARED leaves each bitmap to its loader, so it is deleted here. A null
    // entry is a row with no icon or one whose load failed.
    for (HBITMAP& b : bitmaps)
        if (b) {
            ::DeleteObject(b);
            b = nullptr;
        }
}

void FCATSColorComboBox::Fill(int selected)
{
    ResetContent();
    for (int i = 0; i < colorrange::kRowCount; ++i)
        AddString("");
    // Measuring at creation reaches the dialog before this control is
    // attached: the height is set here.
    SetItemHeight(0, kItemHeight);
    SetItemHeight(-1, kItemHeight);
    // An index outside the list, or one on a separator, falls back to row 0, so lastSelection
    // starts on a row that can be chosen.
    lastSelection = selected >= 0 && selected < colorrange::kRowCount && !colorrange::isSeparator(selected) ? selected : 0;
    SetCurSel(lastSelection);
}

bool FCATSColorComboBox::OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    if (msg == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
        if (result)
            *result = TRUE;
        return true;
    }
    if (msg == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lp));
        if (result)
            *result = TRUE;
        return true;
    }
    if (msg == WM_COMMAND && HIWORD(wp) == CBN_SELCHANGE) {
        // The control has already moved, so GetCurSel gives the new row while lastSelection still
        // holds the old one; settleSelection needs both to tell the direction. Setting the result
        // with SetCurSel raises no further CBN_SELCHANGE.
        lastSelection = colorrange::settleSelection(GetCurSel(), lastSelection);
        SetCurSel(lastSelection);
        return false;   // the dialog sees the change too
    }
    return CComboBox::OnChildNotify(msg, wp, lp, result);
}

void FCATSColorComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (mis)
        mis->itemHeight = kItemHeight;
}

void FCATSColorComboBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (!dis || !dis->hDC)
        return;
    HDC dc = dis->hDC;
    const RECT r = dis->rcItem;
    const int index = int(dis->itemID);
    const bool separator = colorrange::isSeparator(index);
    const bool selected = (dis->itemState & ODS_SELECTED) && !separator;
    const COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    HBRUSH brush = ::CreateSolidBrush(back);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    // The background is filled before this test, so an item without a row, such as -1 for an empty
    // list, still gets painted.
    if (index < 0 || index >= colorrange::kRowCount)
        return;
    const int middle = (r.top + r.bottom) / 2;
    if (separator) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HGDIOBJ old = ::SelectObject(dc, pen);
        ::MoveToEx(dc, r.left, middle, nullptr);
        ::LineTo(dc, r.right, middle);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
        return;
    }
    if (HBITMAP icon = bitmaps[index]) {
        // Pure blue is the icon's background: the row's colour shows there.
        HDC mem = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(mem, icon);
        // Half of the 14-pixel icon height centres it: a row from 16 to 32 has its middle at 24
        // and the icon starts at 17.
        const int left = r.left + 6, top = middle - 7;
        for (int y = 0; y < kIconHeight; ++y)
            for (int x = 0; x < kIconWidth; ++x) {
                const COLORREF c = ::GetPixel(mem, x, y);
                ::SetPixelV(dc, left + x, top + y, c == RGB(0, 0, 255) ? back : c);
            }
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    const char* text = colorrange::row(index).text;
    TEXTMETRICA tm{};
    const int height = ::GetTextMetricsA(dc, &tm) ? tm.tmAscent + tm.tmDescent : 16;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::TextOutA(dc, r.left + 33, middle - height / 2, text, int(std::strlen(text)));
    if (selected)
        ::DrawFocusRect(dc, &r);
}
