#pragma once
// Posterisation: every channel cut to a number of equal steps.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterCommonBuff.h"

namespace QV {

class FilterPostalization : public FilterCommonBuff {
public:
    explicit FilterPostalization(int levels = 5);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // The channels alone, every sample of them from its own source sample.
    unsigned planesTouched() const override { return 0; }
    bool rowsIndependent() const override { return true; }
    bool writesEveryDestination() const override { return true; }
    const char* className() const override { return "FilterPostalization"; }

    // One sample at the given levels and step.
    static uint16_t map(uint16_t s, int levels, float step);

    int32_t levels;
    float step;   // 65536 / levels, set by margins

private:
    // Builds the table for the current levels and step unless it is.
    void buildTable(int levels, float step);

    // Every sample's result, for the levels and step it was built for.
    std::vector<uint16_t> table_;
    int tableLevels_ = 0;
    float tableStep_ = 0;
};

class FilterPostalizationWithData : public FilterPostalization {
public:
    using FilterPostalization::FilterPostalization;
    const char* displayName() const override { return "ポスタリゼーション"; }
    const char* className() const override { return "FilterPostalizationWithData"; }
};

} // namespace QV
