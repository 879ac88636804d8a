#pragma once
// Colour balance: one amount per channel, pushing shadows, middle tones or
// highlights.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterDot.h"
#include "filters/framework/point/SampleTables.h"

namespace QV {

class ARCBase;

class Pinsel::FilterColorBrance3 : public Pinsel::FilterDot {
public:
    FilterColorBrance3() = default;
    static FilterColorBrance3* read(ARCBase& body);

    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override { return "カラーバランス"; }
    const char* className() const override { return "FilterColorBrance3"; }

    // The target of a sample by range and direction.
    static int64_t targetOf(int range, int32_t amount, int64_t s);

    std::vector<int32_t> amounts;   // 1/256 units, sign = direction; at most 16
    int32_t growBy = 16;            // kept and written back as read
    int32_t range = 1;              // 0 shadows, 1 middle, 2 highlights

    // The formula for one sample of a plane with its amount.
    static uint16_t balanced(int range, int32_t amount, uint16_t s);

private:
    SampleTables samples_;
};

} // namespace QV
