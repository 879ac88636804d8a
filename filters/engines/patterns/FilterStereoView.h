#pragma once
// Stereogram: each pixel's brightness becomes a depth, and a texture one
// period wide (random dots or a tiled picture) is shifted along each row by
// it, so that bright parts float in front when viewed with the naked eye.
#include <cstdint>
#include <memory>

#include "filters/engines/patterns/PatternBuffer.h"
#include "filters/engines/patterns/StereoPattern.h"
#include "filters/framework/FilterCommonBuff.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterStereoView : public FilterCommonBuff {
public:
    static constexpr int kRandomDots = 0, kPatternFile = 1;
    static constexpr int kPeriodMin = 30, kPeriodMax = 400, kRatioMin = 1, kRatioMax = 10;
    // The guide marks' side.
    static constexpr int kMarkSize = 16;
    // Rows per call; each is still done on its own, in order.
    static constexpr int kLines = 32;

    FilterStereoView();

    const char* displayName() const override { return "裸眼立体視"; }
    const char* className() const override { return "FilterStereoView"; }
    int capabilities() const override { return 4; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    // Depth of a pixel for period p and pop-out ratio k (the divisor in
    // single precision).
    static int depthOf(uint16_t r, uint16_t g, uint16_t b, int period, int ratio);

    int32_t texture = kRandomDots;
    int32_t period = 80;
    int32_t ratio = 5;
    uint8_t guideMarks = 0;
    // For the pattern texture; none (or an empty one) draws nothing.
    std::shared_ptr<const StereoPattern> pattern;

    bool enabled() const { return enabled_; }

private:
    void randomRow(const int* depth);
    void patternRow(const int* depth, uint16_t* const* destination);
    void guideRow(uint16_t* const* destination) const;
    int newDot() { return (random_.rand() & 0x80) ? 255 : 0; }

    int W_ = 0, H_ = 0;
    bool enabled_ = true;
    int rows_ = 0;
    FilterRandom random_;
    PatternBuffer<int> depth_;
    PatternBuffer<uint8_t> dots_;
    PatternBuffer<uint16_t> work_;   // three planes of the pattern row
};

class FilterStereoviewWithData : public FilterStereoView {
public:
    // The period is brought into 30..400 and the ratio into 1..10.
    FilterStereoviewWithData(int texture, int period, int ratio, bool guideMarks,
                             std::shared_ptr<const StereoPattern> pattern);
    const char* className() const override { return "FilterStereoviewWithData"; }
};

} // namespace QV
