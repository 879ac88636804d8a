#pragma once
// Characters of known shape for the 3D text's tests, fuzzing and
// benchmarks, in 16.16 font units: "O" a square with a square hole, "o" a
// ring of cubic segments, "I" a bar whose contour is left open, "T" two
// bars, a space without contours, every double-byte character a wide
// block; any other character a narrow bar.
#include <string>

#include "generators/text3d/GlyphSource.h"

namespace QV {

class SyntheticGlyphSource : public GlyphSource {
public:
    static constexpr int32_t kHeight = 120;

    bool measure(const std::string& face, int tenths, uint32_t code, int32_t& width, int32_t& height) override;
    bool outline(const std::string& face, int tenths, bool italic, uint32_t code, FontGlyph& glyph,
                 int32_t& cellWidth) override;

    static int32_t cellWidth(uint32_t code);

    // A face of this name cannot be made.
    std::string missingFace = "missing";
    int measures = 0;
    int outlines = 0;
};

} // namespace QV
