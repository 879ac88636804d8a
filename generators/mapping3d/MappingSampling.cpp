// The picture lookups: the edge rule, the single-picture rule, the
// alpha-weighted bilinear filter, the face tile mapping and the
// compositing over the base colour.
#include <algorithm>
#include <cmath>

#include "generators/mapping3d/Tool3DMapping.h"

namespace QV {

namespace {

// One axis of the edge rule. The period is size - 1: the last column is
// read as column 0. Coordinates below 0 (near the sphere's seam and poles)
// wrap by the same period when wrapping, else clamp at 0; a picture one
// pixel wide reads column 0 only.
float edgeAxis(float c, int size, bool wrap, bool& reached)
{
    const float last = static_cast<float>(size - 1);
    // With one pixel the period is zero and fmod would give NaN, so this case returns first.
    if (size <= 1) {
        if (c >= last)
            reached = true;
        return 0;
    }
    // For 100 pixels the period is 99: 99 wraps to 0 and 150 to 51. Only this upper end sets
    // reached; coordinates below 0 do not.
    if (c >= last) {
        reached = true;
        if (!wrap)
            return last;
        c -= last;
        if (c >= last)
            c = std::fmod(c, last);
        return c;
    }
    if (c < 0) {
        if (!wrap)
            return 0;
        c = std::fmod(c, last);
        // fmod keeps the sign, so -1 stays -1 and becomes 98 here.
        if (c < 0)
            c += last;
        // A tiny negative value plus the period can round up to the period itself, which would
        // break the range of 0 up to but excluding last.
        if (c >= last)
            c = 0;
    }
    return c;
}

} // namespace

// Only a sphere with a single picture clamps. The edge value carries bit 1 for x and bit 2 for y,
// and stays 0 when tiling.
void Tool3DMapping::wrapTexelCoord(float& x, float& y, int& edge) const
{
    const bool wrap = tilePicture != 0 || shape != Sphere;
    bool rx = false, ry = false;
    x = edgeAxis(x, textureWidth, wrap, rx);
    y = edgeAxis(y, textureHeight, wrap, ry);
    edge = 0;
    if (tilePicture == 0)
        edge = (rx ? 1 : 0) + (ry ? 2 : 0);
}

// Truncates to a pixel and clamps it into the picture. A null or empty picture gives a default
// Rgba.
Rgba Tool3DMapping::texelAt(float x, float y) const
{
    if (!texturePixels || textureWidth <= 0 || textureHeight <= 0)
        return Rgba{};
    const int ix = std::clamp(static_cast<int>(x), 0, textureWidth - 1);
    const int iy = std::clamp(static_cast<int>(y), 0, textureHeight - 1);
    const uint8_t* p = texturePixels + (static_cast<size_t>(iy) * textureWidth + ix) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

Rgba Tool3DMapping::fetchTexelWrapped(float x, float y) const
{
    int edge;
    wrapTexelCoord(x, y, edge);
    return texelAt(x, y);
}

// When not tiling, the picture shows in the middle tile only and the opaque base colour fills the
// others. u and v are tile coordinates whose whole part names the tile: with four repeats the
// middle is tile 2.
Rgba Tool3DMapping::fetchTexel(float x, float y, float u, float v) const
{
    int edge;
    float wx = x, wy = y;
    wrapTexelCoord(wx, wy, edge);
    const Rgba base{static_cast<uint8_t>(baseRGB[0]), static_cast<uint8_t>(baseRGB[1]),
                    static_cast<uint8_t>(baseRGB[2]), 255};
    if (tilePicture == 0) {
        const int hu = static_cast<int>(uRepeat) / 2;
        const int hv = static_cast<int>(vRepeat) / 2;
        const float tu = std::floor(u), tv = std::floor(v);
        bool use;
        if (tu == hu && tv == hv)
            use = edge == 0;
        else if (tu + 1 == hu && tv == hv && edge == 1)
            use = true;
        else if (tu == hu && tv + 1 == hv && edge == 2)
            use = true;
        else
            use = false;
        if (!use)
            return base;
    }
    return texelAt(wx, wy);
}

namespace {

// The samples are ordered top left, top right, bottom left, bottom right. Colours are weighted by
// alpha as well as distance, so clear pixels do not darken the rim: halfway between opaque red and
// a clear pixel, alpha is 127 and red stays 255.
Rgba bilinear(const Rgba s[4], float fx, float fy)
{
    if (s[0].a == 0 && s[1].a == 0 && s[2].a == 0 && s[3].a == 0)
        return Rgba{};
    const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    float a[4];
    float alphaSum = 0, weightSum = 0;
    for (int i = 0; i < 4; ++i) {
        a[i] = w[i] * s[i].a / 255;
        alphaSum += w[i] * s[i].a;
        weightSum += a[i];
    }
    Rgba out;
    out.a = static_cast<uint8_t>(std::clamp(static_cast<int>(alphaSum), 0, 255));
    // Reached when the only samples with alpha have zero weight; dividing would give NaN.
    if (weightSum == 0)
        return out;
    float c[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        c[0] += a[i] * s[i].r;
        c[1] += a[i] * s[i].g;
        c[2] += a[i] * s[i].b;
    }
    out.r = static_cast<uint8_t>(std::clamp(static_cast<int>(c[0] / weightSum), 0, 255));
    out.g = static_cast<uint8_t>(std::clamp(static_cast<int>(c[1] / weightSum), 0, 255));
    out.b = static_cast<uint8_t>(std::clamp(static_cast<int>(c[2] / weightSum), 0, 255));
    return out;
}

} // namespace

Rgba Tool3DMapping::sampleBilinear(float x, float y) const
{
    const float x0 = std::floor(x), y0 = std::floor(y);
    const Rgba s[4] = {fetchTexelWrapped(x0, y0), fetchTexelWrapped(x0 + 1, y0), fetchTexelWrapped(x0, y0 + 1),
                       fetchTexelWrapped(x0 + 1, y0 + 1)};
    return bilinear(s, x - x0, y - y0);
}

// All four neighbours get the pixel's own tile coordinates, so fetchTexel tells them apart only by
// the edge they reach.
Rgba Tool3DMapping::sampleFace(float x, float y, float u, float v) const
{
    const float x0 = std::floor(x), y0 = std::floor(y);
    const Rgba s[4] = {fetchTexel(x0, y0, u, v), fetchTexel(x0 + 1, y0, u, v), fetchTexel(x0, y0 + 1, u, v),
                       fetchTexel(x0 + 1, y0 + 1, u, v)};
    return bilinear(s, x - x0, y - y0);
}

void Tool3DMapping::faceTileCoords(float u, float v, float& tu, float& tv, float& x, float& y) const
{
    const int hu = static_cast<int>(uRepeat) / 2;
    tu = u * uRepeat - uRepeat / 2 + (2 * hu + 1) / 2.0f;
    // Truncation would leave a negative fraction. The start is above -0.5, so adding 1 once is
    // enough: -0.3 becomes 0.7.
    if (tu < 0)
        tu = tu + 1;
    x = (tu - std::trunc(tu)) * (textureWidth - 1);
    const int hv = static_cast<int>(vRepeat) / 2;
    tv = v * vRepeat - vRepeat / 2 + (2 * hv + 1) / 2.0f;
    if (tv < 0)
        tv = tv + 1;
    y = (tv - std::trunc(tv)) * (textureHeight - 1);
}

// Straight alpha over the base colour, kept in the 0 to 255 range: 200 at alpha 51 over 100 gives
// 40 + 80 = 120.
Vector3 Tool3DMapping::composite(const Rgba& s) const
{
    float c[3] = {static_cast<float>(s.r), static_cast<float>(s.g), static_cast<float>(s.b)};
    if (s.a != 255)
        for (int i = 0; i < 3; ++i)
            c[i] = c[i] * s.a / 255 + baseRGB[i] * (1 - s.a / 255.0f);
    return Vector3(c[0], c[1], c[2]);
}

} // namespace QV
