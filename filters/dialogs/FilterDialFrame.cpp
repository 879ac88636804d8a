/*
 * Turns a frame control's rectangle into a centred square and draws a caller's face there without
 * flicker. create computes the geometry and the GDI objects, paint and redraw use them, and
 * release deletes them. The face draws from (0, 0) whether it goes to the bitmap or straight to
 * the target.
 */
#include "filters/dialogs/FilterDialFrame.h"

#include <algorithm>

void FilterDialFrame::create(HWND dialog, int frameId)
{
    // Frees the objects of an earlier create, so calling it again does not leak; it also nulls
    // dialog_, so it must come before the assignment below.
    release();
    dialog_ = dialog;
    HWND frame = ::GetDlgItem(dialog, frameId);
    if (!frame)
        return;
    ::GetWindowRect(frame, &frame_);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame_), 2);
    const int w = frame_.right - frame_.left, h = frame_.bottom - frame_.top;
    // The shorter side decides. A frame 100 wide and 60 high at left 10 gives d_ = 61 and left_ =
    // 10 + (100 - 61 + 1) / 2 = 30, with top_ equal to the frame's top.
    d_ = std::max(1, std::min(w + 1, h + 1));
    left_ = frame_.left + (w - d_ + 1) / 2;
    top_ = frame_.top + (h - d_ + 1) / 2;
    HDC screen = ::GetDC(nullptr);
    // Made from the screen DC, because a bitmap compatible with a fresh memory DC would be
    // monochrome. If this fails, paint draws directly.
    bitmap_ = ::CreateCompatibleBitmap(screen, d_, d_);
    ::ReleaseDC(nullptr, screen);
    faceBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    windowBrush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    textBrush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOWTEXT));
    shadowPen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    textPen = ::CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_WINDOWTEXT));
    thinTextPen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
}

void FilterDialFrame::release()
{
    // Nulling the handles makes a second release harmless. The geometry stays, so hit() and
    // centre() still answer afterwards.
    for (HGDIOBJ* o : {reinterpret_cast<HGDIOBJ*>(&faceBrush), reinterpret_cast<HGDIOBJ*>(&windowBrush),
                       reinterpret_cast<HGDIOBJ*>(&textBrush), reinterpret_cast<HGDIOBJ*>(&shadowPen),
                       reinterpret_cast<HGDIOBJ*>(&textPen), reinterpret_cast<HGDIOBJ*>(&thinTextPen),
                       reinterpret_cast<HGDIOBJ*>(&bitmap_)})
        if (*o) {
            ::DeleteObject(*o);
            *o = nullptr;
        }
    dialog_ = nullptr;
}

void FilterDialFrame::paint(HDC target, const std::function<void(HDC, int)>& face)
{
    // When the frame control is missing, create leaves dialog_ set but makes no brushes; the
    // second test covers that case.
    if (!dialog_ || !faceBrush)
        return;
    // Clip regions are in device units, so the target's device origin has to be the dialog's
    // client origin.
    HRGN clip = roundClip ? ::CreateEllipticRgn(left_, top_, left_ + d_ + 1, top_ + d_ + 1)
                          : ::CreateRectRgn(left_, top_, left_ + d_, top_ + d_);
    const int saved = ::SaveDC(target);
    ::SelectClipRgn(target, clip);
    if (bitmap_) {
        HDC mem = ::CreateCompatibleDC(target);
        HGDIOBJ old = ::SelectObject(mem, bitmap_);
        // The face may leave pens and brushes selected: this DC is deleted right after, and
        // RestoreDC undoes the direct path.
        face(mem, d_);
        ::BitBlt(target, left_, top_, d_, d_, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    } else {
        ::SetViewportOrgEx(target, left_, top_, nullptr);
        face(target, d_);
    }
    ::RestoreDC(target, saved);
    ::DeleteObject(clip);
}

void FilterDialFrame::redraw(const std::function<void(HDC, int)>& face)
{
    if (!dialog_)
        return;
    HDC dc = ::GetDC(dialog_);
    paint(dc, face);
    ::ReleaseDC(dialog_, dc);
}

// Tests the frame's rectangle, not the disc, so a press in a corner outside the circle counts too.
bool FilterDialFrame::hit(POINT p) const
{
    return p.x >= frame_.left && p.x <= frame_.right && p.y >= frame_.top && p.y <= frame_.bottom;
}

POINT FilterDialFrame::centre() const
{
    return POINT{(frame_.left + frame_.right) / 2, (frame_.top + frame_.bottom) / 2};
}

void FilterDialFrame::drawShadowEdges(HDC dc, int side) const
{
    ::SelectObject(dc, shadowPen);
    ::MoveToEx(dc, 0, 0, nullptr);
    ::LineTo(dc, side, 0);
    ::MoveToEx(dc, 0, 0, nullptr);
    ::LineTo(dc, 0, side);
}
