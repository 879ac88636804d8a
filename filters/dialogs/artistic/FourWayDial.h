#pragma once
// The dial of the wind and light-and-shadow dialogs: four directions on a
// round face, the needle, and the drag protocol through the dial frame.
#include <functional>

#include "filters/dialogs/FilterDialFrame.h"

class FourWayDial {
public:
    enum class Kind { Wind, Light };
    explicit FourWayDial(Kind kind) : kind(kind) {}

    // The face for a direction, in a d x d square at (0, 0).
    void paintFace(HDC dc, int d, int direction);
    // The direction a point on the dialog picks.
    int directionAt(POINT p) const;

    Kind kind;
    FilterDialFrame frame;
};
