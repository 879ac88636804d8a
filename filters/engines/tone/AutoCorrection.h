#pragma once
// Automatic level correction: a tone curve stretching the histogram's
// occupied range to the full scale.
#include <cstdint>

#include "filters/framework/point/FilterToneCurve.h"

namespace QV {

struct AutoCorrection {
    int lo = 0;
    int hi = 255;
    int32_t curve[256] = {};

    // Builds the range and the curve from 256 bins.
    static AutoCorrection fromHistogram(const int32_t* bins);
    // The tone curve for every channel that applies it.
    Pinsel::FilterToneCurve* makeFilter() const;
};

} // namespace QV
