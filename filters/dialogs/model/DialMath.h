#pragma once
// The maths of the round dials: which direction or angle a point picks,
// seen from the dial's centre, and the relative turn of a drag.
#include <vector>

namespace QV::DialMath {

// The point's angle from the centre in degrees, 0..360, counter-clockwise
// from the left.
double pointAngle(int x, int y, int cx, int cy);
// One of eight directions (0 up, clockwise); a point exactly between two
// picks the clockwise one.
int embossDirection(int x, int y, int cx, int cy);
// Degrees clockwise from the top, to the nearest degree (-90..269).
int lineAngle(int x, int y, int cx, int cy);

// The four-way dials. Wind: each direction owns the quarter centred on
// its axis (0 left, 1 up, 2 right, 3 down). Light: each owns a quadrant
// (0 upper left, 1 upper right, 2 lower right, 3 lower left).
int windDirection(int x, int y, int cx, int cy);
int lightDirection(int x, int y, int cx, int cy);

struct DialRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
struct DialPoint {
    int x = 0, y = 0;
};
// Tick i (0..3) of a dial of side d at (x, y), turned by offset degrees
// (0 wind, 45 light): a 3 x 3 square, right and bottom exclusive.
DialRect fourWayTick(int i, int offsetDegrees, int x, int y, int d);
// Where the needle of a dial of side d at (x, y) ends.
DialPoint windNeedleEnd(int direction, int x, int y, int d);
DialPoint lightNeedleEnd(int direction, int x, int y, int d);
// The spread dial's direction: as lineAngle, except that the halves just
// left of the centre that round up to a whole turn give -90 too.
int spreadDirection(int x, int y, int cx, int cy);
// The end of the spread dial's needle of a dial of the side d: 0.45 d from
// the centre (d / 2, d / 2) in the direction.
void spreadNeedleEnd(int direction, int d, double& x, double& y);

// The tile lattice drawn in a square of the side s: lines p apart (at
// least 1), k = 0 .. count on each side of the centre cell, turned about
// the centre by the direction.
struct LatticeLine {
    double x0, y0, x1, y1;
};
int latticeSpacing(int s, int scale);
int latticeLineCount(int s, int spacing);
std::vector<LatticeLine> latticeLines(int s, int scale, int direction);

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
