/*
 * Paints the items of an owner-drawn combo box. DrawItem fetches the item's raw text from the
 * control, has decodeComboItem split it into level, kind and visible part, then paints background,
 * picture and text in that order. The same routine serves the drop-down list and the closed box's
 * edit field, with different offsets.
 */
#include "ui/controls/CCustomComboBox.h"

#include <vector>

#include "framework/Globals.h"
#include "ui/controls/ComboItemText.h"

void CCustomComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    mis->itemHeight = kItemHeight;
}

void CCustomComboBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // An empty combo box asks for item -1; there is nothing to draw.
    if (int(dis->itemID) < 0)
        return;
    const int length = int(::SendMessageA(dis->hwndItem, CB_GETLBTEXTLEN, dis->itemID, 0));
    // CB_ERR is negative, and as a size it would become a huge allocation.
    if (length < 0)
        return;
    std::vector<char> text(size_t(length) + 1, '\0');
    ::SendMessageA(dis->hwndItem, CB_GETLBTEXT, dis->itemID, reinterpret_cast<LPARAM>(text.data()));
    const ComboItemText item = decodeComboItem(text.data(), size_t(length));
    const UINT bitmapId = item.kind == 0 ? kGroupBitmap : item.kind == 1 ? kRgbBitmap : kOtherBitmap;
    HDC dc = dis->hDC;
    const RECT& r = dis->rcItem;
    const int h = r.bottom - r.top + 1;
    const COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    const COLORREF oldBk = ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const bool marked = (dis->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    auto fill = [dc](int x, int y, int w, int hh, int colour) {
        const RECT f{x, y, x + w, y + hh};
        ::FillRect(dc, &f, ::GetSysColorBrush(colour));
    };
    int bitmapX, bitmapY, textX;
    // The edit field ignores the level, so a nested item stands at the left edge there.
    if (dis->itemState & ODS_COMBOBOXEDIT) {
        bitmapX = r.left;
        bitmapY = r.top - 1;
        textX = r.left + 17;
        if (marked) {
            fill(r.left, r.top, 18, h, COLOR_WINDOW);
            fill(r.left + 17, r.top, r.right - r.left + 1, h, COLOR_HIGHLIGHT);
            ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOW));
        }
    } else {
        // Level 2 puts the picture 32 pixels in and the text at 49.
        const int indent = 16 * item.level;
        bitmapX = r.left + indent;
        bitmapY = r.top + 1;
        textX = r.left + indent + 17;
        if (marked) {
            // The window colour goes behind the picture and the highlight behind the text. They
            // overlap by one pixel, so the order of the fills decides its colour.
            fill(r.left, r.top, indent + 18, h, COLOR_WINDOW);
            fill(r.left + indent + 17, r.top, r.right - r.left + 1, h, COLOR_HIGHLIGHT);
            ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOW));
        } else {
            fill(r.left, r.top, r.right - r.left + 1, h, COLOR_WINDOW);
        }
    }
    if (HBITMAP bmp = HBITMAP(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, 0))) {
        if (HDC mem = ::CreateCompatibleDC(dc)) {
            // The old bitmap is selected back before clean-up, since a bitmap still selected into
            // a DC cannot be deleted.
            HGDIOBJ old = ::SelectObject(mem, bmp);
            ::BitBlt(dc, bitmapX, bitmapY, 16, 16, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
        }
        ::DeleteObject(bmp);
    }
    ::TextOutA(dc, textX, r.top + 2, text.data() + item.textOffset, int(item.textLength));
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBk);
    ::SetBkMode(dc, oldMode);
}
