// The selection list's rows: the eye, the entry's picture and its name
// (the selected row shows the name box instead).
#include <vector>

#include "engine/host/CacheIcon.h"
#include "framework/Globals.h"
#include "ui/books/box/BookRowPaint.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/books/selections/CEleSelectView.h"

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
    // The selected row shows the name box instead of its name.
    tv::books::DrawBookRowFrame(dc, top, client.Width() - 1, rows::kRowHeight, kEyeWidth, index == selected,
                                index == selected ? nullptr : e->name.text());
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
