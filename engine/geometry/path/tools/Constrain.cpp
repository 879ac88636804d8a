/*
 * Reduces the step from origin to point to whole pixels, forces it onto an allowed direction and
 * adds it to the truncated origin. With neither flag set, just the truncation remains.
 */
#include "engine/geometry/path/tools/Constrain.h"

#include <cmath>

namespace QV::FStroke {

namespace {

float signOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

} // namespace

// Whole parts are taken in floating point, so no coordinate can overflow.
TmpPoint<float> constrainPoint(const TmpPoint<float>& origin, const TmpPoint<float>& point, bool diagonal, bool axis)
{
    float dx = std::trunc(point.x - origin.x);
    float dy = std::trunc(point.y - origin.y);
    bool done = false;
    // With both flags, a step less than half as long on one axis loses that axis; others become
    // diagonal. (3, 10) turns into (0, 10), while (6, 10) turns into (6, 6).
    if (diagonal && axis) {
        if (std::fabs(dx) < std::trunc(std::fabs(dy) / 2.0f)) {
            dx = 0.0f;
            done = true;
        } else if (std::fabs(dy) < std::trunc(std::fabs(dx) / 2.0f)) {
            dy = 0.0f;
            done = true;
        }
    }
    if (!done && diagonal) {
        // The shorter side sets the length and each side keeps its sign, so (10, -4) becomes (4,
        // -4). A step of zero on one axis gives zero on both.
        if (std::fabs(dx) > std::fabs(dy))
            dx = signOf(dx) * std::fabs(dy);
        else
            dy = signOf(dy) * std::fabs(dx);
    } else if (!done && axis) {
        if (std::fabs(dx) > std::fabs(dy))
            dy = 0.0f;
        else
            dx = 0.0f;
    }
    return TmpPoint<float>(std::trunc(origin.x) + dx, std::trunc(origin.y) + dy);
}

} // namespace QV::FStroke
