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

// The hue dialogs' strips, one solid colour per column: column i of n
// covers x from width x i / n to width x (i + 1) / n (rounded).
struct StripColumn {
    int32_t left = 0, right = 0;
};
StripColumn stripColumn(int32_t width, int i, int n);

constexpr int kHueAllReferenceColumns = 360;
constexpr int kHueOneReferenceColumns = 180;
constexpr int kHueOneResultColumns = 200;
// Every hue from the opposite one round, at full saturation.
uint32_t hueAllReferenceColour(int i);
// One column a pixel, at most 360; none for no width.
int hueAllResultColumns(int32_t width);
// The reference strip as the block turns it.
uint32_t hueAllResultColour(const HueShiftParams& p, int i, int n);
// Every other hue from the opposite one round.
uint32_t hueOneReferenceColour(int i);
// The block's hue from grey to full saturation and from dark to light.
uint32_t hueOneResultColour(const HueShiftParams& p, int i);

} // namespace QV
