#pragma once
// Outline extraction: every plane replaced by its gradient magnitude from
// plain differences, the Roberts cross or the Sobel operator.
#include <cstdint>

#include "filters/framework/FilterBuff.h"
#include "filters/framework/IndependentRows.h"

namespace QV {

class FilterRoberts : public IndependentRows<Pinsel::FilterBuff> {
public:
    enum Operator : int32_t { Differences = 0, RobertsCross = 1, Sobel = 2 };

    FilterRoberts(int op = Differences, bool invertResult = false);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // Uncovered neighbours stand back for the pixel itself.
    unsigned planesTouched() const override { return CoveragePlane; }
    const char* displayName() const override { return "Roberts輪郭抽出"; }
    const char* className() const override { return "FilterRoberts"; }

    // One row of one plane; the source row's neighbours lie at +-stride.
    static void row(int op, bool invertResult, int stride, int count, const uint16_t* coverage, const uint16_t* source,
                    uint16_t* destination, const uint8_t* columnFlags);
    // sqrt(d^2 + e^2) truncated and clamped; Sobel squares pass 32 bits.
    static uint16_t magnitude(int64_t d, int64_t e);

    uint8_t invert = 0;
    int32_t op = Differences;
};

class FilterOutlineSamplingWithData : public FilterRoberts {
public:
    // The dialog's method 0..5: operator method % 3, inverted from 3;
    // anything else is plain differences.
    explicit FilterOutlineSamplingWithData(int method);
    const char* className() const override { return "FilterOutlineSamplingWithData"; }
};

} // namespace QV
