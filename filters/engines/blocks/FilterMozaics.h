#pragma once
// Mosaic: cells of the mean colour and opacity of what they cover —
// rectangles, triangles in three styles, hexagons, and tilings read from
// the pattern files.
#include <cstdint>
#include <memory>
#include <vector>

#include "filters/engines/blocks/BandPlanes.h"
#include "filters/engines/blocks/MozPatternFile.h"
#include "filters/framework/FilterBuff.h"

namespace QV {

class FilterMozaics : public Pinsel::FilterBuff {
public:
    enum Kind : int32_t { Triangles = 0, Rectangles = 1, Hexagons = 2, Polygons = 3, Gradations = 4 };
    static constexpr int32_t kPhase = 0x4000;
    static constexpr int32_t kStyleBits = 3;
    // The polygon pattern whose pieces reach over two pitch rows: drawn
    // with an extra row of cells above and without the unpainted marks.
    static constexpr int32_t kTallPattern = 7;

    FilterMozaics();

    const char* displayName() const override;
    const char* className() const override { return "FilterMozaics"; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    int32_t kind = Polygons;
    int32_t sizeA = 1;
    int32_t sizeB = 31;
    int32_t variant = 0;
    // The pattern of kinds 3 and 4, read and checked by the caller; null
    // gives the plain-square fallback. Shared and never written here.
    std::shared_ptr<const MozPattern> pattern;

    const ScaledMozPattern& scaledPattern() const { return scaled_; }
    int style() const { return variant & kStyleBits; }
    bool phase() const { return (variant & kPhase) != 0; }

private:
    void rectangles(const BandPlanes& b, const Rect& rect, const Point& origin);
    void triangles(const BandPlanes& b, const Rect& rect, const Point& origin);
    void hexagons(const BandPlanes& b, const Rect& rect);
    void patterns(const BandPlanes& b);
    void patternCell(const BandPlanes& b, int k, int ox, int oy);

    int calls_ = 0;
    int left_ = 0, right_ = 0;
    ScaledMozPattern scaled_;
    // Sample indexes of the scaled box, filled by the margins query.
    std::vector<int32_t> sampleColumn_, sampleRow_, writeColumn_, writeRow_;
};

class FilterMozaicWithData : public FilterMozaics {
public:
    FilterMozaicWithData(int kind, int a, int b, int variant, int orientation,
                         std::shared_ptr<const MozPattern> pattern = nullptr);
    const char* className() const override { return "FilterMozaicWithData"; }
};

} // namespace QV
