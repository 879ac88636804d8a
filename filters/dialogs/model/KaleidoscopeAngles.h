#pragma once
// The kaleidoscope dialog's angle arithmetic: the angle of a point on the
// thumbnail or the dial, the source wedge test and the record angle kept
// at the wedge's middle.
namespace QV::KaleidoscopeAngles {

// 360 / 2^divisions.
float sectorAngle(int divisions);
// The angle of (x, y) clockwise from straight up around (cx, cy), in
// [0, 360); the shorter half-axis is stretched to the longer.
double PointAngle(int x, int y, int cx, int cy);
// Whether thumbnail pixel (x, y) of a w x h thumbnail lies in the wedge
// starting at angle, sector wide (also across straight up).
bool InWedge(int x, int y, int w, int h, float angle, float sector);
// Above 180 becomes negative.
double SignedAngle(double angle);
// The start angle whose wedge's middle is the given angle.
double CentreWedge(double angle, float sector);
// The start angle for a point on the dial of the given square.
float SetAngleFromDial(int left, int top, int size, int x, int y, float sector);
// The start angle after the sector changed, keeping the wedge's middle.
float KeepMiddle(float angle, float oldSector, float newSector);

} // namespace QV::KaleidoscopeAngles
