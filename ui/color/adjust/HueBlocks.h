#pragma once
// The hue dialogs' parameter blocks and the engines the commands build
// from them.
#include <cstdint>

#include "filters/engines/color/FilterHLS.h"
#include "filters/engines/color/FilterReplace.h"

namespace QV {

// Hue -180..180 degrees, lightness and saturation -100..100 per cent,
// preview 0/1; 16 bytes, no tag.
struct HueShiftParams {
    static constexpr int kSize = 16;
    int32_t hue = 0, lightness = 0, saturation = 0, preview = 0;
    bool operator==(const HueShiftParams&) const = default;
};

// Source and target colours (hue 0..359, saturation and lightness
// 0..100), tolerance 0..200, mode 0..2, preview 0/1; 36 bytes, no tag.
struct HueReplaceParams {
    static constexpr int kSize = 36;
    int32_t sourceHue = 0, sourceSaturation = 0, sourceLightness = 0;
    int32_t targetHue = 0, targetSaturation = 0, targetLightness = 0;
    int32_t tolerance = 0, mode = 0, preview = 0;
    bool operator==(const HueReplaceParams&) const = default;
};

void encodeBlock(const HueShiftParams& p, uint8_t out[HueShiftParams::kSize]);
void encodeBlock(const HueReplaceParams& p, uint8_t out[HueReplaceParams::kSize]);
// Exactly the block's size, every field within its range; else false and
// out unchanged.
bool decodeBlock(const void* block, int size, HueShiftParams& out);
bool decodeBlock(const void* block, int size, HueReplaceParams& out);

// The hue filter of a block: hue x 100, lightness and saturation
// x 65535 / 100; mode relative (all hues) or absolute (one hue).
FilterHLS* hueShiftEngine(const HueShiftParams& p, FilterHLS::Mode mode);
// The replace filter of a block: tolerance x 65535 / 200, softness 0.005,
// mode 1 or 2 as given and 0 otherwise, both colours through hlsToRgb.
FilterReplace* hueReplaceEngine(const HueReplaceParams& p);

} // namespace QV
