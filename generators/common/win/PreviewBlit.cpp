/*
 * Moves preview pixels into screen-compatible bitmaps and paints them inside dialog controls. draw
 * has Preview3D build a 24-bit block image, which setImage copies into the bitmap; paint and
 * paintDocumentFrame then both place their output through inner, so picture and frame line up.
 * Bitmaps and memory DCs handed out belong to the caller.
 */
#include "generators/common/win/PreviewBlit.h"

#include "generators/common/Preview3D.h"

namespace generators {

HBITMAP PreviewBlit::screenBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    return bmp;
}

HDC PreviewBlit::screenMemoryDc()
{
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    return mem;
}

HBITMAP PreviewBlit::create(int width, int height)
{
    HBITMAP bmp = screenBitmap(width, height);
    if (!bmp)
        return nullptr;
    std::vector<uint8_t> black;
    // A null output of size 0 x 0 has no blocks to draw, which leaves the image black.
    draw(bmp, width, height, nullptr, 0, 0, 1, black);
    return bmp;
}

void PreviewBlit::draw(HBITMAP bitmap, int width, int height, const uint8_t* rgba, int outWidth, int outHeight,
                       int step, std::vector<uint8_t>& image)
{
    if (!bitmap)
        return;
    QV::Preview3D::blockImage(rgba, outWidth, outHeight, step, width, height, image);
    setImage(bitmap, width, height, image);
}

void PreviewBlit::setImage(HBITMAP bitmap, int width, int height, const std::vector<uint8_t>& image)
{
    // SetDIBits reads height full rows from a bare pointer, so a buffer shorter than that is
    // rejected before the call.
    if (!bitmap || width <= 0 || height <= 0 ||
        image.size() < static_cast<size_t>(QV::Preview3D::rowBytes(width)) * static_cast<size_t>(height))
        return;
    const BITMAPINFO bi = imageInfo(width, height);
    HDC screen = ::GetDC(nullptr);
    ::SetDIBits(screen, bitmap, 0, UINT(height), image.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
}

BITMAPINFO PreviewBlit::imageInfo(int width, int height)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    // A positive height marks the rows as bottom-up.
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

RECT PreviewBlit::inner(HWND dialog, int controlId)
{
    RECT r{};
    // A missing control yields an empty rectangle, and paint then copies nothing.
    HWND c = ::GetDlgItem(dialog, controlId);
    if (!c)
        return r;
    ::GetWindowRect(c, &r);
    ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    // A control spanning 10 to 115 becomes 12 to 112, which is 100 pixels wide, or its 105 less 5.
    r.left += 2;
    r.top += 2;
    r.right -= 3;
    r.bottom -= 3;
    return r;
}

void PreviewBlit::paint(HDC dc, HWND dialog, int controlId, HBITMAP bitmap)
{
    if (!bitmap)
        return;
    const RECT r = inner(dialog, controlId);
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

void PreviewBlit::paintDocumentFrame(HDC dc, HWND dialog, int controlId, int docWidth, int docHeight)
{
    const RECT r = inner(dialog, controlId);
    const QV::Rect f = QV::Preview3D::documentFrame(docWidth, docHeight, r.right - r.left, r.bottom - r.top);
    if (!f.isSet())
        return;
    // PS_DOT gives dots only at a width of 1. The null brush leaves the picture inside the frame
    // visible, and the transparent background mode does the same for the gaps between dots.
    HPEN pen = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    const int bk = ::SetBkMode(dc, TRANSPARENT);
    ::Rectangle(dc, r.left + f.left, r.top + f.top, r.left + f.right + 1, r.top + f.bottom + 1);
    ::SetBkMode(dc, bk);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

} // namespace generators
