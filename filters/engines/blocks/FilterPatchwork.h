/*
 * Keeps the settings of the patchwork filter beside the state of a run. The public fields are read
 * on each call, while the random generator and the band count carry over from one band to the
 * next. A run is a margins query, which resets both, followed by the processBuffer calls in band
 * order; a size, kind or flag changed in between would no longer match the margins given.
 */
#pragma once
// Patchwork: flat squares or triangles raised towards the top left by
// their brightness, a checker or at random, with shaded walls.
#include <cstdint>
#include <vector>

#include "filters/engines/blocks/BandPlanes.h"
#include "filters/framework/FilterBuff.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterPatchwork : public Pinsel::FilterBuff {
public:
    enum Kind : int32_t { Triangles = 0, Squares = 1 };
    enum Selection : int32_t { Brightness = 0, Luminance = 1, Checker = 2, Random = 3 };
    // Its sense differs by kind: it staggers the odd rows of squares, but switches off the stagger
    // that triangles have without it.
    static constexpr int32_t kPhase = 0x4000;
    static constexpr int32_t kVariation = 0x2000;

    FilterPatchwork();

    const char* displayName() const override { return kind == Squares ? "パッチワーク4角形" : "パッチワーク3角形"; }
    const char* className() const override { return "FilterPatchwork"; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    int32_t kind = Triangles;
    int32_t size = 31;
    int32_t selection = Brightness;
    // A percentage, used for Brightness and Luminance; 50 gives a level of 32767.
    int32_t threshold = 50;
    int32_t flags = kVariation;

    // The level a cell's value must pass to stand high.
    uint32_t level() const { return selection <= Luminance ? uint32_t(threshold) * 65535u / 100u : 0x8000u; }
    // The deepest a face can be raised.
    int maxDepth() const;

private:
    // x is the left edge before the move by depth and can be negative; up matters for triangles
    // only.
    struct Cell {
        int x = 0;
        bool up = false;
        uint16_t mean[3] = {0, 0, 0};
        uint16_t mask = 0;
        int depth = 0;
    };
    void drawSquare(const BandPlanes& b, int k, const Cell& c) const;
    void drawTriangle(const BandPlanes& b, int k, const Cell& c) const;

    FilterRandom random_;
    std::vector<Cell> cells_;
    int calls_ = 0;
};

class FilterPatchworkWithData : public FilterPatchwork {
public:
    FilterPatchworkWithData(int kind, int size, int selection, int threshold, int flags);
    const char* className() const override { return "FilterPatchworkWithData"; }
};

} // namespace QV
