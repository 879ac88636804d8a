/*
 * Computes how strongly one light reaches a point of the image plane z = 0. The constructor
 * derives everything that depends on the light alone: direction, foot point, cone cosines or the
 * corners of the lit strip. intensity then picks spot, band or point by kind for each pixel and
 * only reads those fields, so changing a source field such as tilt or size afterwards does not
 * update them.
 */
#include "filters/engines/lighting/LightSource.h"

#include <algorithm>
#include <cmath>

#include "filters/engines/common/FilterAngles.h"

namespace QV {

namespace {

float radians(float degrees) { return static_cast<float>(degrees * FilterAngles::kDegToRadLighting); }

// Where the ray from l through p meets the image plane, as the axis foot.
void meet(const Vector3& l, const Vector3& p, float& x, float& y)
{
    // t is the step along the ray at which z becomes 0. From (0, 0, 10) through (3, 0, 5), w = 5
    // and t = 2, so x = 6. A ray parallel to the plane has no such point and yields (0, 0).
    const float w = l.z - p.z;
    if (w == 0.0f) {
        x = y = 0.0f;
        return;
    }
    const float t = l.z / w;
    x = t * p.x + (1.0f - t) * l.x;
    y = t * p.y + (1.0f - t) * l.y;
}

// One side test: whether p lies above exactly one of the two parallel lines
// through a and b along (dx, dy); e takes the distance to each line.
bool between(float fx, float fy, float ax, float ay, float bx, float by, float dx, float dy, float& e)
{
    bool aboveA, aboveB;
    // Lines with |dx| of 1 or less are taken as vertical and compared by x alone, which keeps the
    // slope finite.
    if (std::fabs(dx) > 1.0f) {
        const float u = dy / dx;
        const float ba = ay - u * ax, bb = by - u * bx;
        aboveA = u * fx + ba < fy;
        aboveB = u * fx + bb < fy;
        const float n = std::sqrt(u * u + 1.0f);
        // Dividing by n turns the vertical gap into the perpendicular distance. e only ever
        // shrinks, so it carries the nearest line over several calls.
        e = std::min(e, std::fabs(u * fx - fy + ba) / n);
        e = std::min(e, std::fabs(u * fx - fy + bb) / n);
    } else {
        aboveA = fx > ax;
        aboveB = fx > bx;
        e = std::min(e, std::fabs(fx - ax));
        e = std::min(e, std::fabs(fx - bx));
    }
    return aboveA != aboveB;
}

} // namespace

LightSource::LightSource(int32_t k, const Vector3& pos, float t, float az, float s, const ColorWRGB& c, float sz,
                         float ex)
    : position(pos), kind(k), tilt(t), azimuth(az), strength(s), colour(c), size(sz), exponent(ex)
{
    fraction[0] = static_cast<float>(c.red) * kFraction;
    fraction[1] = static_cast<float>(c.green) * kFraction;
    fraction[2] = static_cast<float>(c.blue) * kFraction;
    const float tr = radians(tilt), ar = radians(azimuth);
    // z is cos(tilt), so for tilts below 90 the ray heads for the plane from a negative z. At (0,
    // 0, -10) with tilt 45 and azimuth 0 the foot is (0, 10) and footDistance about 14.14.
    direction = Vector3(std::sin(tr) * std::sin(ar), std::sin(tr) * std::cos(ar), std::cos(tr));
    direction.normalize();
    const Vector3& L = position;
    reach = std::max(std::max(std::fabs(L.x), std::fabs(L.y)), std::fabs(L.z));
    const Vector3 P(L.x + reach * direction.x, L.y + reach * direction.y, L.z + reach * direction.z);
    meet(L, P, footX, footY);
    if (L.z - P.z == 0.0f)
        footX = footY = 0.0f;
    const float hx = footX - L.x, hy = footY - L.y;
    footDistance = std::sqrt(hx * hx + hy * hy + L.z * L.z);
    if (kind == 0) {
        const float half = size * 0.5f;
        // Full strength fills the inner nine tenths of the half angle: size 60 gives 27 degrees
        // inside and 30 at the edge.
        innerCos = std::cos(radians(0.9f * half));
        outerCos = std::cos(radians(half));
    } else if (kind == 1) {
        float ax, ay, bx, by;
        // The strip runs between the rays 22.5 degrees either side of the tilt and is size wide.
        // It is laid out along y first, then turned by the azimuth and moved to the light.
        rayPoint(tilt - 22.5f, ax, ay);
        rayPoint(tilt + 22.5f, bx, by);
        const float h = size * 0.5f;
        const float u[4] = {ax - h, ax + h, bx + h, bx - h}, v[4] = {ay, ay, by, by};
        const float ca = std::cos(ar), sa = std::sin(ar);
        for (int i = 0; i < 4; ++i) {
            cornerX[i] = L.x + u[i] * ca + v[i] * sa;
            cornerY[i] = L.y + v[i] * ca - u[i] * sa;
        }
        minX = *std::min_element(cornerX, cornerX + 4);
        maxX = *std::max_element(cornerX, cornerX + 4);
        minY = *std::min_element(cornerY, cornerY + 4);
        maxY = *std::max_element(cornerY, cornerY + 4);
    }
}

void LightSource::rayPoint(float angle, float& x, float& y) const
{
    // At 90 degrees the ray would run parallel to the plane, so the angle stays just short of it;
    // a tilt of 80 plus 22.5 is held this way.
    const float a = radians(std::clamp(angle, -89.99999f, 89.99999f));
    const Vector3& L = position;
    const Vector3 P(L.x, L.y + reach * std::sin(a), L.z + reach * std::cos(a));
    float mx, my;
    meet(L, P, mx, my);
    if (L.z - P.z == 0.0f) {
        x = y = 0.0f;
        return;
    }
    x = mx - L.x;
    y = my - L.y;
}

float LightSource::spot(float fx, float fy, const float* table) const
{
    Vector3 v(fx - position.x, fy - position.y, -position.z);
    const float D = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (D != 0.0f)
        v = Vector3(v.x / D, v.y / D, v.z / D);
    float s = strength;
    // Up to the foot's distance the strength is constant, then it falls with the square: twice as
    // far gives a quarter.
    if (D > footDistance) {
        const float q = footDistance / D;
        s = strength * (q * q);
    }
    const float c = v.dot(direction);
    if (c > innerCos)
        return s;
    // Written as a negation so that a NaN cosine also ends up dark.
    if (!(c > outerCos))
        return 0.0f;
    if (innerCos == outerCos)
        return s * 0.5f;
    // Places the cosine between the edge (0) and the inner cone (held to 99). A share of 0.505
    // gives t = 50.5, the mean of entries 50 and 51.
    const float t = std::clamp((c - outerCos) / (innerCos - outerCos) * 100.0f, 0.0f, 99.0f);
    const int i = static_cast<int>(t);
    const int j = std::min(i + 1, 99);
    const float f = t - static_cast<float>(i);
    return ((1.0f - f) * table[i] + f * table[j]) * s;
}

float LightSource::band(float fx, float fy) const
{
    // A quick rejection by bounding box before the four line distances are worked out.
    if (fx < minX || fx > maxX || fy < minY || fy > maxY)
        return 0.0f;
    float e = 100000.0f;
    // The corners run around the strip, so this pair holds the sides through corners 0 and 2, and
    // the next the two sides across them. A point is lit only between both pairs.
    const bool first = between(fx, fy, cornerX[0], cornerY[0], cornerX[2], cornerY[2], cornerX[1] - cornerX[0],
                               cornerY[1] - cornerY[0], e);
    const bool second = between(fx, fy, cornerX[0], cornerY[0], cornerX[1], cornerY[1], cornerX[3] - cornerX[0],
                                cornerY[3] - cornerY[0], e);
    if (!first || !second)
        return 0.0f;
    // The edge fades over 2.5 pixels: e = 1 gives 0.4 of the strength, and at 2.5 the ramp meets
    // full strength without a step.
    return e >= 2.5f ? strength : e * 0.4f * strength;
}

float LightSource::point(float fx, float fy) const
{
    const float vx = fx - position.x, vy = fy - position.y, vz = -position.z;
    const float D = std::sqrt(vx * vx + vy * vy + vz * vz);
    // At distance 0 the light gives its full strength; a light with no
    // reach at all lights nothing farther away.
    if (D == 0.0f)
        return strength;
    if (reach == 0.0f)
        return 0.0f;
    const float q = D / reach;
    // reach is the distance at which the light gives exactly its strength. With exponent 2, twice
    // that distance gives a quarter and half of it gives four times as much, so the result can
    // exceed strength.
    return strength / (exponent == 1.0f ? q : std::pow(q, exponent));
}

// The table matters to kind 0 alone. An unknown kind adds no light.
float LightSource::intensity(float fx, float fy, const float* table) const
{
    switch (kind) {
    case 0:
        return spot(fx, fy, table);
    case 1:
        return band(fx, fy);
    case 2:
        return point(fx, fy);
    default:
        return 0.0f;
    }
}

} // namespace QV
