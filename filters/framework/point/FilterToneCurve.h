#pragma once
// A tone curve of 256 output levels, applied through a 257-entry table with
// 8-bit interpolation.
#include <cstdint>

#include "filters/framework/FilterDot.h"
#include "filters/framework/point/SampleTables.h"

namespace QV {

class ARCBase;

class Pinsel::FilterToneCurve : public Pinsel::FilterDot {
public:
    FilterToneCurve();
    static FilterToneCurve* read(ARCBase& body);

    // Sets the curve (256 levels, each clamped to 0..65535) and the channel
    // (-1 all); null points give the identity.
    void setCurve(const int32_t* points, int channel);

    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override { return "トーンカーブ"; }
    const char* className() const override { return "FilterToneCurve"; }

    uint16_t map(uint16_t s) const;

    int32_t channel = -1;
    int32_t curve[257];
    int32_t table[257];

private:
    void buildTable();
    // The interpolation between table entries cannot give the identity back
    // exactly, so the identity curve maps each sample to itself directly.
    bool identity_ = true;
    SampleTables samples_;
};

} // namespace QV
