/*
 * Renders a rectangle of a layer group in stages: composite it over white into a temporary node,
 * draw that node into a 24-bit section, then stretch the section onto the caller's context. The
 * group is shifted only while the node is being made, and the node is freed before the copies
 * start. Section and GroupOffset undo their work in destructors, which run on early returns and on
 * exceptions too.
 */
#include "app/shell/print/PrintRender.h"

#include <memory>

#include "document/print/OnWhite.h"
#include "document/print/PrintBands.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/host/WDC.h"
#include "engine/tiles/PixBlkRGB.h"
#include "framework/Gdi.h"

namespace {

// The group goes back to the origin on every path.
struct GroupOffset {
    QV::FBitmap* group;
    GroupOffset(QV::FBitmap* g, const QV::Point& p) : group(g) { group->setOffset(p); }
    ~GroupOffset() { group->setOffset(QV::Point(0, 0)); }
};

// Owns a memory context with a bottom-up bitmap selected into it. Construction can stop half way,
// so ok() has to be checked before bits is used.
struct Section {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    BITMAPINFO info{};
    Section(int width, int height)
    {
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        if (dc)
            bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap)
            old = ::SelectObject(dc, bitmap);
    }
    bool ok() const { return dc && bitmap && bits; }
    ~Section()
    {
        // GDI does not delete a bitmap that is still selected into a context, so the old one goes
        // back first.
        if (old)
            ::SelectObject(dc, old);
        if (bitmap)
            ::DeleteObject(bitmap);
        if (dc)
            ::DeleteDC(dc);
    }
};

} // namespace

bool renderImageRect(QV::FBitmap* layerGroup, CDC& dc, const printlayout::Rect& destination,
                     const printlayout::Rect& source)
{
    const int64_t w = source.width(), h = source.height();
    // An empty rectangle is a success and is tested before the group, so a null group passes here
    // too.
    if (w <= 0 || h <= 0)
        return true;
    // Keeps the casts to int below in range: the widest section is 65536 pixels.
    if (!layerGroup || w > 65535 || h > 65535)
        return false;
    try {
        // The drawing context writes rows of whole 4-pixel groups.
        const int sectionWidth = static_cast<int>((w + 3) / 4 * 4);
        // A width of 1150 gives a section of 1152; the copies are still planned from the real
        // width.
        Section section(sectionWidth, static_cast<int>(h));
        if (!section.ok())
            return false;
        std::unique_ptr<QV::FBitmap> node;
        {
            // Brings the source corner to the origin, where the node begins: with left 10, column
            // 10 of the group lands in column 0.
            GroupOffset placed(layerGroup, QV::Point(-source.left, -source.top));
            node.reset(layOnWhite(layerGroup, static_cast<int>(w), static_cast<int>(h)));
        }
        if (!node)
            return false;
        {
            CDC frame;
            frame.Attach(section.dc);
            QV::WDC surface(&frame);
            QV::PixBlkRGB background;
            background.setFill(0xFFFF);
            surface.drawBitmap(QV::Point(0, 0), node.get(), background, node->width, node->height, 0, 0, 0);
            frame.Detach();
        }
        ::GdiFlush();
        node.reset();
        ::SetStretchBltMode(dc.m_hDC, COLORONCOLOR);
        // Planned source rows count from the top. With h 1040, a copy whose source bottom is 100
        // starts at section row 940.
        for (const printlayout::CopyCall& c :
             printlayout::planRenderCopies(static_cast<int32_t>(w), static_cast<int32_t>(h), destination,
                                           dc.IsPrinting())) {
            // A bottom-up section counts source rows from its last row.
            const int ySrc = static_cast<int>(h - c.source.bottom);
            ::StretchDIBits(dc.m_hDC, c.destination.left, c.destination.top, static_cast<int>(c.destination.width()),
                            static_cast<int>(c.destination.height()), c.source.left, ySrc,
                            static_cast<int>(c.source.width()), static_cast<int>(c.source.height()), section.bits,
                            &section.info, DIB_RGB_COLORS, SRCCOPY);
        }
        return true;
    } catch (...) {
        // No memory for the node or its tiles.
        return false;
    }
}
