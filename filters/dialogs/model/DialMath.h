#pragma once
// The maths of the round dials: which direction or angle a point picks,
// seen from the dial's centre, and the relative turn of a drag.
namespace QV::DialMath {

// The point's angle from the centre in degrees, 0..360, counter-clockwise
// from the left.
double pointAngle(int x, int y, int cx, int cy);
// One of eight directions (0 up, clockwise); a point exactly between two
// picks the clockwise one.
int embossDirection(int x, int y, int cx, int cy);
// Degrees clockwise from the top, to the nearest degree (-90..269).
int lineAngle(int x, int y, int cx, int cy);

// A drag that turns a base angle relative to where it started, counting
// whole turns instead of jumping back at the wrap.
class TurnDrag {
public:
    void start(int baseAngle, int pointAngle);
    // The base angle for the point's angle.
    int move(int pointAngle);

private:
    int offset_ = 0;
    int last_ = 0;
    int turns_ = 0;
};

} // namespace QV::DialMath
