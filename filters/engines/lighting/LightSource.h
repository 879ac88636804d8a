#pragma once
// The engine's form of one light: every per-light constant (direction,
// axis foot, cone limits, band corners) worked out once at construction.
#include <cstdint>

#include "filters/engines/common/ColorWRGB.h"
#include "filters/engines/common/Vector3.h"

namespace QV {

class LightSource {
public:
    LightSource() = default;
    // position = (x pixels, y pixels, -height pixels); size is the spread
    // angle of a spotlight and the band width in pixels otherwise.
    LightSource(int32_t kind, const Vector3& position, float tilt, float azimuth, float strength,
                const ColorWRGB& colour, float size, float exponent);

    // The light reaching image point (fx, fy), y upwards from the centre;
    // table is the spotlight edge profile of 100 entries.
    float intensity(float fx, float fy, const float* table) const;

    // The parallel band's corners at angle a from the vertical, relative to
    // the light's foot; (0, 0) when the ray runs parallel to the image.
    void rayPoint(float angle, float& x, float& y) const;

    Vector3 position;
    int32_t kind = 0;
    float tilt = 0.0f, azimuth = 0.0f, strength = 0.0f;
    ColorWRGB colour;
    float size = 0.0f, exponent = 1.0f;
    float fraction[3] = {0.0f, 0.0f, 0.0f};
    Vector3 direction;
    float innerCos = 0.0f, outerCos = 0.0f;
    float cornerX[4] = {0, 0, 0, 0}, cornerY[4] = {0, 0, 0, 0};
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    float footX = 0.0f, footY = 0.0f;
    // Distance from the light to its foot, and max(|x|, |y|, |z|).
    float footDistance = 0.0f, reach = 0.0f;

    static constexpr float kFraction = 1.5259022e-05f;

private:
    float spot(float fx, float fy, const float* table) const;
    float band(float fx, float fy) const;
    float point(float fx, float fy) const;
};

} // namespace QV
