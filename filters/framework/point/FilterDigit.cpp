/*
 * Replaces each sample by the nearest lower step of a two- or four-level scale, channel by
 * channel, without consulting mask or coverage.
 */
#include "filters/framework/point/FilterDigit.h"

namespace QV {

const char* Pinsel::FilterDigit::displayName() const
{
    // Null for the same counts that processPixels leaves untouched.
    return levels == 2 ? "2値化" : levels == 4 ? "4値化" : nullptr;
}

int Pinsel::FilterDigit::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                  uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    (void)mask;
    (void)coverage;
    if (levels != 2 && levels != 4)
        return 2;
    for (int c = 0; c < channelCount; ++c)
        for (int i = 0; i < n; ++i) {
            const uint16_t s = channels[c][i];
            // Thresholds cut the range into equal parts: with four levels 0x9000 becomes 0xAAAA,
            // with two it becomes 0xFFFF.
            if (levels == 2)
                channels[c][i] = s < 0x8000 ? 0 : 0xFFFF;
            else
                channels[c][i] = s < 0x4000 ? 0 : s < 0x8000 ? 0x5555 : s < 0xC000 ? 0xAAAA : 0xFFFF;
        }
    return 2;
}

} // namespace QV
