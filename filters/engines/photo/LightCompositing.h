#pragma once
// Light laid onto a pixel like a screen blend that builds up the alpha, so
// a flare also shows on transparent layers.
#include <cstdint>

namespace QV::LightCompositing {

// The light's alpha for a strength (0..1): trunc (s x 65535).
uint16_t alphaFor(float strength);

// The three channels of one pixel under a light of strength s; A is the
// pixel's alpha before the light, which the channels' blend depends on.
void layChannels(uint16_t* const channels[3], const uint16_t light[3], float strength, uint16_t A);

// The backlight's alpha rule: A + (a' x (65535 - A)) / 65536.
uint16_t buildAlpha(uint16_t A, uint16_t alpha);
// Cross light's own rule: 65535 - ((65535 - A) x (65535 - a + 1 below 32768)) >> 16.
uint16_t crossAlpha(uint16_t A, uint16_t alpha);

// A whole pixel with the backlight's alpha rule.
inline void lay(uint16_t* const channels[3], uint16_t& A, const uint16_t light[3], float strength)
{
    layChannels(channels, light, strength, A);
    A = buildAlpha(A, alphaFor(strength));
}

} // namespace QV::LightCompositing
