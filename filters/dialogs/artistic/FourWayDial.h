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

    // The drag: a press on the face starts it, moves with the button held
    // turn the needle, the release ends it where it is; a move without the
    // button (released outside the dialog) ends it there. `turn` takes each
    // direction picked, `end` previews what was chosen; `previewDragging`
    // holds the preview back meanwhile.
    void press(POINT p, bool& previewDragging, const std::function<void(int)>& turn);
    void move(POINT p, bool buttonHeld, bool& previewDragging, const std::function<void(int)>& turn,
              const std::function<void()>& end);
    void release(POINT p, bool& previewDragging, const std::function<void(int)>& turn,
                 const std::function<void()>& end);

    Kind kind;
    FilterDialFrame frame;
};
