#pragma once
// One light as the lighting dialog edits and stores it (also the ambient
// light). Positions in thousandths of the panel's reference length, x to
// the right and y upwards from the centre; the pixel fields are derived
// from them for one work size and are what the engine lights.
#include <cstdint>

#include "filters/engines/common/ColorWRGB.h"

namespace QV {

struct LightSourceParam {
    enum Kind : int32_t { Spotlight = 0, Parallel = 1, Point = 2 };

    int32_t index = 0;
    int32_t kind = Spotlight;
    int32_t x = 0, y = 0;
    int32_t height = 500;
    int32_t targetX = 0, targetY = 0;
    int32_t spreadAngle = 40;
    int32_t bandWidth = 30;
    int32_t strength = 100;
    ColorWRGB colour{0xFFFF, 0xFFFF, 0xFFFF};
    // Derived.
    int32_t xPixels = 0, yPixels = 0, heightPixels = 0;
    float tilt = 0.0f, azimuth = 0.0f;
    int32_t bandWidthPixels = 30;

    bool operator==(const LightSourceParam&) const = default;
};

} // namespace QV
