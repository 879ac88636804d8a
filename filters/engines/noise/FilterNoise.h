#pragma once
// Added noise: one of eight signed levels per pixel, monotone, per channel
// or tinted, from a generator reseeded for every band of 32 rows.
#include <cstdint>

#include "filters/framework/FilterCommonBuff.h"
#include "filters/framework/IndependentRows.h"

namespace QV {

class FilterNoise : public IndependentRows<FilterCommonBuff> {
public:
    enum Colour : int32_t { Mono = 0, PerChannel = 1, Red, Yellow, Green, Cyan, Blue, Magenta };
    static constexpr int bandRows = 32;

    FilterNoise(int density = 50, int colourType = Mono);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // The channels alone.
    unsigned planesTouched() const override { return 0; }
    const char* displayName() const override { return "ノイズ"; }
    const char* className() const override { return "FilterNoise"; }

    // The level table {-L1, -L2, -L3, -L4, +L4, +L3, +L2, +L1}.
    void levels(int32_t out[8]) const;
    // Whether channel c of a tint raises (else it lowers).
    static bool raises(int colourType, int c);
    // 32 rows of three planes for band number band, counted from the
    // processed rectangle's top.
    void band(int band, int stride, int count, uint16_t* const* destination) const;

    int32_t density;
    int32_t colourType;
    int32_t l1 = 0, l2 = 0, l3 = 0, l4 = 0;
    int32_t calls = 0;
};

class FilterNoiseWithData : public FilterNoise {
public:
    using FilterNoise::FilterNoise;
    const char* className() const override { return "FilterNoiseWithData"; }
};

} // namespace QV
