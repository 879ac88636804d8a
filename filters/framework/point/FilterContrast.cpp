/*
 * Scales the distance of each covered sample from 0x8000 by (amount + 256) / 256; the shared loop
 * in forCoveredSamples skips uncovered samples and clamps the result.
 */
#include "filters/framework/point/FilterContrast.h"

#include "filters/framework/point/PointRules.h"

namespace QV {

const char* Pinsel::FilterContrast::displayName() const
{
    return "コントラスト";
}

int Pinsel::FilterContrast::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                  uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    forCoveredSamples(channelCount, channels, mask, coverage, n, [this](int64_t s) {
        // Amount 256 takes 0xC000 to 0x8000 above the middle, which is cut to 0xFFFF; sums below 0
        // are left to clampSample.
        const int64_t v = (static_cast<int64_t>(amount) + 256) * (s - 0x8000) / 256;
        return v < 0x7FFF ? v + 0x8000 : 0xFFFF;
    });
    return 2;
}

} // namespace QV
