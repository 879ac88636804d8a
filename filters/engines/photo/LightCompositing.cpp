/*
 * Screens a light onto a pixel's channels and raises its alpha. layChannels needs the alpha from
 * before the light, so the alpha rules must be applied after it. Products of 16-bit values are
 * scaled so that 65535 acts as exactly one.
 */
#include "filters/engines/photo/LightCompositing.h"

#include "engine/tiles/QVGlobal.h"

namespace QV::LightCompositing {

uint16_t alphaFor(float s)
{
    const float v = s * 65535.0f;
    // Strengths are 0..1 by construction; anything beyond is held to the ends.
    if (!(v > 0.0f))
        return 0;
    if (v >= 65535.0f)
        return 65535;
    return static_cast<uint16_t>(static_cast<int32_t>(v));
}

void layChannels(uint16_t* const channels[3], const uint16_t light[3], float s, uint16_t A)
{
    const uint16_t alpha = alphaFor(s);
    int32_t r = 0;
    bool lightBase = false;
    if (A != alpha && A != 0 && alpha != 0) {
        lightBase = A < alpha;
        r = lightBase ? ratio16(A, alpha) : ratio16(alpha, A);
    }
    for (int c = 0; c < 3; ++c) {
        const int32_t d = *channels[c];
        const float lit = s * static_cast<float>(light[c]);
        const uint32_t scaled = lit > 0.0f ? static_cast<uint32_t>(static_cast<int64_t>(lit)) & 0xFFFFu : 0u;
        const uint32_t u = 65535u - scaled;
        // Adding u >> 15 turns 65535 into 65536, so zero light returns d exactly, and the product
        // still fits in 32 bits.
        const int32_t S = 65535 - static_cast<int32_t>(((u + (u >> 15)) * static_cast<uint32_t>(65535 - d)) >> 16);
        int32_t out;
        if (A == alpha)
            out = S;
        else if (A == 0)
            out = light[c];
        else if (alpha == 0)
            out = d;
        else {
            // Starts from the side with more alpha and moves towards the screened value.
            const int32_t base = lightBase ? light[c] : d;
            // Arithmetic shift: floor for a negative difference.
            out = base + static_cast<int32_t>((static_cast<int64_t>(S - base) * (r + (r >> 15))) >> 16);
        }
        *channels[c] = static_cast<uint16_t>(out);
    }
}

// Never falls below A or passes 65535; A = 0 with alpha 32768 gives 32768.
uint16_t buildAlpha(uint16_t A, uint16_t alpha)
{
    const uint32_t a = alpha;
    return static_cast<uint16_t>(A + ((a + (a >> 15)) * (65535u - A)) / 65536u);
}

uint16_t crossAlpha(uint16_t A, uint16_t alpha)
{
    // Alpha 0 makes k 65536, which leaves A unchanged.
    const uint32_t k = (65535u - alpha) + (alpha < 32768 ? 1u : 0u);
    return static_cast<uint16_t>(65535u - (((65535u - A) * k) >> 16));
}

} // namespace QV::LightCompositing
