/*
 * Draws the entries of an owner-drawn font list, with a mark left of each name, and fits the row
 * heights to the list's font. The mark images are loaded on the first draw and then reused.
 */
#include "ui/palettes/text/CFontComboBox.h"

#include "framework/Gdi.h"

void CFontComboBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (!dis)
        return;
    CString text;
    const int count = GetCount();
    // The item number is -1 when the field is drawn with nothing selected; the text then stays
    // empty, but the background and mark are still drawn.
    if (int(dis->itemID) >= 0 && int(dis->itemID) < count)
        GetLBText(int(dis->itemID), text);
    HDC dc = dis->hDC;
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &dis->rcItem, brush);
    DeleteObject(brush);
    if (!marks_.m_hImageList)
        marks_.Create(kMarkBitmap, 12, 0, RGB(255, 0, 255));
    const RECT& r = dis->rcItem;
    const int centre = (r.top + r.bottom) / 2;
    if (marks_.m_hImageList)
        ImageList_Draw(marks_, 0, dc, r.left + 4, centre - 6, ILD_TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, fore);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    TextOutA(dc, r.left + 20, centre - size.cy / 2, text, text.GetLength());
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void CFontComboBox::FitItemHeights()
{
    HFONT font = GetFont();
    LOGFONTA lf{};
    if (!font || !GetObjectA(font, sizeof lf, &lf) || lf.lfHeight == 0)
        return;
    // A negative lfHeight gives the character height, so the sign is dropped: -12 makes rows of
    // 14. Index -1 sets the selection field.
    const UINT h = UINT((lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight) + 2);
    SetItemHeight(-1, h);
    SetItemHeight(0, h);
}
