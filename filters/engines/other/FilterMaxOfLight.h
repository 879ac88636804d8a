#pragma once
// Brightness maximum and minimum: every channel becomes the largest (or
// smallest) covered source value in a square around the pixel.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterCommonBuff.h"
#include "filters/framework/IndependentRows.h"

namespace QV {

// Each call reads the source planes alone and writes its own 32 rows: the
// calls of a band run on every worker.
class FilterMaxOfLight : public IndependentRows<FilterCommonBuff> {
public:
    enum Mode : int32_t { Maximum = 0, Minimum = 1 };
    static constexpr int MaxRadius = 10;

    FilterMaxOfLight(int mode = Maximum, int radius = 5);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // Only the coverage picks the samples that spread.
    unsigned planesTouched() const override { return CoveragePlane; }
    const char* className() const override { return "FilterMaxOfLight"; }

    int32_t mode;
    int32_t radius;

private:
    int clampedRadius() const { return radius < 1 ? 1 : radius > MaxRadius ? MaxRadius : radius; }
};

class FilterMaxOfLightWithData : public FilterMaxOfLight {
public:
    explicit FilterMaxOfLightWithData(int r = 5) : FilterMaxOfLight(Maximum, r) {}
    const char* displayName() const override { return "明るさの最大値"; }
    const char* className() const override { return "FilterMaxOfLightWithData"; }
};

class FilterMinOfLightWithData : public FilterMaxOfLight {
public:
    explicit FilterMinOfLightWithData(int r = 5) : FilterMaxOfLight(Minimum, r) {}
    const char* displayName() const override { return "明るさの最小値"; }
    const char* className() const override { return "FilterMinOfLightWithData"; }
};

} // namespace QV
