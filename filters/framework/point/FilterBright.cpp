#include "filters/framework/point/FilterBright.h"

#include "filters/framework/point/PointRules.h"

namespace QV {

const char* Pinsel::FilterBright::displayName() const
{
    return "明るさ";
}

int Pinsel::FilterBright::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                  uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    forCoveredSamples(channelCount, channels, mask, coverage, n,
                      [this](int64_t s) { return s * factor / 256; });
    return 2;
}

} // namespace QV
