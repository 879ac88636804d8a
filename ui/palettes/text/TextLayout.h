#pragma once
// The program's text engine: lays a multi-line Shift-JIS text out across or
// down (columns right to left), measures it and renders it glyph by glyph
// into a layer's mask. Bold, italic and anti-aliasing are its own, not the
// selected font's.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/palettes/text/TextGlyphSource.h"

namespace QV {
class FBitmap;
}

class TextLayout {
public:
    // A glyph's coverage: 0 to 64 a byte, rows padded to 4 bytes.
    struct Glyph {
        GlyphMetrics metrics;
        int width = 0;
        int height = 0;
        int stride = 0;
        std::unique_ptr<uint8_t[]> pixels;   // none for a glyph without pixels
    };

    // Glyph images larger than this either way are refused.
    static constexpr int kMaxGlyphSide = 16384;

    bool SetText(const char* text);
    bool hasText() const { return hasText_; }
    const std::string& text() const { return text_; }

    bool Measure(TextGlyphSource& source, TextRect* out);
    bool Render(TextGlyphSource& source, QV::FBitmap* target, const TextRect& placement);
    // Length along the writing direction (cx) and line height (cy).
    bool MeasureLine(TextGlyphSource& source, const char* line, size_t n, int32_t& length, int32_t& height);
    bool GetGlyph(TextGlyphSource& source, uint32_t code, Glyph& out, int32_t ascent, bool metricsOnly);

    TextRect frame;
    int32_t vertical = 0;
    int32_t lineSpacingPixels = 0;
    int32_t charSpacingPixels = 0;
    int32_t alignment = 0;
    int32_t bold = 0;
    int32_t italic = 0;
    int32_t antiAlias = 0;
    int32_t longestLine = 0;
    int32_t lineCount = 0;
    int32_t lineHeight = 0;

private:
    std::string text_;
    bool hasText_ = false;
};
