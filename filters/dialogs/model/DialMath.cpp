#include "filters/dialogs/model/DialMath.h"

#include <cmath>

#include "filters/engines/common/FilterAngles.h"

namespace QV::DialMath {

double pointAngle(int x, int y, int cx, int cy)
{
    const double r = std::atan2(static_cast<double>(cy - y), static_cast<double>(cx - x));
    double t = r == 0.0 ? 0.0 : FilterAngles::radiansToDegrees(r);
    if (t < 0)
        t += 360.0;
    return t;
}

int embossDirection(int x, int y, int cx, int cy)
{
    const double t = pointAngle(x, y, cx, cy);
    int g = (1 + static_cast<int>(std::floor(t / 22.5))) / 2;
    if (g == 8)
        g = 0;
    int d = g - 2;
    return d < 0 ? d + 8 : d;
}

int lineAngle(int x, int y, int cx, int cy)
{
    const double t = pointAngle(x, y, cx, cy);
    const int g = (1 + static_cast<int>(std::floor(2.0 * t))) / 2;
    return g - 90;
}

void TurnDrag::start(int baseAngle, int point)
{
    offset_ = baseAngle - point;
    last_ = point;
    turns_ = 0;
}

int TurnDrag::move(int point)
{
    // A step of more than half a turn is the wrap, not a jump.
    const int step = point - last_;
    if (step > 180)
        --turns_;
    else if (step < -180)
        ++turns_;
    last_ = point;
    return offset_ + point + 360 * turns_;
}

} // namespace QV::DialMath
