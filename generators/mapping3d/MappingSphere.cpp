// The sphere: a ray per pixel from a camera on the z axis, Phong lighting
// and the picture by longitude and latitude, the silhouette anti-aliased
// analytically. The angles turn the picture, not the sphere.
#include <algorithm>
#include <cmath>

#include "generators/mapping3d/Tool3DMapping.h"

namespace QV {

// Finds the picture point seen at q, the hit already turned by rotate, and leaves its colour in
// shade. Longitude gives u, two units for a full turn; latitude gives v, from 0 at the top pole to
// 1 at the bottom, before offset and repeat. With uOffset 0 and uRepeat 2, q = (0, 0, r) has a =
// 180, so ur = 2: tile 2, fraction 0.
void Tool3DMapping::sphereTexel(const Vector3& q, Shade& shade) const
{
    float a = static_cast<float>(degrees(std::atan2(static_cast<double>(q.z), static_cast<double>(-q.x))));
    if (a < 0)
        a += 360;
    a = a + 90;
    if (a >= 360)
        a -= 360;
    const float ur = (a / 180 + uOffset) * uRepeat;
    const int iu = static_cast<int>(ur);
    const float fu = ur - iu;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // Rounding can put the sine just past 1.
    const double sine = length > 0 ? std::clamp(static_cast<double>(q.y / length), -1.0, 1.0) : 0.0;
    const float b = static_cast<float>(degrees(std::asin(sine)));
    const float vr = (1 - (b + 90) / 180 + vOffset) * vRepeat;
    const int iv = static_cast<int>(vr);
    const float fv = vr - iv;
    const float x = fu * textureWidth;
    const float y = fv * textureHeight;
    const Rgba base{static_cast<uint8_t>(baseRGB[0]), static_cast<uint8_t>(baseRGB[1]),
                    static_cast<uint8_t>(baseRGB[2]), 255};
    // Without tiling the picture shows in this one tile, and the base colour fills the others.
    const int tileU = static_cast<int>(uRepeat);
    const int tileV = static_cast<int>(vRepeat) / 2;
    Rgba first;
    if (tilePicture != 0 || (iu == tileU && iv == tileV))
        first = sampleBilinear(x, y);
    else
        first = base;
    float m = 0;
    Rgba second;
    // The last two texels before a seam fade into the start of the next tile: x = textureWidth - 1
    // gives m = 0.5. For pictures under 20 texels wide the 0.9 test is the tighter one and holds
    // the fade to the last tenth. Where both seams meet, this branch wins.
    if (fu > 0.9f && x > textureWidth - 2) {
        m = (2 - (textureWidth - x)) / 2;
        second = tilePicture != 0 || (iu + 1 == tileU && iv == tileV) ? sampleBilinear(0, y) : base;
    } else if (fv > 0.9f && y > textureHeight - 2) {
        m = (2 - (textureHeight - y)) / 2;
        second = tilePicture != 0 || (iv + 1 == tileV && iu == tileU) ? sampleBilinear(x, 0) : base;
    }
    const Vector3 c1 = composite(first);
    const Vector3 c2 = m != 0 ? composite(second) : Vector3(0, 0, 0);
    shade.alpha = static_cast<uint16_t>(255 * (1 - m) + 255 * m);
    shade.surfaceColour = Vector3((c1.x * (1 - m) + c2.x * m) / 255, (c1.y * (1 - m) + c2.y * m) / 255,
                                  (c1.z * (1 - m) + c2.z * m) / 255);
}

void Tool3DMapping::spherePixel(int j, int i, uint8_t* px) const
{
    const float x0 = -renderWidth * 0.5f;
    const float y0 = renderHeight * 0.5f;
    // About 0.866, the cosine of 30 degrees. With a radius of half shapeSize the silhouette ray
    // leaves the axis at 30 degrees, so k times the pixel's distance from the centre is how far
    // that ray passes from the sphere's centre.
    const float k = static_cast<float>(std::sin(1.0471975666666666));
    const float r = sphereRadius;
    const float x = x0 + j, y = y0 - i;
    Vector3 rayDir(x, y, -shapeSize);
    rayDir.normalize();
    const Vector3 origin(0, 0, shapeSize);
    const Vector3 e(origin.x - sphereCentre.x, origin.y - sphereCentre.y, origin.z - sphereCentre.z);
    const float b = 2 * e.dot(rayDir);
    // rayDir has unit length, so the quadratic's leading factor is 1. A negative discriminant is a
    // miss and leaves best at its marker.
    const float disc = b * b - 4 * (e.dot(e) - r * r);
    float best = 1e15f;
    if (disc >= 0) {
        const float t = (-b - std::sqrt(disc)) / 2;
        if (t < best)
            best = t;
    }
    if (best == 1e15f) {
        px[0] = px[1] = px[2] = px[3] = 0;
        return;
    }
    const Vector3 p(origin.x + best * rayDir.x, origin.y + best * rayDir.y, origin.z + best * rayDir.z);
    Vector3 normal(p.x - sphereCentre.x, p.y - sphereCentre.y, p.z - sphereCentre.z);
    normal.normalize();
    const Vector3 q = rotate(p);
    // Phong: diffuse, the reflected light against the ray, the picture.
    const float nl = normal.dot(lightDir);
    const float diffuse = nl < 0 ? 0 : nl;
    // This is the reversed mirror direction, and rayDir runs away from the eye, so the two signs
    // cancel in s.
    const Vector3 refl(lightDir.x - 2 * nl * normal.x, lightDir.y - 2 * nl * normal.y, lightDir.z - 2 * nl * normal.z);
    const float s = refl.dot(rayDir);
    const float specular = phongSpecular(s, specularExponent);
    Shade shade;
    sphereTexel(q, shade);
    const float amb[3] = {ambient.x, ambient.y, ambient.z};
    const float sc[3] = {shade.surfaceColour.x, shade.surfaceColour.y, shade.surfaceColour.z};
    const float spc[3] = {specularColour.x, specularColour.y, specularColour.z};
    for (int c = 0; c < 3; ++c)
        shade.rgb[c] = static_cast<uint16_t>(std::min((amb[c] + diffuse) * sc[c] + spc[c] * specular, 1.0f) * 255);
    const float edge = r - k * std::sqrt(x * x + y * y);
    // The floor turns a negative edge into alpha 0; a product such as -76 would wrap to 180 in the
    // byte. With r = 100, a pixel 114.9 from the centre has edge 0.49 and alpha 125.
    const int alpha = edge > 1 ? shade.alpha : static_cast<int>(std::max(edge, 0.0001f) * shade.alpha);
    px[0] = static_cast<uint8_t>(shade.rgb[0]);
    px[1] = static_cast<uint8_t>(shade.rgb[1]);
    px[2] = static_cast<uint8_t>(shade.rgb[2]);
    px[3] = static_cast<uint8_t>(alpha);
}

void Tool3DMapping::renderSphereRows(const MappingWindow& w, const Pump* pump) const
{
    const int rowEnd = std::min(w.top + w.height, std::min(renderHeight, outHeight));
    const int colEnd = std::min(w.left + w.width, std::min(renderWidth, outWidth));
    const int firstRow = pump ? 0 : std::max(w.top, 0);
    for (int i = firstRow; i < (pump ? renderHeight : rowEnd); ++i) {
        // Read once per row: 1 skips the row and its pump, 0 draws and then pumps, and -1 makes a
        // render without a pump ignore cancelState.
        const int state = pump ? cancelState : -1;
        if (state == 1)
            continue;
        if (i >= w.top && i < rowEnd)
            for (int j = std::max(w.left, 0); j < colEnd; ++j)
                spherePixel(j, i, w.pixels + (static_cast<size_t>(i - w.top) * w.width + (j - w.left)) * 4);
        if (pump && state == 0 && *pump)
            (*pump)();
    }
}

} // namespace QV
