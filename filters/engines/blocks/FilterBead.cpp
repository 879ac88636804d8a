/*
 * Ray-traces a lit sphere over each square cell of a band and tints it with the cell's mean
 * colour. processBuffer takes the means through cellMeans, casts one ray per pixel from an eye in
 * front of the cell, then sums ambient, diffuse and specular light. The distance to the rim
 * decides whether a pixel is written whole or faded. margins makes the band as high as a cell, so
 * a band is one row of cells, and cells write separate pixels, which lets workers share the band.
 */
#include "filters/engines/blocks/FilterBead.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/engines/blocks/BandPlanes.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

struct Vec {
    float x, y, z;
};
inline float dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// v must not have zero length. The rays have a z of -kEye and the normals come from a sphere of
// radius 1 or more, so neither divides by zero.
inline Vec normalised(const Vec& v)
{
    const float l = std::sqrt(dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

constexpr float kEye = 2000.0f;
constexpr float kAmbient = 0.3f;
constexpr float kSpecularWeight = 1.0f;
constexpr int kShininess = 24;

} // namespace

FilterBead::FilterBead() : FilterCommonBuff(0, 0) {}

FilterBeadWithData::FilterBeadWithData(int s, bool t, bool k)
{
    size = s;
    transparentBackground = t;
    keepTexture = k;
}

void FilterBead::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    const int s = std::max(size, 1);
    top = 0, bottom = s, left = 0, right = s, lines = s, merge = 1;
}

bool FilterBead::processBuffer(Pinsel*, const Rect&, int stride, int count, const Point&, uint16_t* coverage,
                               int channels, uint16_t* const* source, uint16_t* sourceMask,
                               uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* flags)
{
    if (channels != 3 || count <= 0 || size < 1)
        return true;
    const BandPlanes b{stride, count, channels, coverage, source, sourceMask, destination, destinationMask, flags};
    // A last cell cut by the right edge is still drawn whole: 120 columns at size 50 give 3 cells,
    // and columns 120 to 149 fall in the right margin.
    const int s = size, cells = (count + s - 1) / s;
    const Vec light = normalised({-1.0f, 1.0f, 1.0f});
    const float h = float(s) / 2.0f, radius = float(s + 1) / 2.0f;
    // Cells are drawn each on its own: any worker may take any run of them.
    ParallelRows::run(cells, std::max(1, 4096 / (s * s)), [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            const int x0 = i * s;
            uint16_t mean[3], maskMean;
            cellMeans(b, x0, s, mean, maskMean);
            float base[3];
            for (int k = 0; k < 3; ++k)
                base[k] = float(mean[k]) / 65535.0f;
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x) {
                    const ptrdiff_t p = b.at(x0 + x, y);
                    const Vec dir = normalised({float(x) - h, h - float(y), -kEye});
                    // dir has unit length, so the quadratic's leading factor is 1 and drops out.
                    // The smaller root, taken below, is the side of the sphere that faces the eye.
                    const float pp = 2.0f * (kEye * dir.z), q = kEye * kEye - radius * radius;
                    const float disc = pp * pp - 4.0f * q;
                    float t = 0.0f;
                    bool hit = disc >= 0.0f;
                    if (hit) {
                        t = (-pp - std::sqrt(disc)) / 2.0f;
                        hit = t < 1e15f;
                    }
                    if (!hit) {
                        for (int k = 0; k < 3; ++k)
                            destination[k][p] = 0;
                        destinationMask[p] = transparentBackground ? 0 : maskMean;
                        continue;
                    }
                    const Vec n = normalised({t * dir.x, t * dir.y, t * dir.z + kEye});
                    const float nl = dot(n, light);
                    const float diffuse = std::max(0.0f, nl);
                    const Vec refl{light.x - 2.0f * nl * n.x, light.y - 2.0f * nl * n.y, light.z - 2.0f * nl * n.z};
                    const float rd = dot(refl, dir);
                    float specular = 0.0f;
                    // The exponent is even, so without this test a negative rd would give a
                    // highlight on the wrong side.
                    if (rd >= 0.0f) {
                        specular = 1.0f;
                        for (int e = 0; e < kShininess; ++e)
                            specular *= rd;
                    }
                    float value[3];
                    for (int k = 0; k < 3; ++k) {
                        const float c = std::min(1.0f, (kAmbient + diffuse) * base[k] +
                                                           (1.0f + base[k]) * (specular * kSpecularWeight) / 3.0f);
                        value[k] = float(int(c * 65535.0f));
                        if (keepTexture)
                            value[k] = float(int(0.25f * float(source[k][p]) + 0.75f * value[k]));
                    }
                    float e = radius - std::sqrt((float(x) - h) * (float(x) - h) + (h - float(y)) * (h - float(y)));
                    if (e > 1.0f) {
                        for (int k = 0; k < 3; ++k)
                            destination[k][p] = uint16_t(value[k]);
                        destinationMask[p] = maskMean;
                        continue;
                    }
                    // Perspective makes the outline slightly wider than radius, so a hit can have
                    // e just below 0, and the values scaled by it would go negative before the
                    // uint16_t conversion.
                    e = std::max(e, 0.0001f);
                    // At e 0.5 a transparent rim keeps its colour and halves the mask; an opaque
                    // one halves the colour towards the black background and keeps the mask.
                    if (transparentBackground) {
                        for (int k = 0; k < 3; ++k)
                            destination[k][p] = uint16_t(value[k]);
                        destinationMask[p] = uint16_t(int(float(maskMean) * e));
                    } else {
                        for (int k = 0; k < 3; ++k)
                            destination[k][p] = uint16_t(int(value[k] * e));
                        destinationMask[p] = maskMean;
                    }
                }
        }
    });
    return true;
}

} // namespace QV
