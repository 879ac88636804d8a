/*
 * Reads glyph measurements and images from the font selected in a device context that it uses but
 * does not delete. A caller first asks glyphMetrics for the box and the byte count, then passes a
 * buffer of that size to glyphImage with the same code, format and matrix. boldImage takes another
 * way: it draws the character in a bold copy of the font into a bitmap of its own and copies the
 * pixels out.
 */
#include "ui/palettes/text/GdiTextGlyphSource.h"

#include <cstring>

namespace {

MAT2 glyphMat2(const GlyphMatrix& m)
{
    auto fixed = [](int32_t v) {
        FIXED f;
        // Splits a 16.16 number into FIXED. The shift rounds down and the fraction is added: -0.5
        // (-0x8000) becomes value -1 with fraction 0x8000.
        f.value = short(v >> 16);
        f.fract = WORD(v & 0xFFFF);
        return f;
    };
    MAT2 r;
    r.eM11 = fixed(m.m11);
    r.eM12 = fixed(m.m12);
    r.eM21 = fixed(m.m21);
    r.eM22 = fixed(m.m22);
    return r;
}

UINT glyphFormat(TextGlyphSource::Format f)
{
    // The grey format has a byte per pixel from 0 to 64, the scale boldImage also writes; the
    // other has one bit per pixel.
    return f == TextGlyphSource::Format::Grey ? GGO_GRAY8_BITMAP : GGO_BITMAP;
}

int glyphCodeBytes(uint32_t code, char out[2])
{
    // Codes above 0xFF are double-byte characters, lead byte first: 0x82A0 becomes 82 A0. No
    // terminator is written, so the returned length must be used.
    if (code > 0xFF) {
        out[0] = char(code >> 8);
        out[1] = char(code & 0xFF);
        return 2;
    }
    out[0] = char(code);
    return 1;
}

} // namespace

int GdiTextGlyphSource::charSet() const
{
    return GetTextCharset(dc_);
}

bool GdiTextGlyphSource::fontMetrics(int32_t& ascent, int32_t& descent)
{
    TEXTMETRICA tm{};
    if (!GetTextMetricsA(dc_, &tm))
        return false;
    ascent = tm.tmAscent;
    descent = tm.tmDescent;
    return true;
}

bool GdiTextGlyphSource::glyphMetrics(uint32_t code, Format format, const GlyphMatrix& matrix, GlyphMetrics& out,
                                      uint32_t& bytes)
{
    GLYPHMETRICS gm{};
    const MAT2 mat = glyphMat2(matrix);
    // With no buffer the call returns the size needed. Zero is a success, as for a space; just
    // GDI_ERROR means failure.
    const DWORD size = GetGlyphOutlineA(dc_, code, glyphFormat(format), &gm, 0, nullptr, &mat);
    if (size == GDI_ERROR)
        return false;
    out.blackBoxX = int32_t(gm.gmBlackBoxX);
    out.blackBoxY = int32_t(gm.gmBlackBoxY);
    out.originX = gm.gmptGlyphOrigin.x;
    out.originY = gm.gmptGlyphOrigin.y;
    out.cellIncX = gm.gmCellIncX;
    out.cellIncY = gm.gmCellIncY;
    bytes = size;
    return true;
}

bool GdiTextGlyphSource::glyphImage(uint32_t code, Format format, const GlyphMatrix& matrix, uint8_t* out,
                                    uint32_t bytes)
{
    GLYPHMETRICS gm{};
    const MAT2 mat = glyphMat2(matrix);
    return GetGlyphOutlineA(dc_, code, glyphFormat(format), &gm, bytes, out, &mat) != GDI_ERROR;
}

bool GdiTextGlyphSource::boldImage(uint32_t code, bool italic, bool vertical, int32_t x, int32_t y, uint8_t* out,
                                   int32_t width, int32_t height, int32_t stride)
{
    if (width <= 0 || height <= 0 || stride < width)
        return false;
    // An 8-bit top-down image whose only white entry is 64: the drawn
    // pixels read back as 64, the rest as 0.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[256];
    } info{};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = width;
    // A negative height puts the top row first in memory, the order in which the rows are copied
    // out.
    info.h.biHeight = -height;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    info.h.biCompression = BI_RGB;
    info.h.biClrUsed = 256;
    info.colours[64] = RGBQUAD{255, 255, 255, 0};
    HDC mem = CreateCompatibleDC(dc_);
    if (!mem)
        return false;
    void* bits = nullptr;
    HBITMAP image = CreateDIBSection(mem, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!image || !bits) {
        DeleteDC(mem);
        return false;
    }
    LOGFONTA lf{};
    GetObjectA(GetCurrentObject(dc_, OBJ_FONT), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = italic ? 1 : 0;
    if (vertical)
        lf.lfEscapement = lf.lfOrientation = 2700;
    // Without smoothing a pixel is either fully drawn or untouched, so no in-between colour has to
    // be matched to the palette.
    lf.lfQuality = NONANTIALIASED_QUALITY;
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldBitmap = SelectObject(mem, image);
    HGDIOBJ oldFont = font ? SelectObject(mem, font) : nullptr;
    // The bitmap's rows are padded to four bytes, so stride must be the width rounded up to a
    // multiple of four.
    std::memset(bits, 0, size_t(stride) * size_t(height));
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(255, 255, 255));
    SetTextAlign(mem, TA_TOP | TA_LEFT);
    char text[2];
    const int n = glyphCodeBytes(code, text);
    const bool drawn = font && TextOutA(mem, x, y, text, n);
    // GDI may hold drawing calls back, so they must be finished before the bits are read directly.
    GdiFlush();
    if (drawn) {
        const uint8_t* src = static_cast<const uint8_t*>(bits);
        for (int32_t row = 0; row < height; ++row)
            for (int32_t col = 0; col < width; ++col)
                out[size_t(row) * stride + col] = src[size_t(row) * stride + col] == 64 ? 64 : 0;
    }
    // A font or bitmap must not be deleted while selected, so the old objects go back first.
    if (oldFont)
        SelectObject(mem, oldFont);
    SelectObject(mem, oldBitmap);
    if (font)
        DeleteObject(font);
    DeleteObject(image);
    DeleteDC(mem);
    return drawn;
}
