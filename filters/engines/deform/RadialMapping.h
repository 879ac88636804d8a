#pragma once
// The radial rules shared by the deformation engines and the dialog's
// sketch: the ellipse-to-circle normalisation, the offset of a new
// distance along the pixel's direction, and the spherize profiles. The
// engines work on floats, the sketch on doubles; both go through these.
#include <algorithm>
#include <cmath>

#include "filters/engines/common/FilterAngles.h"

namespace QV::RadialMapping {

inline double rad(double degrees) { return degrees * FilterAngles::kDegToRad; }
inline double deg(double radians) { return radians == 0.0 ? 0.0 : FilterAngles::radiansToDegrees(radians); }
// asin of a value that rounding may have pushed past the unit interval.
inline double asinClamped(double v) { return std::asin(std::clamp(v, -1.0, 1.0)); }

// An offset (or position) of the mapping.
template <typename T>
struct Vec {
    T x = 0, y = 0;
};

// Stretches the shorter half-axis so the ellipse becomes a circle;
// answers the circle's radius.
template <typename T>
int normalise(Vec<T>& d, int hw, int hh)
{
    if (hw > hh) {
        if (hh != 0)
            d.y = static_cast<T>(static_cast<double>(d.y) * hw / hh);
        return hw;
    }
    if (hw != 0)
        d.x = static_cast<T>(static_cast<double>(d.x) * hh / hw);
    return hh;
}

// Undoes normalise on an offset.
template <typename T>
void denormalise(Vec<T>& o, int hw, int hh)
{
    if (hw > hh) {
        if (hw != 0)
            o.y = static_cast<T>(static_cast<double>(o.y) * hh / hw);
    } else if (hh != 0) {
        o.x = static_cast<T>(static_cast<double>(o.x) * hw / hh);
    }
}

// The vector of length rho in the direction of d (r its length, not 0):
// the larger signed component is scaled, the other follows from rho.
template <typename T>
Vec<T> alongDirection(const Vec<T>& d, double r, double rho)
{
    Vec<T> o;
    if (d.x >= d.y) {
        o.x = static_cast<T>(static_cast<double>(d.x) * rho / r);
        const double q = rho * rho - static_cast<double>(o.x) * o.x;
        o.y = static_cast<T>(q > 0.0 ? std::sqrt(q) : 0.0);
        if (d.y < 0)
            o.y = -o.y;
    } else {
        o.y = static_cast<T>(static_cast<double>(d.y) * rho / r);
        const double q = rho * rho - static_cast<double>(o.y) * o.y;
        o.x = static_cast<T>(q > 0.0 ? std::sqrt(q) : 0.0);
        if (d.x < 0)
            o.x = -o.x;
    }
    return o;
}

// The whole radial rule for (i, j): newDistance(r, R) gives the new
// distance; the result is the offset from the centre (hw, hh).
template <typename T, typename F>
Vec<T> radialOffset(int i, int j, int hw, int hh, F newDistance)
{
    Vec<T> d{static_cast<T>(hw - i), static_cast<T>(hh - j)};
    const int R = normalise(d, hw, hh);
    const double r = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
    if (r == 0.0)
        return d;
    Vec<T> o = alongDirection(d, r, newDistance(r, static_cast<double>(R)));
    denormalise(o, hw, hh);
    return o;
}

// Spherize shape codes of the engine.
enum SpherizeShape : int { Sphere = 0, FishEye = 1, Flat = 2 };

// The sphere profile's angle for a strength (also the pipe's curvature).
inline double sphereAngle(int strength) { return std::clamp(static_cast<float>(strength) * 0.89999998f, -90.0f, 90.0f); }

// The sphere profile: magnifies the centre for A > 0, shrinks it otherwise.
inline double sphereDistance(double t, double A, double R)
{
    const double sA = std::sin(rad(A));
    if (A > 0.0)
        return R * deg(asinClamped(t * sA)) / A;
    const double below = std::sin(rad(90.0 * sA));
    return below == 0.0 ? R * t : R * std::sin(rad(90.0 * t * sA)) / below;
}

// The new distance of a spherize shape at t = r / R (clamped to 0..1).
inline double spherizeDistance(int shape, int strength, double t, double R)
{
    t = std::clamp(t, 0.0, 1.0);
    if (shape == FishEye) {
        const double B = std::clamp(static_cast<double>(static_cast<float>(strength) * 0.88999999f), -89.0, 89.0);
        const double tb = std::tan(rad(B));
        if (tb == 0.0)
            return R * t;
        return B > 0.0 ? R * std::tan(rad(t * B)) / tb : R - R * std::tan(rad((1.0 - t) * B)) / tb;
    }
    if (shape == Flat) {
        const float a = static_cast<float>(strength) * 0.0099999998f;
        if (a > 0.0f) {
            const float c = 1.0f - a;
            if (t <= c)
                return c == 0.0f ? 0.0 : R * (deg(asinClamped(c)) / 90.0) * t / c;
            return R * deg(asinClamped(t)) * static_cast<double>(0.011111111f);
        }
        const float b = a + 1.0f;
        if (t <= b)
            return b == 0.0f ? 0.0 : R * t * std::sin(rad(90.0 * b)) / b;
        return R * std::sin(rad(90.0 * t));
    }
    return sphereDistance(t, sphereAngle(strength), R);
}

// The ripple's new distance; fade multiplies the wave by cos(90° r / R).
// R is 0 only at r = 0, where every ratio counts as 0.
inline double rippleDistance(double r, double R, int waves, int amplitude, int phase, bool fade)
{
    double f = 1.0;
    if (fade)
        f = std::cos(rad(static_cast<float>(R != 0.0 ? 90.0 * r / R : 0.0)));
    return r - amplitude * std::sin(rad(phase + (R != 0.0 ? 360.0 * waves * r / R : 0.0))) * f;
}

// The rotation (radians) of zigzag and eddy at distance r of radius R.
inline double zigzagAngle(double r, double R, int angle, int waves)
{
    const double swing = angle * std::sin(rad(R != 0.0 ? 180.0 * waves * r / R : 0.0));
    return std::cos(rad(R != 0.0 ? 90.0 * r / R : 0.0)) * swing * FilterAngles::kDegToRadShort;
}

inline double eddyAngle(double r, double R, int angle)
{
    const double beta =
        R != 0.0 ? std::sin(rad(90.0 * r * (1.0 + std::cos(rad(90.0 * r / R))) / R)) : 0.0;
    return (angle * beta - angle) * FilterAngles::kDegToRadShort;
}

// Rotates the normalised offset of (i, j) by theta(r, R) and undoes the
// normalisation.
template <typename T, typename F>
Vec<T> rotatedOffset(int i, int j, int hw, int hh, F theta)
{
    Vec<T> d{static_cast<T>(hw - i), static_cast<T>(hh - j)};
    const int R = normalise(d, hw, hh);
    const double r = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
    const double a = theta(r, static_cast<double>(R));
    const double c = std::cos(a), s = std::sin(a);
    Vec<T> o{static_cast<T>(d.x * c - d.y * s), static_cast<T>(d.y * c + d.x * s)};
    denormalise(o, hw, hh);
    return o;
}

} // namespace QV::RadialMapping
