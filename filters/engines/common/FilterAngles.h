#pragma once
// The angle conversions the filters use. Each keeps the digits its filters
// were tuned with; no engine or dialog writes its own.
namespace QV::FilterAngles {

// Degrees to radians with pi taken as 3.1415927.
inline constexpr double kDegToRad = 0.01745329277777778;
// The lighting filter's factor.
inline constexpr double kDegToRadLighting = 0.017453292519943295;
// Zigzag, eddy and one glass pattern.
inline constexpr double kDegToRadShort = 0.01745292611111111;
// The single-precision pi of the dial trackers.
inline constexpr float kPiFloat = 3.1415927f;

inline double radiansToDegrees(double x) { return 180.0 / (3.1415927 / x); }

} // namespace QV::FilterAngles
