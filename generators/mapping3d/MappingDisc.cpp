// The disc: one square face whose inscribed circle is drawn, each pixel's
// ray cast onto its plane, the picture in polar coordinates taken about the
// camera's axis, the rim anti-aliased by the distance to the circle.
#include <algorithm>
#include <cmath>

#include "generators/mapping3d/Tool3DMapping.h"

namespace QV {

// Sizes the disc from the shorter render side: 400 pixels give a radius of 195.5 and a focal
// length of 977.5. The corners are turned about the origin first and pushed out by focalLength
// afterwards, so the disc spins about its own centre. Face takes its plane from the moved corners.
void Tool3DMapping::setupDisc()
{
    const int m = std::min(renderWidth, renderHeight);
    shapeSize = 0.98f * m;
    const float r = (0.98f * m - 1) / 2;
    discRadius_ = r;
    focalLength = 5 * r;
    uRepeat = static_cast<float>(repeatSetting);
    vRepeat = 1;
    const float corners[4][5] = {{-r, r, 0, 0, 0}, {-r, -r, 0, 0, 1}, {r, -r, 0, 1, 1}, {r, r, 0, 1, 0}};
    FaceVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].set(corners[i][0], corners[i][1], corners[i][2], corners[i][3], corners[i][4]);
        const Vector3 p = rotate(v[i].position());
        v[i].x = p.x, v[i].y = p.y, v[i].z = p.z + focalLength;
        project(v[i]);
    }
    disc_ = Face(v[0], v[1], v[2], v[3]);
}

void Tool3DMapping::discPixel(int j, int i, uint8_t* px) const
{
    const float r = discRadius_;
    // A ray parallel to the plane comes back as the origin, five radii from the disc's centre, so
    // the test below leaves that pixel transparent.
    const Vector3 p = planeHit(disc_.plane, j, i);
    const float dz = p.z - focalLength;
    const float dist = std::sqrt(p.x * p.x + p.y * p.y + dz * dz);
    if (!(dist < r)) {
        px[0] = px[1] = px[2] = px[3] = 0;
        return;
    }
    // Coverage falls from 1 to 0 over the last unit inside the rim: 0.25 from it, alpha is 63.
    const float cov = std::min(r - dist, 1.0f);
    // The polar mapping.
    float a = static_cast<float>(degrees(std::atan2(static_cast<double>(p.y), static_cast<double>(p.x))));
    // Moves angle zero from the right to the top. A hit on the right has 0, becomes -90 and then
    // 270; with four repeats that is 3.0, the start of a tile.
    a = a - 90;
    if (a < 0)
        a += 360;
    const float ua = uRepeat * a / 360;
    const float x = (ua - std::trunc(ua)) * (textureWidth - 1);
    const float vr = dist / r * vRepeat;
    const float y = (vr - std::trunc(vr)) * (textureHeight - 1);
    const Rgba sample = sampleBilinear(x, y);
    const Vector3 raw = composite(sample);
    const uint16_t shadedAlpha = 255;
    uint16_t rgb[3];
    shadeDisc(disc_.faceNormal, Vector3(raw.x / 255, raw.y / 255, raw.z / 255), rgb);
    px[0] = static_cast<uint8_t>(rgb[0]), px[1] = static_cast<uint8_t>(rgb[1]), px[2] = static_cast<uint8_t>(rgb[2]);
    px[3] = static_cast<uint8_t>(static_cast<int>(shadedAlpha * cov));
}

void Tool3DMapping::renderDiscRows(const MappingWindow& w, const Pump* pump) const
{
    // A disc turned away writes nothing, so the window's pixels stay as they came in.
    if (disc_.faceNormal.z >= 0)
        return;
    castRows(w, pump, [this](int j, int i, uint8_t* px) { discPixel(j, i, px); });
}

} // namespace QV
