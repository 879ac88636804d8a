/*
 * Measures one character for its cell, then reads its native outline in two calls, one for the
 * byte count and one for the data, and has GlyphOutline::convert make the contours.
 */
#include "ui/palettes/text/GlyphOutlineReader.h"

#include <memory>
#include <new>

bool GlyphOutlineReader::ReadOutline(HDC dc, UINT code, FontGlyph& glyph, RECT& cell)
{
    glyph.RemoveAll();
    char text[2];
    int n = 1;
    if (code > 0xFF) {
        text[0] = char(code >> 8);
        text[1] = char(code & 0xFF);
        n = 2;
    } else {
        text[0] = char(code);
    }
    SIZE size{};
    GetTextExtentPoint32A(dc, text, n, &size);
    cell = RECT{0, 0, LONG(size.cx) << 16, LONG(size.cy) << 16};
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Whole units become 16.16 to match the outline points: an ascent of 10 is 655360.
    const int32_t ascent = int32_t(tm.tmAscent) << 16;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    const DWORD bytes = GetGlyphOutlineA(dc, code, GGO_NATIVE, &gm, 0, nullptr, &identity);
    // A character with no outline bytes, such as a space, and a refused query both count as
    // success, with the cell set and the glyph left empty.
    if (bytes == 0 || bytes == GDI_ERROR)
        return true;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes]);
    if (!buffer)
        return false;
    if (GetGlyphOutlineA(dc, code, GGO_NATIVE, &gm, bytes, buffer.get(), &identity) == GDI_ERROR)
        return false;
    return GlyphOutline::convert(buffer.get(), bytes, ascent, glyph);
}

bool readGlyphOutline(HDC dc, UINT code, FontGlyph& glyph, RECT& cell)
{
    GlyphOutlineReader reader;
    return reader.ReadOutline(dc, code, glyph, cell);
}
