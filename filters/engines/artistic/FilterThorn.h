#pragma once
// Thorn: square cells become four-sided pyramids in the cell's mean
// colour, their apex pulled outwards, inwards or in a random direction.
#include <cstdint>
#include <utility>
#include <vector>

#include "filters/framework/FilterBuffAll.h"

namespace QV {

class FilterThorn : public Pinsel::FilterBuffAll {
public:
    enum Type : int32_t { Outward = 0, Inward = 1, Random = 2 };

    FilterThorn() : FilterBuffAll(0, 0) {}

    bool usesMask() const override { return false; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    const char* displayName() const override { return "尖る"; }
    const char* className() const override { return "FilterThorn"; }

    // The grid of an area: offsets of cell (0, 0) and the counts.
    static void grid(int cellSize, int extent, int& offset, int& cells);
    // The cells in visiting order, as (column, row) pairs.
    static std::vector<std::pair<int, int>> visitingOrder(int type, int columns, int rows);

    int32_t cellSize = 16;   // 8..200
    int32_t type = Outward;
    int32_t strength = 30;   // 0..100
};

class FilterThornWithData : public FilterThorn {
public:
    // Size held to 8..200, strength to 0..100; the type must be 0..2.
    FilterThornWithData(int32_t cellSize, int32_t type, int32_t strength);
    const char* className() const override { return "FilterThornWithData"; }
};

} // namespace QV
