/*
 * Lets layout tests work with exact numbers instead of an installed font. The metrics, image and
 * bold calls all look a code up through glyph, so they agree on its box, and they record what was
 * asked for later checks. A test sets the public fields before it runs the layout, including those
 * that force a failure or a wrong image size.
 */
#pragma once
// A glyph source of known metrics: every glyph's image is its black box
// filled with one coverage level, and the bold drawer puts the black box
// where the system would draw the character.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "ui/palettes/text/TextGlyphSource.h"

struct FakeGlyph {
    GlyphMetrics metrics;
    // Used for grey images only; mono sets all bits of the box and bold writes 64.
    uint8_t level = 64;
};

class FakeGlyphSource : public TextGlyphSource {
public:
    struct BoldCall {
        uint32_t code;
        int32_t x, y, width, height;
    };

    int charSet() const override { return charSetValue; }
    bool fontMetrics(int32_t& a, int32_t& d) override
    {
        a = ascent;
        d = descent;
        return true;
    }
    const FakeGlyph& glyph(uint32_t code) const
    {
        const auto it = glyphs.find(code);
        return it == glyphs.end() ? fallback : it->second;
    }
    static uint32_t imageBytes(const GlyphMetrics& m, Format format)
    {
        // An empty box reports 0 bytes, which the layout takes as a glyph without pixels.
        if (m.blackBoxX == 0 || m.blackBoxY == 0)
            return 0;
        const uint32_t row = format == Format::Grey ? (uint32_t(m.blackBoxX) + 3) & ~3u
                                                    : uint32_t((m.blackBoxX + 31) / 32) * 4;
        return row * uint32_t(m.blackBoxY);
    }
    bool glyphMetrics(uint32_t code, Format format, const GlyphMatrix& matrix, GlyphMetrics& out,
                      uint32_t& bytes) override
    {
        // Recorded before the failure check, so a refused code still appears in metricCalls.
        lastMatrix = matrix;
        metricCalls.push_back(code);
        if (code == failCode)
            return false;
        out = glyph(code).metrics;
        // Added in signed arithmetic, so a negative extraBytes reports too small an image: 24 with
        // -4 gives 20.
        bytes = uint32_t(int64_t(imageBytes(out, format)) + extraBytes);
        return true;
    }
    bool glyphImage(uint32_t code, Format format, const GlyphMatrix&, uint8_t* out, uint32_t bytes) override
    {
        imageCalls.push_back(code);
        const FakeGlyph& g = glyph(code);
        const GlyphMetrics& m = g.metrics;
        // Clears any surplus as well. The rows below follow the true box, so bytes must not be
        // less than imageBytes gives; GetGlyph turns such sizes down before asking for the image.
        std::memset(out, 0, bytes);
        if (format == Format::Grey) {
            const uint32_t row = (uint32_t(m.blackBoxX) + 3) & ~3u;
            for (int y = 0; y < m.blackBoxY; ++y)
                std::memset(out + y * row, g.level, size_t(m.blackBoxX));
        } else {
            const uint32_t row = uint32_t((m.blackBoxX + 31) / 32) * 4;
            for (int y = 0; y < m.blackBoxY; ++y)
                for (int x = 0; x < m.blackBoxX; ++x)
                    out[y * row + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
        return true;
    }
    bool boldImage(uint32_t code, bool, bool, int32_t x, int32_t y, uint8_t* out, int32_t width, int32_t height,
                   int32_t stride) override
    {
        boldCalls.push_back({code, x, y, width, height});
        const GlyphMetrics& m = glyph(code).metrics;
        // Takes y as the top of the cell, with the baseline ascent below it.
        const int32_t left = x + m.originX, top = y + ascent - m.originY;
        // Clipped to the buffer, since the drawing point may put part of the box outside.
        for (int32_t r = std::max(top, 0); r < std::min(top + m.blackBoxY, height); ++r)
            for (int32_t c = std::max(left, 0); c < std::min(left + m.blackBoxX, width); ++c)
                out[r * stride + c] = 64;
        return true;
    }

    int charSetValue = kShiftJisCharSet;
    int32_t ascent = 8;
    int32_t descent = 2;
    std::map<uint32_t, FakeGlyph> glyphs;
    // A 4 x 6 box at origin (1, 7); the downward advance of -6 exercises the layout's use of
    // absolute values.
    FakeGlyph fallback{{4, 6, 1, 7, 6, -6}, 64};
    // Beyond the two-byte codes nextTextChar can produce, so by default no character fails.
    uint32_t failCode = 0xFFFFFFFF;
    int32_t extraBytes = 0;   // added to the image size it reports
    GlyphMatrix lastMatrix;
    std::vector<uint32_t> metricCalls;
    std::vector<uint32_t> imageCalls;
    std::vector<BoldCall> boldCalls;
};
