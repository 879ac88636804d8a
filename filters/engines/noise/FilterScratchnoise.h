#pragma once
// Scratch-noise removal: inside each run of selected pixels along a row
// (or, turned by the frame, a column) a gradation between the run's ends,
// optionally smoothed.
#include <cstdint>

#include "filters/framework/FilterBuff.h"

namespace QV {

class FilterScratchnoise : public Pinsel::FilterBuff {
public:
    // direction 0 along rows, 1 along columns (the frame's orientation 3).
    FilterScratchnoise(int direction = 0, int smoothing = 0);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // Smoothing works in place, row after row.
    bool rowsIndependent() const override { return smoothing == 0; }
    const char* displayName() const override { return "スクラッチノイズ除去"; }
    const char* className() const override { return "FilterScratchnoise"; }

    int32_t direction;
    int32_t smoothing;
    int32_t currentStride = 0;

private:
    void gradate(int count, const uint16_t* coverage, int channels, uint16_t* const* source, const uint16_t* sourceMask,
                 uint16_t* const* destination, uint16_t* destinationMask) const;
    // Smooths the row at offset dy from the current one, in place.
    void smoothRow(ptrdiff_t dy, int count, const uint16_t* coverage, int channels, uint16_t* const* destination,
                   uint16_t* destinationMask) const;
};

class FilterScratchnoiseWithData : public FilterScratchnoise {
public:
    using FilterScratchnoise::FilterScratchnoise;
    const char* className() const override { return "FilterScratchnoiseWithData"; }
};

} // namespace QV
