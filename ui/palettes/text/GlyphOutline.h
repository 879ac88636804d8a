#pragma once
// Glyph contours as closed chains of cubic segments in 16.16 fixed point,
// y growing downwards from the top of the character cell, converted from
// the system's native TrueType outline records.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct CPOINT {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const CPOINT&) const = default;
};

// One contour: the start point, then three points a segment.
class CPOINTS : public std::vector<CPOINT> {};

// The contours of one glyph, owned.
class FontGlyph {
public:
    int GetSize() const { return int(contours_.size()); }
    CPOINTS* GetAt(int i) const { return contours_[size_t(i)].get(); }
    CPOINTS* Add();
    void RemoveAll() { contours_.clear(); }

private:
    std::vector<std::unique_ptr<CPOINTS>> contours_;
};

CPOINT flipToCell(const CPOINT& p, int32_t ascent);

namespace GlyphOutline {

// Record kinds of the native outline buffer.
constexpr uint32_t kPolygonType = 24;
constexpr uint16_t kLineType = 1;
constexpr uint16_t kQuadraticType = 2;
constexpr size_t kHeaderBytes = 16;   // byte size, type, start point
constexpr size_t kCurveHeaderBytes = 4;
constexpr size_t kPointBytes = 8;

// Converts a whole buffer; ascent in 16.16. False (and glyph emptied) when
// a record is of an unknown kind or does not lie within the buffer. An
// empty buffer gives no contours.
bool convert(const uint8_t* data, size_t size, int32_t ascent, FontGlyph& glyph);

} // namespace GlyphOutline
