#pragma once
// A dialog's eyedropper: while picking, the dialog holds the mouse so that
// a click anywhere on the screen picks the colour there, but lets it go
// over its own eyedropper buttons, OK and Cancel so those stay clickable.
#include <windows.h>

#include <vector>

class Eyedropper {
public:
    // The dialog and the controls the pointer reaches while picking.
    void attach(HWND dialog, std::vector<int> freeControls);
    // Captures the mouse with the eyedropper cursor.
    void start();
    // Releases the mouse.
    void stop();
    bool picking() const { return picking_; }

    // A mouse move in the dialog's client coordinates while picking: over a
    // free control the mouse is let go with the arrow, elsewhere held with
    // the eyedropper. True when the left button is down (a click).
    bool mouseMove(UINT flags, POINT client);
    // A left press while picking: true and the screen point when it picks,
    // false over a free control.
    bool leftClick(POINT client, POINT& screen);

private:
    bool overFreeControl(POINT screen) const;
    void hold();

    HWND dialog_ = nullptr;
    std::vector<int> free_;
    bool picking_ = false;
};
