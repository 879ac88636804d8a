#pragma once
// Mosaic pattern files: a table of patterns, each a region plane (one piece
// id per pattern pixel) and, in the gradation file, a shade plane. The files
// sit beside the program and can be replaced by anyone, so every count,
// offset and size is checked before anything is allocated or read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QV {

struct MozPattern {
    static constexpr int kMaxSide = 1024;
    static constexpr int kRegionLimit = 50;   // ids 0..49
    // A pattern far longer than wide scales into a box too large to buffer.
    static constexpr int kMaxAspect = 16;

    int32_t width = 1;
    int32_t height = 1;
    int32_t pitchX = 1;
    int32_t pitchY = 1;
    std::vector<uint8_t> regions{1};   // width * height, row-major
    std::vector<int8_t> shades{0};     // same size; zero for flat pieces

    // The stand-in for a missing or refused pattern: plain squares.
    static MozPattern fallback() { return MozPattern(); }
};

class MozPatternFile {
public:
    enum class Status { Ok, Missing, NoSuchPattern, Damaged };

    // Pattern `index` (from 0) of a file's bytes; withShade for the gradation
    // file. On any status but Ok the output is the fallback.
    static Status parse(const uint8_t* data, size_t size, int index, bool withShade, MozPattern& out);
    // The number of patterns the header announces, or -1 when the table
    // does not fit the bytes.
    static int64_t patternCount(const uint8_t* data, size_t size);
    // Reads the whole file; Missing when it cannot be opened or read.
    static Status load(const std::string& path, int index, bool withShade, MozPattern& out);
};

// A pattern scaled so that its shorter side is B pixels, with the sampling
// steps of both modes.
struct ScaledMozPattern {
    MozPattern pattern;
    int32_t boxWidth = 1, boxHeight = 1;   // W', H'
    int32_t pitchX = 1, pitchY = 1;        // PX', PY', at least 1
    float stepX = 1.0f, stepY = 1.0f;      // sx, sy
    uint32_t fixedX = 65536, fixedY = 65536;
    bool reduce = false;

    void scale(const MozPattern& source, int b);
    // Region plane indexes of a sample, clamped into the plane.
    int clampColumn(int c) const { return c < 0 ? 0 : c >= pattern.width ? pattern.width - 1 : c; }
    int clampRow(int r) const { return r < 0 ? 0 : r >= pattern.height ? pattern.height - 1 : r; }
};

} // namespace QV
