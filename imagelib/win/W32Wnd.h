#pragma once
// A window handle with its rectangle, and the geometry routines that keep
// the two in step. W32Window holds the client area instead; W32Dlg marks a
// dialog's record.
#include <windows.h>

#include "imagelib/core/Export.h"
#include "imagelib/core/Records.h"

class TARVLIB_API W32Wnd {
public:
    W32Wnd() = default;
    // The window rectangle in screen coordinates; zeros for a non-window.
    explicit W32Wnd(HWND wnd);

    HWND hwnd() const { return wnd_; }
    operator HWND() const { return wnd_; }
    const Rect& rect() const { return rect_; }

    POINT origin() const { return POINT{rect_.left, rect_.top}; }
    SIZE size() const { return SIZE{rect_.width(), rect_.height()}; }
    BOOL move(const Rect& r, BOOL repaint);
    BOOL move(const W32Wnd& other, BOOL repaint) { return move(other.rect_, repaint); }
    BOOL moveTo(POINT p, BOOL repaint);
    BOOL resize(SIZE s, BOOL redraw);
    BOOL resize(int width, int height, BOOL redraw) { return resize(SIZE{width, height}, redraw); }
    BOOL resize(const Rect& r, BOOL redraw) { return resize(SIZE{r.width(), r.height()}, redraw); }
    // Moves the window to wanted, kept on the desktop (see placeOnDesktop);
    // the point reached goes to out.
    BOOL place(POINT* out, POINT wanted);

protected:
    HWND wnd_ = nullptr;
    Rect rect_;
};

class TARVLIB_API W32Window : public W32Wnd {
public:
    W32Window() = default;
    // The client area in screen coordinates.
    explicit W32Window(HWND wnd);
    // Refreshes the record from wnd.
    void refresh(HWND wnd);
};

class TARVLIB_API W32Dlg : public W32Window {
public:
    W32Dlg() = default;
    explicit W32Dlg(HWND wnd) : W32Window(wnd) {}
};

// One control of a dialog, its rectangle in the dialog's client coordinates.
class TARVLIB_API W32DlgItem : public W32Wnd {
public:
    W32DlgItem(HWND dlg, int id);
    // From a child handle alone: the parent is asked.
    explicit W32DlgItem(HWND child);
    int id() const { return id_; }

protected:
    int id_ = 0;
};
