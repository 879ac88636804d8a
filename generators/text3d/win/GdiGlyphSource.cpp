/*
 * Supplies character sizes and outlines from GDI fonts selected into one memory device context.
 * measure and outline both go through select, which calls createFont when the face or size has
 * changed and keeps one upright and one italic font. The context's first font is put back before
 * the cached ones are deleted, because GDI does not free a font that is still selected.
 */
#include "generators/text3d/win/GdiGlyphSource.h"

#include <cstring>

#include "ui/palettes/text/GlyphOutlineReader.h"

namespace {

int characterBytes(uint32_t code, char* text)
{
    // Codes above 0xFF are two-byte characters with the lead byte on top: 0x82A0 gives 0x82, 0xA0.
    if (code > 0xFF) {
        text[0] = static_cast<char>(code >> 8);
        text[1] = static_cast<char>(code & 0xFF);
        return 2;
    }
    text[0] = static_cast<char>(code);
    return 1;
}

} // namespace

GdiGlyphSource::GdiGlyphSource()
{
    HDC screen = ::GetDC(nullptr);
    dc_ = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
}

GdiGlyphSource::~GdiGlyphSource()
{
    if (dc_ && original_)
        ::SelectObject(dc_, original_);
    for (Cached& c : fonts_)
        if (c.font)
            ::DeleteObject(c.font);
    if (dc_)
        ::DeleteDC(dc_);
}

HFONT GdiGlyphSource::createFont(const std::string& face, int tenths, bool italic)
{
    // Face names are at most 31 bytes; a longer one names no font.
    if (face.empty() || face.size() >= LF_FACESIZE)
        return nullptr;
    LOGFONTA lf{};
    HDC screen = ::GetDC(nullptr);
    // 720 is ten times the 72 points of an inch: 120 tenths at 96 dpi give 16. The minus sign asks
    // for character height, not cell height.
    lf.lfHeight = -::MulDiv(tenths, ::GetDeviceCaps(screen, LOGPIXELSY), 720);
    ::ReleaseDC(nullptr, screen);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    // lf is zeroed and the face is shorter than the field, so a terminator remains.
    std::memcpy(lf.lfFaceName, face.data(), face.size());
    HFONT font = ::CreateFontIndirectA(&lf);
    if (!font || !italic)
        return font;
    // The italic font is the upright one's logical font with its flag set.
    LOGFONTA back{};
    if (!::GetObjectA(font, sizeof back, &back)) {
        ::DeleteObject(font);
        return nullptr;
    }
    ::DeleteObject(font);
    back.lfItalic = TRUE;
    return ::CreateFontIndirectA(&back);
}

bool GdiGlyphSource::select(const std::string& face, int tenths, bool italic)
{
    if (!dc_)
        return false;
    Cached& c = fonts_[italic ? 1 : 0];
    if (!c.font || c.face != face || c.tenths != tenths) {
        HFONT font = createFont(face, tenths, italic);
        if (!font)
            return false;
        // The new font is selected before the cached one is deleted. If creation failed above, the
        // cache is still intact.
        HGDIOBJ old = ::SelectObject(dc_, font);
        if (!original_)
            original_ = old;
        if (c.font)
            ::DeleteObject(c.font);
        c = Cached{face, tenths, font};
        return true;
    }
    ::SelectObject(dc_, c.font);
    return true;
}

bool GdiGlyphSource::measure(const std::string& face, int tenths, uint32_t code, int32_t& width, int32_t& height)
{
    if (!select(face, tenths, false))
        return false;
    char text[2];
    const int n = characterBytes(code, text);
    SIZE size{};
    if (!::GetTextExtentPoint32A(dc_, text, n, &size))
        return false;
    width = size.cx;
    height = size.cy;
    return true;
}

bool GdiGlyphSource::outline(const std::string& face, int tenths, bool italic, uint32_t code, FontGlyph& glyph,
                             int32_t& cellWidth)
{
    glyph.RemoveAll();
    if (!select(face, tenths, italic))
        return false;
    RECT cell{};
    GlyphOutlineReader reader;
    const bool read = reader.ReadOutline(dc_, code, glyph, cell);
    cellWidth = cell.right >> 16;
    if (!read)
        glyph.RemoveAll();
    // A character that cannot be read leaves an empty glyph and still returns true; false means
    // that no font could be selected.
    return true;
}
