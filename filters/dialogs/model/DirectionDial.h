#pragma once
// The maths of the direction dials of camera shake, mirage and motion
// blur: where the needle and its circles go, and what a pointer on the dial
// picks. Every divisor is bounded first (a dial that could not be measured
// has radius 0; a stored count may be 0).
#include <array>
#include <cstdint>
#include <vector>

namespace QV::DirectionDial {

struct Pt {
    int x, y;
    bool operator==(const Pt&) const = default;
};

// The needle's end offset (h, v) from the centre: length radius x width /
// 99, the angle in degrees of 360 / steps each plus offset.
Pt needleOffset(double radius, int32_t width, int32_t angle, int steps = 360, int offset = 0);
// Mirage's circles between the centre and the needle's end: count - 1 of
// them (count brought to 1..9).
std::vector<Pt> mirageCircles(Pt centre, Pt offset, int32_t count);

// The pointer's angle seen from the centre (dx, dy = centre - pointer),
// to the nearest degree, halves up, 360 as 0.
int32_t trackAngle(int dx, int dy);
struct Track {
    int32_t angle;
    int32_t width;
};
// Camera shake and mirage: the angle and the width from the distance
// (1..99, the rim and beyond 99).
Track trackDial(Pt centre, Pt pointer, double radius);

// Motion blur's face: 16 tick squares (left, top, right, bottom) clockwise
// from the top, and the needle's end for an angle.
std::array<std::array<int, 4>, 16> motionTicks(Pt centre, int side);
Pt motionNeedleEnd(Pt centre, int side, int32_t angle);

} // namespace QV::DirectionDial
