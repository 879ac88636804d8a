#include "filters/framework/point/FilterColorBrance.h"

#include "filters/framework/point/PointRules.h"

namespace QV {

const char* Pinsel::FilterColorBrance::displayName() const
{
    return "色バランス";
}

int Pinsel::FilterColorBrance::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                  uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    const int64_t S = saturation, Bv = brightness, C = curve;
    for (int i = 0; i < n; ++i) {
        if (!pairCovered(coverage, mask, i, n))
            continue;
        if (channelCount == 3) {
            int64_t X[3] = {channels[0][i], channels[1][i], channels[2][i]};
            const int64_t L = (76 * X[0] + 151 * X[1] + 29 * X[2]) / 256;
            if (S != 0)
                for (int64_t& x : X)
                    x = x - (L - x) * S / 256;
            if (Bv != 0)
                for (int64_t& x : X) {
                    const int64_t x1 = Bv > 0 ? x + (0xFFFF - x) * Bv / 256 : x * (Bv + 256) / 256;
                    x = x1 + x1 * Bv / 256;
                }
            if (C != 0) {
                const int64_t R = X[0] < 0 ? 0 : X[0] > 0xFFFF ? 0xFFFF : X[0];
                const int64_t Q = (R * (R + (R >> 15))) >> 16;
                X[0] = C < 0 ? R * (C + 256) / 256 + Q * C / 256 : (2 * R - Q) * C / 256 + (256 - C) * R / 256;
            }
            for (int c = 0; c < 3; ++c)
                channels[c][i] = clampSample(X[c]);
        } else if (channelCount > 0) {
            int64_t sum = 0;
            for (int c = 0; c < channelCount; ++c)
                sum += channels[c][i];
            const int64_t M = sum / channelCount;
            for (int c = 0; c < channelCount; ++c) {
                int64_t d = channels[c][i];
                if (S != 0)
                    d = d + (d - M) * S / 256;
                d = d + d * Bv / 256;
                channels[c][i] = clampSample(d);
            }
        }
    }
    return 2;
}

} // namespace QV
