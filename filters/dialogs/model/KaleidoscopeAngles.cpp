/*
 * Computes the kaleidoscope's wedge angles in degrees. PointAngle and InWedge serve the thumbnail,
 * measuring clockwise from straight up; SetAngleFromDial turns a dial position into a start angle
 * of the same kind, which may be negative. The record stores the wedge's start, so half a sector
 * is subtracted wherever a middle is given.
 */
#include "filters/dialogs/model/KaleidoscopeAngles.h"

#include <cmath>

#include "filters/engines/common/FilterAngles.h"

namespace QV::KaleidoscopeAngles {

namespace {

double degrees(double radians)
{
    double d = radians == 0.0 ? 0.0 : FilterAngles::radiansToDegrees(radians);
    if (d < 0.0)
        d += 360.0;
    return d;
}

} // namespace

float sectorAngle(int divisions)
{
    // Bounds the shift below: 3 divisions give 360 / 8 = 45 degrees.
    const int n = divisions < 1 ? 1 : divisions > 10 ? 10 : divisions;
    return 360.0f / static_cast<float>(1 << n);
}

double PointAngle(int x, int y, int cx, int cy)
{
    // y is flipped because pixels grow downwards; 64 bits hold the products below.
    long long dx = x - cx, dy = cy - y;
    // With half-axes 100 and 50, dy 25 becomes 50, so a corner lies at 45 degrees.
    if (cx > cy) {
        if (cy != 0)
            dy = dy * cx / cy;
    } else if (cx != 0) {
        dx = dx * cy / cx;
    }
    // Passing dx first measures from straight up, clockwise.
    return degrees(std::atan2(static_cast<double>(dx), static_cast<double>(dy)));
}

bool InWedge(int x, int y, int w, int h, float angle, float sector)
{
    const int e = static_cast<int>(PointAngle(x, y, w / 2, h / 2));
    // One turn is enough for the start angles SetAngleFromDial gives, which stay above -360 for
    // sectors up to 180.
    const double a = angle, a1 = a >= 0.0 ? a : a + 360.0, s = sector;
    // Start 350 with sector 45 fails this test and takes 350 and up or below 35.
    if (a1 + s <= 360.0)
        return a1 <= e && e < a1 + s;
    // The wedge crosses straight up: its end is past 0.
    return e >= a1 || e < a1 + s - 360.0;
}

double SignedAngle(double angle) { return angle > 180.0 ? angle - 360.0 : angle; }

double CentreWedge(double angle, float sector)
{
    double a = angle - sector / 2.0;
    if (a < -180.0)
        a += 360.0;
    return a;
}

float SetAngleFromDial(int left, int top, int size, int x, int y, float sector)
{
    const int right = left + size - 1, bottom = top + size - 1;
    const double A0 = degrees(std::atan2(static_cast<double>((top + bottom) / 2 - y),
                                         static_cast<double>((left + right) / 2 - x)));
    double A = std::floor(A0 + 0.5);
    if (A >= 360.0)
        A -= 360.0;
    // The dial has 0 at the left and 90 at the top, hence the 90: straight up with sector 45 gives
    // -22.5.
    return static_cast<float>((A <= 180.0 ? A : A - 360.0) - 90.0 - sector / 2.0);
}

// From 0, a sector going from 90 to 45 gives 22.5; the middle stays at 45.
float KeepMiddle(float angle, float oldSector, float newSector) { return angle + oldSector / 2 - newSector / 2; }

} // namespace QV::KaleidoscopeAngles
