#pragma once
// The user's 5 x 5 convolution kernel with a scale and an offset.
#include <cstdint>

#include "filters/framework/FilterMatrix.h"

namespace QV {

class FilterCustumWithData : public Pinsel::FilterMatrix {
public:
    static constexpr int Cells = 25;
    FilterCustumWithData() = default;

    // The kernel (row by row, each weight's low 16 bits), divided by the
    // scale; a non-zero offset is added to every channel as offset x 257.
    void configure(int32_t scale, int32_t offset, const int32_t* weights);
    const char* className() const override { return "FilterCustumWithData"; }
};

} // namespace QV
