#pragma once
// Where the text layout takes its glyphs from: the system's glyph functions
// in the program, a source of known metrics in the tests. The layout,
// composition and outline conversion never call the system themselves.
#include <cstdint>

// The character set of Shift-JIS fonts; only there do lead bytes pair.
constexpr int kShiftJisCharSet = 128;

// A rectangle with exclusive right and bottom edges.
struct TextRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const TextRect&) const = default;
};

// The glyph transform in 16.16 fixed point: x' = m11 x + m21 y,
// y' = m12 x + m22 y.
struct GlyphMatrix {
    int32_t m11 = 0x10000;
    int32_t m12 = 0;
    int32_t m21 = 0;
    int32_t m22 = 0x10000;
    bool operator==(const GlyphMatrix&) const = default;
};

// Identity, or the 90-degree turn of vertical writing; italic adds a shear
// of a quarter of y.
GlyphMatrix glyphMatrix(bool vertical, bool italic);

struct GlyphMetrics {
    int32_t blackBoxX = 0;
    int32_t blackBoxY = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t cellIncX = 0;
    int32_t cellIncY = 0;
};

class TextGlyphSource {
public:
    enum class Format {
        Mono,   // one bit a pixel, the leftmost in bit 0x80, rows padded to 4 bytes
        Grey,   // one byte a pixel from 0 to 64, rows padded to 4 bytes
    };

    virtual ~TextGlyphSource() = default;

    virtual int charSet() const = 0;
    virtual bool fontMetrics(int32_t& ascent, int32_t& descent) = 0;
    // The glyph's metrics under the matrix and the byte size of its image in
    // that format (0: no pixels).
    virtual bool glyphMetrics(uint32_t code, Format format, const GlyphMatrix& matrix, GlyphMetrics& out,
                              uint32_t& bytes) = 0;
    // The image itself, into exactly the size glyphMetrics gave.
    virtual bool glyphImage(uint32_t code, Format format, const GlyphMatrix& matrix, uint8_t* out,
                            uint32_t bytes) = 0;
    // The character drawn with a heavier face at (x, y) into a cleared
    // width x height image: 64 where drawn, 0 elsewhere.
    virtual bool boldImage(uint32_t code, bool italic, bool vertical, int32_t x, int32_t y, uint8_t* out,
                           int32_t width, int32_t height, int32_t stride) = 0;
};
