#pragma once
// Noise removal: the median of the opaque samples of a 3x3 window.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterBuff.h"
#include "filters/framework/IndependentRows.h"

namespace QV {

class FilterMedian : public IndependentRows<Pinsel::FilterBuff> {
public:
    FilterMedian(int sortMode = 1, int windowSize = 3);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // Only the source mask picks the window samples.
    unsigned planesTouched() const override { return SourceMaskPlane; }
    const char* displayName() const override { return "ﾉｲｽﾞ除去"; }
    const char* className() const override { return "FilterMedian"; }

    // The middle of n sorted samples, the mean of the two middle ones for
    // an even n, 0 for none. Sorts values in place.
    static uint16_t middle(uint16_t* values, int n, int sortMode);
    // The middle of nine samples without sorting them all.
    static uint16_t middleOfNine(uint16_t* values);

    int32_t sortMode;
    int32_t windowSize;
    int32_t windowArea;
    int32_t calls = 0;
};

} // namespace QV
