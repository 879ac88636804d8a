#pragma once
// The brush preview's transform overlay: an ellipse of major radius 25
// with a square handle for the aspect and a triangle for the angle.
#include <cstdint>

namespace brushes {

// Where the overlay's pixels and lines go.
class OverlaySink {
public:
    virtual ~OverlaySink() = default;
    virtual void line(int x0, int y0, int x1, int y1) = 0;
};

class TransformOverlay {
public:
    static constexpr int kMajorRadius = 25;
    static constexpr int kDepth = 16;
    static constexpr float kArcFactor = 0.5523f;
    static constexpr int kHandleHalf = 3;

    // Centre, aspect point for an aspect percent and the angle, as the
    // preview sets the overlay up before drawing.
    void Setup(int width, int height, float aspectPercent, float angleDegrees);

    // b from the aspect point, at most R.
    void UpdateMinorRadius();
    // The direction of the rotation point from the centre, in (0, 360].
    void UpdateAngle();
    // The 13 ellipse points (16.16), the axis cross and the triangle,
    // turned by the angle.
    void ComputePoints();

    void DrawEllipse(OverlaySink& sink) const;
    // A cubic arc of four 16.16 points, subdivided down to depth 0 or
    // until its ends are next to each other.
    void DrawArc(OverlaySink& sink, const int32_t arc[4][2], int depth) const;

    // Hit boxes: left and top edges in, right and bottom out.
    bool InRotationBox(int x, int y) const;
    bool InAspectBox(int x, int y) const;
    // The aspect a release gives: 0 to 100 in steps of 4.
    int ReleasedAspect() const { return b * 100 / kMajorRadius; }

    int cx = 0, cy = 0;
    int R = kMajorRadius;
    int aspectX = 0, aspectY = 0;
    int rotationX = 0, rotationY = 0;
    int a = 0, b = 0;
    float angle = 0.0f;
    int32_t points[13][2] = {};
    int depth = kDepth;
    int axis[4][2] = {};
    int triangle[3][2] = {};
};

} // namespace brushes
