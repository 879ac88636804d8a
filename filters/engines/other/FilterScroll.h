#pragma once
// Scroll: the picture inside the rectangle moves by a horizontal and a
// vertical amount; what it uncovers is left transparent, wrapped around or
// painted with the drawing or the background colour.
#include <cstdint>

#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterScroll : public FilterCommonFunction {
public:
    enum Background : int32_t { None = 0, Wrap = 1, DrawingColour = 2, BackgroundColour = 3 };
    static constexpr int MaxShift = 8000;

    FilterScroll() = default;

    void processWhole(Pinsel* engine, const Rect& rect, const Rect& valid) override;
    // Every sample of the run is written (moved, filled, or copied when
    // nothing moves): the frame need not copy the source there first.
    bool writesEveryDestination() const override { return true; }
    const char* className() const override { return "FilterScroll"; }

    // A moved sample blended over the fill by the moved coverage.
    static uint16_t blend(uint16_t fill, uint16_t moved, uint16_t m);

    int32_t dx = 40, dy = 40;
    int32_t background = None;
    uint16_t drawing[4] = {0, 0, 0, 0xFFFF};     // R, G, B, A
    uint16_t backColour[4] = {0, 0, 0, 0xFFFF};
};

class FilterScrollWithData : public FilterScroll {
public:
    FilterScrollWithData() = default;
    const char* displayName() const override { return "スクロール"; }
    const char* className() const override { return "FilterScrollWithData"; }
};

} // namespace QV
