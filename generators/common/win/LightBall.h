#pragma once
// The light ball of the 3D generators: a disc with sixteen marks and a line
// towards the light, placed in a hidden frame control of the dialog.
#include <windows.h>

#include "engine/tiles/Rect.h"

namespace generators {

class LightBall {
public:
    LightBall() = default;
    ~LightBall();
    LightBall(const LightBall&) = delete;
    LightBall& operator=(const LightBall&) = delete;

    // The square of side min(w, h) + 1 centred in the frame control, in the
    // dialog's client coordinates; the ball bitmap of the control's size,
    // filled with the face colour.
    void place(HWND dialog, int frameId);
    const QV::Rect& square() const { return square_; }
    bool contains(POINT p) const;
    // The light angle (-269 .. 90) for a point of the dialog's client area.
    double angleAt(POINT p) const;

    // Redraws the ball bitmap for the angle.
    void render(double lightAngle);
    // Copies the ball into the dialog through a circular clip.
    void show(HDC dc) const;
    // Fills the square with the face colour (the ball hidden).
    void clear(HDC dc) const;

private:
    QV::Rect square_;
    int size_ = 0;
    HBITMAP bitmap_ = nullptr;
};

} // namespace generators
