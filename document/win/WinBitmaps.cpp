/*
 * Makes GDI bitmaps by two routes: drawing through a memory device context, or writing pixel bytes
 * straight into a section, as the brush preview does. The thumbnail first has the node drawn into
 * a section at full size, then copies or shrinks that onto a white WinCanvas. A canvas owns its
 * handles until take() hands the bitmap over, so an early return frees them. A bitmap is always
 * selected out of its context before it is given to the caller.
 */
#include "document/win/WinBitmaps.h"

#include "document/TreeOps.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/host/WDC.h"
#include "engine/tiles/PixBlkRGB.h"
#include "framework/Gdi.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

HBITMAP winSection(int width, int height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height means bottom-up rows: the first row in memory is the lowest one on screen.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// A screen-compatible bitmap, white, selected into a new memory context.
struct WinCanvas {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    explicit WinCanvas(int size)
    {
        // Made from the screen context, because a new memory context holds a monochrome bitmap and
        // would yield another monochrome one.
        bitmap = ::CreateCompatibleBitmap(screen, size, size);
        if (dc && bitmap) {
            old = ::SelectObject(dc, bitmap);
            RECT all{0, 0, size, size};
            ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        }
    }
    bool ok() const { return dc && bitmap; }
    HBITMAP take()
    {
        HBITMAP b = bitmap;
        // The destructor deletes whatever bitmap is still held, so ownership passes by clearing
        // the member.
        bitmap = nullptr;
        return b;
    }
    ~WinCanvas()
    {
        // The bitmap has to leave the context before it can be deleted, hence this order. After
        // take() or a restored selection the matching step is skipped.
        if (old)
            ::SelectObject(dc, old);
        if (dc)
            ::DeleteDC(dc);
        if (bitmap)
            ::DeleteObject(bitmap);
        ::ReleaseDC(nullptr, screen);
    }
};

} // namespace

HBITMAP createDibSectionFromBitmap(QV::FBitmap* node, int mode)
{
    if (!node || node->width < 1 || node->height < 1)
        return nullptr;
    // A node 90 pixels wide gets a section of 92. At 3 bytes a pixel such rows are multiples of 4
    // bytes, so they need no padding.
    const int width = (node->width + 3) / 4 * 4;
    void* bits = nullptr;
    HBITMAP section = winSection(width, node->height, &bits);
    if (!section)
        return nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc) {
        ::DeleteObject(section);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(dc, section);
    {
        CDC frame;
        frame.Attach(dc);
        QV::WDC surface(&frame);
        QV::PixBlkRGB white;
        white.setFill(0xFFFF);
        surface.drawBitmap(QV::Point(0, 0), node, white, node->width, node->height, mode ? 1 : 0, 0, 0);
        // Gives the handle back before frame ends, since dc is still needed below and is deleted
        // there by hand.
        frame.Detach();
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return section;
}

HBITMAP createThumbnailBitmap(QV::FBitmap* node, int size)
{
    if (!node || size < 1)
        return nullptr;
    WinCanvas canvas(size);
    if (!canvas.ok())
        return nullptr;
    HBITMAP picture = createDibSectionFromBitmap(node, 0);
    if (!picture)
        return nullptr;
    HDC source = ::CreateCompatibleDC(canvas.screen);
    HGDIOBJ old = ::SelectObject(source, picture);
    // The node's own width, not the section's rounded one, so the extra columns on the right never
    // reach the thumbnail.
    const int w = node->width, h = node->height;
    if (w <= size && h <= size) {
        ::BitBlt(canvas.dc, (size - w) / 2, (size - h) / 2, w, h, source, 0, 0, SRCCOPY);
    } else {
        int dw = size, dh = size;
        if (w / size < h / size)
            dw = static_cast<int>(static_cast<int64_t>(w) * size / h);
        else
            dh = static_cast<int>(static_cast<int64_t>(h) * size / w);
        // A very flat or narrow picture could round down to nothing: 2000 x 3 at size 64 gives a
        // height of 192 / 2000 = 0, drawn as one row.
        dw = dw < 1 ? 1 : dw;
        dh = dh < 1 ? 1 : dh;
        ::SetStretchBltMode(canvas.dc, COLORONCOLOR);
        ::StretchBlt(canvas.dc, (size - dw) / 2, (size - dh) / 2, dw, dh, source, 0, 0, w, h, SRCCOPY);
    }
    ::SelectObject(source, old);
    ::DeleteDC(source);
    ::DeleteObject(picture);
    ::SelectObject(canvas.dc, canvas.old);
    // Tells the destructor that the first bitmap is already back in the context.
    canvas.old = nullptr;
    return canvas.take();
}

HBITMAP createPenWidthPreviewBitmap(float width, int size)
{
    if (size < 1)
        return nullptr;
    WinCanvas canvas(size);
    if (!canvas.ok())
        return nullptr;
    // Fractions are dropped: width 5.8 at size 32 gives a 5-pixel bar from row 14 to row 18.
    // FillRect leaves out the right and bottom edges, so one white column remains on each side,
    // and a width below 1 draws no bar.
    const int bar = static_cast<int>(width);
    const int top = size / 2 - bar / 2;
    RECT r{1, top, size - 1, top + bar};
    ::FillRect(canvas.dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SelectObject(canvas.dc, canvas.old);
    canvas.old = nullptr;
    return canvas.take();
}

HBITMAP createBrushPreviewDib(float diameter, float softness, float aspect, float angle, int cells)
{
    if (cells < 1)
        return nullptr;
    uint8_t* bits = nullptr;
    HBITMAP section = winSection(cells, cells, reinterpret_cast<void**>(&bits));
    if (!section || !bits)
        return section;
    // Rows of 3 x cells bytes back to back: cells is a multiple of 4.
    const size_t rowBytes = static_cast<size_t>(cells) * 3;
    const double r = diameter / 2.0;
    // Without a radius or an aspect there is no tip to draw, and the division by aspect below must
    // not see zero; the picture is plain white.
    if (r <= 0 || aspect == 0) {
        std::memset(bits, 0xFF, rowBytes * static_cast<size_t>(cells));
        return section;
    }
    const double rad = angle * 3.14159265358979323846 / 180.0;
    const double s = std::sin(rad), c = std::cos(rad);
    for (int i = 0; i < cells; ++i) {
        uint8_t* row = bits + rowBytes * static_cast<size_t>(i);
        const int y = i - cells / 2;
        for (int j = 0; j < cells; ++j) {
            const int x = j - cells / 2;
            // Turns the cell's offset from the centre into the tip's own axes. The aspect is a
            // percentage: at 50 and angle 0, a y of 5 counts as 10, so the tip comes out half as
            // high as wide.
            const double u = x * c + y * s;
            const double v = (y * c - x * s) * 100.0 / aspect;
            const int level = brushFalloff(std::sqrt(u * u + v * v), r, static_cast<int>(softness), 255);
            // The level is clamped before the cast, as a value outside 0 to 255 would wrap. Full
            // level gives black, none gives white.
            const auto grey = static_cast<uint8_t>(255 - (level < 0 ? 0 : level > 255 ? 255 : level));
            row[3 * j] = row[3 * j + 1] = row[3 * j + 2] = grey;
        }
    }
    return section;
}
