#pragma once
// Relief seen from one of eight directions: a directional 3x3 difference
// kernel plus mid grey, on the convolution base.
#include <cstdint>

#include "filters/framework/FilterMatrix.h"

namespace QV {

class FilterEmboss : public Pinsel::FilterMatrix {
public:
    FilterEmboss();

    // The kernel of a direction (0 up, clockwise in 45 degree steps); nine
    // weights, rows top to bottom. Directions outside 0..7 give direction 0.
    static const int16_t* kernelFor(int direction);
    // Installs the convolution settings for a direction.
    void install(int direction);
    // The channel kernel reads the coverage and the source mask; a kind
    // that convolves the mask too writes its plane.
    unsigned planesTouched() const override;

    const char* displayName() const override { return "エンボス"; }
    const char* className() const override { return "FilterEmboss"; }
};

class FilterEmbossWithData : public FilterEmboss {
public:
    explicit FilterEmbossWithData(int direction);

    int32_t direction = 0;
};

} // namespace QV
