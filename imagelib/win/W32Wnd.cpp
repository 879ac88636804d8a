/*
 * Binds a window handle to a cached rectangle, read when the record is built and rewritten after
 * the system accepts a change. The frame depends on the type: screen coordinates for W32Wnd and
 * W32Window, the parent's client area for W32DlgItem. moveTo() takes its size from the cache and
 * resize() its corner, while place() first reads the window again.
 */
#include "imagelib/win/W32Wnd.h"

#include "imagelib/wincore/WindowPlace.h"

namespace {
Rect fromRECT(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// The window's rectangle in its parent's client coordinates.
Rect inParent(HWND wnd, HWND parent)
{
    RECT r{};
    if (!GetWindowRect(wnd, &r))
        return Rect{};
    // A null source window means screen coordinates, and the count of 2 converts the RECT as its
    // two corner points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return fromRECT(r);
}
} // namespace

W32Wnd::W32Wnd(HWND wnd) : wnd_(wnd)
{
    RECT r{};
    if (wnd && IsWindow(wnd) && GetWindowRect(wnd, &r))
        rect_ = fromRECT(r);
}

BOOL W32Wnd::move(const Rect& r, BOOL repaint)
{
    if (!MoveWindow(wnd_, r.left, r.top, r.width(), r.height(), repaint))
        return FALSE;
    rect_ = r;
    return TRUE;
}

BOOL W32Wnd::moveTo(POINT p, BOOL repaint)
{
    // The cached size is kept: a 100x50 record moved to (10,20) asks for (10,20)-(110,70).
    return move(Rect{p.x, p.y, p.x + rect_.width(), p.y + rect_.height()}, repaint);
}

BOOL W32Wnd::resize(SIZE s, BOOL redraw)
{
    UINT flags = SWP_NOMOVE | SWP_NOZORDER | (redraw ? 0 : SWP_NOREDRAW);
    if (!SetWindowPos(wnd_, nullptr, 0, 0, s.cx, s.cy, flags))
        return FALSE;
    // SWP_NOMOVE leaves the corner where it was, so the new edges follow from the cached left and
    // top.
    rect_.right = rect_.left + s.cx;
    rect_.bottom = rect_.top + s.cy;
    return TRUE;
}

BOOL W32Wnd::place(POINT* out, POINT wanted)
{
    RECT d{};
    GetWindowRect(GetDesktopWindow(), &d);
    RECT mine{};
    GetWindowRect(wnd_, &mine);
    rect_ = fromRECT(mine);
    Point p = tarv::placeOnDesktop(fromRECT(d), rect_.width(), rect_.height(), Point{wanted.x, wanted.y});
    if (out)
        *out = POINT{p.x, p.y};
    // A top-level window moves in screen coordinates.
    return moveTo(POINT{p.x, p.y}, FALSE);
}

W32Window::W32Window(HWND wnd) { refresh(wnd); }

void W32Window::refresh(HWND wnd)
{
    wnd_ = wnd;
    rect_ = Rect{};
    RECT c{};
    if (!wnd || !GetClientRect(wnd, &c))
        return;
    POINT o{0, 0};
    ClientToScreen(wnd, &o);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height to add to
    // the origin.
    rect_ = Rect{o.x, o.y, o.x + c.right, o.y + c.bottom};
}

W32DlgItem::W32DlgItem(HWND dlg, int id) : id_(id)
{
    wnd_ = dlg ? GetDlgItem(dlg, id) : nullptr;
    if (wnd_)
        rect_ = inParent(wnd_, dlg);
}

W32DlgItem::W32DlgItem(HWND child)
{
    wnd_ = child;
    if (child && IsWindow(child)) {
        id_ = GetDlgCtrlID(child);
        rect_ = inParent(child, GetParent(child));
    }
}
