#include "ui/books/box/BookRowPaint.h"

#include "framework/Globals.h"

namespace tv::books {

void DrawResourceBitmap(CDC* dc, UINT id, int x, int y, int w, int h)
{
    HBITMAP bmp = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (!bmp)
        return;
    HDC mem = ::CreateCompatibleDC(dc->m_hDC);
    if (mem) {
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::BitBlt(dc->m_hDC, x, y, w, h, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    ::DeleteObject(bmp);
}

void DrawFrame3d(CDC* dc, int x, int y, int w, int h, bool raised)
{
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
    dc->Draw3dRect(CRect(x, y, x + w, y + h), raised ? light : dark, raised ? dark : light);
}

std::string WindowText(const CWnd& w)
{
    if (!w.m_hWnd)
        return {};
    const int n = ::GetWindowTextLengthA(w.m_hWnd);
    std::string s(size_t(n > 0 ? n : 0) + 1, '\0');
    const int got = ::GetWindowTextA(w.m_hWnd, s.data(), n + 1);
    s.resize(size_t(got > 0 ? got : 0));
    return s;
}

void PaintRows(CDC* dc, const CRect& client, int first, int count, int rowHeight,
               const std::function<void(int index, int top)>& drawRow)
{
    int bottom = 0;
    for (int i = first; i < count; ++i) {
        const int top = (i - first) * rowHeight;
        if (top >= client.bottom)
            break;
        drawRow(i, top);
        bottom = top + rowHeight + 1;
    }
    if (bottom < client.bottom)
        dc->FillSolidRect(CRect(0, bottom, client.right, client.bottom), RGB(255, 255, 255));
}

}   // namespace tv::books
