/*
 * Paints the parts that rows of the book lists have in common, using GDI directly. PaintRows walks
 * the visible rows and calls back for each one; the callback can draw the frame first and then lay
 * bitmaps and a thumbnail over it. Objects selected into a device context are put back before they
 * are deleted, and that order must be kept.
 */
#include "ui/books/box/BookRowPaint.h"

#include <cstring>
#include <vector>

#include "engine/host/CacheIcon.h"
#include "framework/Globals.h"
#include "ui/controls/PaletteDialog.h"

namespace tv::books {

void DrawResourceBitmap(CDC* dc, UINT id, int x, int y, int w, int h)
{
    HBITMAP bmp = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (!bmp)
        return;
    HDC mem = ::CreateCompatibleDC(dc->m_hDC);
    if (mem) {
        // A bitmap still selected into a context cannot be deleted, so the old one is put back
        // first.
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

void DrawBookRowFrame(CDC* dc, int top, int width, int rowHeight, int eyeWidth, bool selected, const char* text)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Rectangle fills with the selected brush and outlines with the selected pen, so the cells
    // below come out in button face with a black border.
    HBRUSH faceBrush = ::CreateSolidBrush(face);
    HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, faceBrush);
    HGDIOBJ oldPen = dc->SelectStockObject(BLACK_PEN);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = CPaletteDialog::PaletteFont())
        oldFont = dc->SelectObject(font);

    HPEN grey = ::CreatePen(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
    HGDIOBJ p = ::SelectObject(dc->m_hDC, grey);
    // This line lies one pixel past the row's own height, on the first pixel line of the next row;
    // PaintRows allows for it when it clears the space below.
    dc->MoveTo(0, top + rowHeight);
    dc->LineTo(width, top + rowHeight);
    ::SelectObject(dc->m_hDC, p);
    ::DeleteObject(grey);

    COLORREF back = RGB(255, 255, 255);
    if (selected) {
        // Rectangle leaves out its right and bottom edges, so the border's last line is at top +
        // 37.
        dc->Rectangle(0, top, width - 1, top + 38);
        dc->Rectangle(0, top, eyeWidth, top + 38);
        DrawFrame3d(dc, 22, top + 1, width - 24, 36, true);
        back = face;
    } else {
        // The first row's top line lies below no other row: cleared here, or
        // the frame of an earlier selection stays on it.
        const int fillTop = top == 0 ? 0 : top + 1;
        // Both cases end at top + 36: for top 0 the fill is 37 high and covers 0 to 36, for top 40
        // it is 36 high and covers 41 to 76.
        dc->FillSolidRect(22, fillTop, width - 23, top + 37 - fillTop, RGB(255, 255, 255));
        dc->Rectangle(0, top, eyeWidth, top + 38);
    }
    DrawFrame3d(dc, 1, top + 1, 20, 36, true);
    if (text) {
        // The text paints its own background, so that colour has to match the body just drawn:
        // button face if selected, white if not.
        dc->SetBkColor(back);
        dc->SetBkMode(OPAQUE);
        dc->TextOut(60, top + 13, text, int(std::strlen(text)));
    }
    if (oldFont)
        dc->SelectObject(oldFont);
    ::SelectObject(dc->m_hDC, oldPen);
    ::SelectObject(dc->m_hDC, oldBrush);
    ::DeleteObject(faceBrush);
}

std::string WindowText(const CWnd& w)
{
    if (!w.m_hWnd)
        return {};
    const int n = ::GetWindowTextLengthA(w.m_hWnd);
    // The length leaves out the terminator, hence one extra byte. For a five-letter text the
    // buffer holds 6, and the resize to the copied count cuts it back to 5.
    std::string s(size_t(n > 0 ? n : 0) + 1, '\0');
    const int got = ::GetWindowTextA(w.m_hWnd, s.data(), n + 1);
    s.resize(size_t(got > 0 ? got : 0));
    return s;
}

void DrawPlanes(CDC* dc, int x, int y, int w, int h, const uint8_t* red, const uint8_t* green, const uint8_t* blue)
{
    // A bottom-up 24-bit DIB, rows padded to four bytes.
    const int stride = (w * 3 + 3) & ~3;
    // For w = 34 a row has 102 bytes of colour and is padded to 104; the vector starts zeroed, so
    // the padding is 0.
    std::vector<uint8_t> dib(size_t(stride) * size_t(h));
    for (int row = 0; row < h; ++row) {
        // The top row goes to the end of the buffer: with h = 34 and a stride of 104, row 0 starts
        // at byte 3432.
        uint8_t* d = dib.data() + size_t(h - 1 - row) * size_t(stride);
        for (int col = 0; col < w; ++col) {
            const size_t i = size_t(row) * size_t(w) + size_t(col);
            // A 24-bit DIB stores each pixel as blue, green, red.
            d[col * 3 + 0] = blue[i];
            d[col * 3 + 1] = green[i];
            d[col * 3 + 2] = red[i];
        }
    }
    BITMAPINFO bi{};
    // The positive height is what marks the rows as bottom-up; a negative one would turn the
    // picture over.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    ::SetDIBitsToDevice(dc->m_hDC, x, y, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), dib.data(), &bi, DIB_RGB_COLORS);
}

void DrawIcon(CDC* dc, QV::FBitmap::CacheIcon* icon, int x, int y, int maxSide)
{
    if (!icon)
        return;
    int w = 0, h = 0;
    const uint8_t* planes = icon->image(w, h, 0);
    if (!planes || w <= 0 || h <= 0 || w > maxSide || h > maxSide)
        return;
    // The three planes follow one another as red, green, blue. At 34 x 34, green starts at byte
    // 1156 and blue at 2312.
    const size_t plane = size_t(w) * size_t(h);
    DrawPlanes(dc, x, y, w, h, planes, planes + plane, planes + 2 * plane);
}

void PaintRows(CDC* dc, const CRect& client, int first, int count, int rowHeight,
               const std::function<void(int index, int top)>& drawRow)
{
    int bottom = 0;
    for (int i = first; i < count; ++i) {
        const int top = (i - first) * rowHeight;
        // A row that starts inside the area is drawn even if its lower part is cut off.
        if (top >= client.bottom)
            break;
        drawRow(i, top);
        // The extra pixel spares the grey line under the last row. Two rows of 40 in an area 100
        // high leave bottom at 81, so 81 to 99 turn white. With no rows it stays 0 and the whole
        // area is cleared.
        bottom = top + rowHeight + 1;
    }
    if (bottom < client.bottom)
        dc->FillSolidRect(CRect(0, bottom, client.right, client.bottom), RGB(255, 255, 255));
}

void PaintListRows(CWnd& list, int first, int count, int rowHeight,
                   const std::function<void(CDC* dc, int index, int top)>& drawRow)
{
    CPaintDC dc(&list);
    CRect client;
    list.GetClientRect(&client);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = CPaletteDialog::PaletteFont())
        oldFont = dc.SelectObject(font);
    PaintRows(&dc, client, first, count, rowHeight, [&](int index, int top) { drawRow(&dc, index, top); });
    // The font is put back before the paint context ends with this scope.
    if (oldFont)
        dc.SelectObject(oldFont);
}

}   // namespace tv::books
