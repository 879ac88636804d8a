#pragma once
// Glyphs from the system for the text layout, on a device context with the
// text font selected; bold images are drawn with a heavier face of it.
#include <windows.h>

#include "ui/palettes/text/TextGlyphSource.h"

class GdiTextGlyphSource : public TextGlyphSource {
public:
    explicit GdiTextGlyphSource(HDC dc) : dc_(dc) {}

    int charSet() const override;
    bool fontMetrics(int32_t& ascent, int32_t& descent) override;
    bool glyphMetrics(uint32_t code, Format format, const GlyphMatrix& matrix, GlyphMetrics& out,
                      uint32_t& bytes) override;
    bool glyphImage(uint32_t code, Format format, const GlyphMatrix& matrix, uint8_t* out, uint32_t bytes) override;
    bool boldImage(uint32_t code, bool italic, bool vertical, int32_t x, int32_t y, uint8_t* out, int32_t width,
                   int32_t height, int32_t stride) override;

private:
    HDC dc_;
};
