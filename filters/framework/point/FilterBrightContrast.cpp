#include "filters/framework/point/FilterBrightContrast.h"

#include "filters/framework/point/PointRules.h"

namespace QV {

const char* Pinsel::FilterBrightContrast::displayName() const
{
    return "明るさ&コントラスト";
}

uint16_t Pinsel::FilterBrightContrast::adjusted(int32_t gain, int32_t slope, uint16_t sample)
{
    const int64_t s = sample;
    const int64_t inner = (static_cast<int64_t>(slope) + 256) * (s - 0x8000) / 256 + 0x8000;
    return clampSample((static_cast<int64_t>(gain) + 256) * inner / 256);
}

int Pinsel::FilterBrightContrast::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                  uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    const auto lut = samples_.get({brightness, contrast}, 1,
                                  [this](int, uint16_t s) { return adjusted(brightness, contrast, s); });
    const uint16_t* to = lut->data();
    for (int c = 0; c < channelCount; ++c)
        for (int i = 0; i < n; ++i)
            if (coverage[i] != 0 && mask[i] != 0)
                channels[c][i] = to[channels[c][i]];
    return 2;
}

} // namespace QV
