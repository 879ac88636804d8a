// The selection list's rows: the eye, the entry's picture and its name
// (the selected row shows the name box instead).
#include <cstring>
#include <vector>

#include "engine/host/CacheIcon.h"
#include "framework/Globals.h"
#include "ui/books/box/BookRowPaint.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/books/selections/CEleSelectView.h"
#include "ui/controls/PaletteDialog.h"

namespace rows = tv::books::layers;

BOOL CEleSelectView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CEleSelectView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    tv::books::PaintRows(&dc, client, firstRow, Count(), rows::kRowHeight, [&](int i, int top) { DrawRow(&dc, i, top); });
}

void CEleSelectView::DrawRow(CDC* dc, int index, int top)
{
    QV::FBitmap* e = EntryAt(index);
    if (!e)
        return;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width() - 1;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    HBRUSH faceBrush = ::CreateSolidBrush(face);
    HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, faceBrush);
    HGDIOBJ oldPen = dc->SelectStockObject(BLACK_PEN);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = CPaletteDialog::PaletteFont())
        oldFont = dc->SelectObject(font);

    HPEN grey = ::CreatePen(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
    HGDIOBJ p = ::SelectObject(dc->m_hDC, grey);
    dc->MoveTo(0, top + rows::kRowHeight);
    dc->LineTo(width, top + rows::kRowHeight);
    ::SelectObject(dc->m_hDC, p);
    ::DeleteObject(grey);

    if (index == selected) {
        dc->Rectangle(0, top, width - 1, top + 38);
        dc->Rectangle(0, top, kEyeWidth, top + 38);
        tv::books::DrawFrame3d(dc, 22, top + 1, width - 24, 36, true);
    } else {
        const int fillTop = top == 0 ? 0 : top + 1;
        dc->FillSolidRect(22, fillTop, width - 23, top + 37 - fillTop, RGB(255, 255, 255));
        dc->Rectangle(0, top, kEyeWidth, top + 38);
        if (const char* name = e->name.text()) {
            dc->SetBkColor(RGB(255, 255, 255));
            dc->SetBkMode(OPAQUE);
            dc->TextOut(60, top + 13, name, int(std::strlen(name)));
        }
    }
    tv::books::DrawFrame3d(dc, 1, top + 1, 20, 36, true);
    if (oldFont)
        dc->SelectObject(oldFont);
    ::SelectObject(dc->m_hDC, oldPen);
    ::SelectObject(dc->m_hDC, oldBrush);
    ::DeleteObject(faceBrush);

    tv::books::DrawFrame3d(dc, 4, top + 4, 14, 30, false);
    const UINT eye = e->visible ? tv::books::kShownEyeBitmap : tv::books::kHiddenEyeBitmap;
    tv::books::DrawResourceBitmap(dc, eye, 5, top + 12, 12, 12);
    RECT r{23, top + 2, 23 + 34, top + 2 + 34};
    ::FrameRect(dc->m_hDC, &r, HBRUSH(::GetStockObject(BLACK_BRUSH)));
    DrawThumbnail(dc, index, top);
}

void CEleSelectView::DrawThumbnail(CDC* dc, int index, int top)
{
    QV::FBitmap::CacheIcon* icon = IconFor(EntryAt(index));
    if (!icon)
        return;
    int w = 0, h = 0;
    const uint8_t* planes = icon->image(w, h, 0);
    if (!planes || w <= 0 || h <= 0 || w > kIconSide || h > kIconSide)
        return;
    const int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> dib(size_t(stride) * size_t(h));
    const size_t plane = size_t(w) * size_t(h);
    for (int row = 0; row < h; ++row) {
        uint8_t* d = dib.data() + size_t(h - 1 - row) * size_t(stride);
        for (int col = 0; col < w; ++col) {
            const size_t i = size_t(row) * size_t(w) + size_t(col);
            d[col * 3 + 0] = planes[2 * plane + i];
            d[col * 3 + 1] = planes[plane + i];
            d[col * 3 + 2] = planes[i];
        }
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc->m_hDC, 24, top + 3, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), dib.data(), &bi,
                        DIB_RGB_COLORS);
}

void CEleSelectView::RedrawRow(int index)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int top = (index - firstRow) * rows::kRowHeight;
    CRect band(0, top - 1, client.right, top + 38);
    InvalidateRect(&band, false);
}

void CEleSelectView::RedrawEye(int index)
{
    if (!m_hWnd)
        return;
    const int top = (index - firstRow) * rows::kRowHeight;
    CRect cell(0, top, kEyeWidth, top + 37);
    InvalidateRect(&cell, false);
}
