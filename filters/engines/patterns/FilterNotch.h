#pragma once
// Notch: overlapping rows of pointed teeth, straight or curved, each in
// its block's mean colour blended towards its neighbours and shaded from
// light at the top to dark at the bottom.
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "filters/engines/common/PiecePainterBuff.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterNotch : public PiecePainterBuff {
public:
    struct Sample {
        Color16 colour;
        float peakX = 0;
        int32_t peak = 0;     // h1
        int32_t valley = 0;   // h2
    };

    FilterNotch();

    const char* displayName() const override { return "ギザギザ"; }
    const char* className() const override { return "FilterNotch"; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    int32_t curved = 0;
    int32_t size = 16;
    int32_t variation = 50;
    int32_t sway = 0;

    int peakLimit() const { return peakLimit_; }
    int amplitude() const { return amplitude_; }

    // The drawing context of one tooth, shared with the curved outline's
    // scan conversion.
    struct Tooth {
        const FilterNotch* engine;
        int x;
        const Sample *prev, *cur, *next;
        int stride;
        uint16_t* const* destination;
        uint16_t* destinationMask;
        int lowRow, highRow, lowColumn, highColumn;   // buffer bounds, band relative
        void put(int c, int r, float k) const;
    };

private:
    Sample takeSample(int x, int stride, uint16_t* const* source, const uint16_t* sourceMask) const;
    void drawBand(int stride, uint16_t* const* source, const uint16_t* sourceMask, uint16_t* const* destination,
                  uint16_t* destinationMask);
    void straightTooth(const Tooth& t) const;
    void curvedTooth(const Tooth& t) const;

    mutable FilterRandom random_;
    int peakLimit_ = 2;
    int amplitude_ = 0;
    int bandCounter_ = 0;
    int workW_ = 0, workH_ = 0;
    bool underlay_ = false;
};

class FilterNotchWithData : public FilterNotch {
public:
    // size is clamped to 8..200, variation and sway to 0..100.
    FilterNotchWithData(int curved, int size, int variation, int sway);
    const char* className() const override { return "FilterNotchWithData"; }
};

} // namespace QV
