/*
 * Draws one picture, picked by imageIndex, from a vertical strip bitmap inside a sunken frame of
 * fixed size.
 */
#include "ui/controls/CRopButton.h"

#include "framework/Globals.h"

void CRopButton::SetImageIndex(int index)
{
    imageIndex = index;
    // Before the window exists the index is only stored; the first draw picks it up.
    if (m_hWnd)
        Invalidate(true);
}

void CRopButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    HDC dc = dis->hDC;
    const RECT r{0, 0, 79, 14};
    ::FillRect(dc, &r, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    CDC::FromHandle(dc)->Draw3dRect(r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // Sixteen pictures: an index outside them shows none.
    if (imageIndex < 0 || imageIndex > 15)
        return;
    HBITMAP strip = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kStripBitmap));
    if (!strip)
        return;
    HDC mem = ::CreateCompatibleDC(dc);
    if (mem) {
        // Each picture is 9 rows high: index 3 copies rows 27 to 35.
        HGDIOBJ old = ::SelectObject(mem, strip);
        ::BitBlt(dc, 3, 2, 57, 9, mem, 0, imageIndex * 9, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    ::DeleteObject(strip);
}
