#pragma once
// Scratch: diagonal bands of one sampled colour, from the lower left to the
// upper right, with a kink on about one step in three.
#include <cstdint>

#include "filters/framework/FilterBuffAll.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterScratch : public Pinsel::FilterBuffAll {
public:
    FilterScratch() : FilterBuffAll(0, 0) {}

    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    const char* displayName() const override { return "ひっかく"; }
    const char* className() const override { return "FilterScratch"; }

    int32_t length = 10;      // 4..23: the least half-length in rows
    int32_t halfWidth = 5;    // length / 2
};

class FilterScratchWithData : public FilterScratch {
public:
    // From the dialog's length: 1 and below give 4, 20 and above 23.
    explicit FilterScratchWithData(int length);
    static int32_t lengthFor(int length);
    const char* className() const override { return "FilterScratchWithData"; }
};

} // namespace QV
