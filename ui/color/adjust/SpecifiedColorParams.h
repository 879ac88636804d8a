#pragma once
// The specified-colour blur's parameter block, its older form, the radius
// slider's mapping and the engine the command builds from the block.
#include <cstdint>

#include "filters/engines/color/FilterOutFocusColor.h"

namespace QV {

// Radius 2..50 pixels, the colour as 0x00BBGGRR, preview 0/1, and a last
// field the program always writes as 2 and otherwise carries along.
struct SpecifiedColorParams {
    static constexpr int kSize = 16;
    static constexpr int kOldSize = 12;
    static constexpr float kMinRadius = 2.0f, kMaxRadius = 50.0f, kDefaultRadius = 10.0f;
    static constexpr int kMaxPosition = 56;
    float radius = kDefaultRadius;
    uint32_t colour = 0;
    int32_t preview = 0;
    int32_t last = 2;
    bool operator==(const SpecifiedColorParams&) const = default;
};

void encodeBlock(const SpecifiedColorParams& p, uint8_t out[SpecifiedColorParams::kSize]);
// 16 bytes, or the older 12 (whole-pixel radius, colour, preview) taken
// with the last field 2. A radius that is not finite or outside 2..50, a
// colour with its high byte set or a preview other than 0/1 refuses the
// block; out then stays as it was.
bool decodeBlock(const void* block, int size, SpecifiedColorParams& out);

// The radius slider's position 0..56 (limited) to its radius, and a radius
// to the position, truncated.
float radiusForPosition(int position);
int positionForRadius(float radius);

// The blur of the block's colour at its radius (limited to 2..50).
FilterOutFocusColor* specifiedColorEngine(const SpecifiedColorParams& p);

} // namespace QV
