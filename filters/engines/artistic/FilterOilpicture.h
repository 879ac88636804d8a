#pragma once
// Oil painting: short dabs with a light upper-left and a darker lower-right
// side, sampled from the unfiltered picture at random opaque points.
#include <cstdint>

#include "filters/framework/FilterBuffAll.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterOilpicture : public Pinsel::FilterBuffAll {
public:
    FilterOilpicture() : FilterBuffAll(0, 0) {}

    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // Reads the opacity of the picked points and writes the dabs' opacity.
    unsigned planesTouched() const override { return SourceMaskPlane | DestinationMaskPlane; }
    const char* displayName() const override { return "油絵"; }
    const char* className() const override { return "FilterOilpicture"; }

    // The darker side of a dab: 2560 less, never below 0.
    static uint16_t darker(uint16_t v) { return v < 2560 ? 0 : static_cast<uint16_t>(v - 2560); }

    int32_t strokeSize = 7;   // 3..12
};

class FilterOilpictureWithData : public FilterOilpicture {
public:
    // From the dialog's touch: 1 and below give 3, 10 and above 12.
    explicit FilterOilpictureWithData(int touch);
    static int32_t strokeSizeFor(int touch);
    const char* className() const override { return "FilterOilpictureWithData"; }
};

} // namespace QV
