/*
 * Turns pixels into one brightness value and, for three channels, scales that value by the stored
 * colour. Other channel counts get the plain mean and ignore the colour. The record is the four
 * colour values followed by the end marker, in the same order for read and writeFields.
 */
#include "filters/framework/point/FilterMono.h"

#include <memory>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"

namespace QV {

Pinsel::FilterMono* Pinsel::FilterMono::read(ARCBase& body)
{
    std::unique_ptr<FilterMono> f(new FilterMono());
    // Four values are stored, though the tint uses just the first three; reading fewer would
    // misplace the end marker.
    for (uint16_t& c : f->colour)
        c = readU16(body);
    readEndMarker(body);
    return f.release();
}

void Pinsel::FilterMono::writeFields(ARCBase& ar)
{
    for (uint16_t c : colour)
        writeU16(ar, c);
    writeEndMarker(ar);
}

const char* Pinsel::FilterMono::displayName() const
{
    return "単色化";
}

int Pinsel::FilterMono::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                  uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    (void)mask;
    (void)coverage;
    if (channelCount == 3) {
        const bool grey = colour[0] == colour[1] && colour[1] == colour[2];
        // Adding the top bit turns 0xFFFF into 0x10000, so a full component returns L exactly
        // after the shift by 16.
        const uint64_t k0 = colour[0] + (colour[0] >> 15), k1 = colour[1] + (colour[1] >> 15),
                       k2 = colour[2] + (colour[2] >> 15);
        for (int i = 0; i < n; ++i) {
            const uint32_t R = channels[0][i], G = channels[1][i], B = channels[2][i];
            // Under a grey tint, pixels that are already grey keep their value, whatever the
            // tint's brightness.
            if (grey && R == G && G == B)
                continue;
            // The weights add up to 256, so the sum fits 32 bits; pure red at 0xFFFF gives 19455.
            const uint64_t L = (76u * R + 151u * G + 29u * B) >> 8;
            channels[0][i] = static_cast<uint16_t>((L * k0) >> 16);
            channels[1][i] = static_cast<uint16_t>((L * k1) >> 16);
            channels[2][i] = static_cast<uint16_t>((L * k2) >> 16);
        }
        return 2;
    }
    // Guards the division by channelCount below.
    if (channelCount < 1)
        return 2;
    for (int i = 0; i < n; ++i) {
        uint64_t sum = 0;
        for (int c = 0; c < channelCount; ++c)
            sum += channels[c][i];
        const uint16_t mean = static_cast<uint16_t>(sum / static_cast<uint64_t>(channelCount));
        for (int c = 0; c < channelCount; ++c)
            channels[c][i] = mean;
    }
    return 2;
}

} // namespace QV
