#pragma once
// Where the 3D text takes its characters from: the system's fonts in the
// program, synthetic outlines in the tests. The renderer never calls the
// system itself.
#include <cstdint>
#include <string>

class FontGlyph;

namespace QV {

class GlyphSource {
public:
    virtual ~GlyphSource() = default;

    // code: one byte, or lead << 8 | trail of a double-byte character. The
    // font is `tenths` tenths of a point of the face, upright. False (and
    // nothing measured) when the font cannot be made.
    virtual bool measure(const std::string& face, int tenths, uint32_t code, int32_t& width, int32_t& height) = 0;
    // The character's contours in 16.16 font units, y down from the top of
    // the cell, each a start point and three points a cubic segment; and
    // the cell width in whole font units. False when the font cannot be made.
    virtual bool outline(const std::string& face, int tenths, bool italic, uint32_t code, FontGlyph& glyph,
                         int32_t& cellWidth) = 0;
};

} // namespace QV
