/*
 * Draws the light direction as a ball kept in an off-screen bitmap. place must come first, since
 * it fixes the square and creates the bitmap; render then redraws the bitmap for an angle, and
 * show copies it to the dialog. Hit testing and angles use the same square, so they agree with
 * what is on screen.
 */
#include "generators/common/win/LightBall.h"

#include "generators/common/Preview3D.h"
#include "generators/common/win/PreviewBlit.h"

namespace generators {

LightBall::~LightBall()
{
    if (bitmap_)
        ::DeleteObject(bitmap_);
}

void LightBall::place(HWND dialog, int frameId)
{
    HWND frame = ::GetDlgItem(dialog, frameId);
    if (!frame)
        return;
    RECT r{};
    ::GetWindowRect(frame, &r);
    ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    QV::Rect f;
    f.set(r.left, r.top, r.right, r.bottom, false);
    square_ = QV::Preview3D::ballSquare(f);
    // The square's edges are inclusive: left 10 and right 50 give a size of 41.
    size_ = square_.right - square_.left + 1;
    // A repeated place replaces the bitmap, so the old one is freed here to keep a single owned
    // handle.
    if (bitmap_)
        ::DeleteObject(bitmap_);
    HDC screen = ::GetDC(nullptr);
    bitmap_ = ::CreateCompatibleBitmap(screen, size_, size_);
    HDC mem = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(mem, bitmap_);
    RECT all{0, 0, size_, size_};
    ::FillRect(mem, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

bool LightBall::contains(POINT p) const { return square_.isSet() && square_.contains(QV::Point(p.x, p.y)); }

double LightBall::angleAt(POINT p) const { return QV::Preview3D::lightAngleFromPoint(square_, p.x, p.y); }

void LightBall::render(double lightAngle)
{
    if (!bitmap_)
        return;
    HDC mem = PreviewBlit::screenMemoryDc();
    HGDIOBJ oldBmp = ::SelectObject(mem, bitmap_);
    RECT all{0, 0, size_, size_};
    ::FillRect(mem, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    // oldPen holds the DC's original pen. Selecting it back at the end releases the line pen too,
    // which must happen before either created pen is deleted; the system colour brushes are not
    // ours to delete.
    HGDIOBJ oldPen = ::SelectObject(mem, shadow);
    HGDIOBJ oldBrush = ::SelectObject(mem, ::GetSysColorBrush(COLOR_WINDOW));
    ::Ellipse(mem, 0, 0, size_, size_);
    HBRUSH text = ::GetSysColorBrush(COLOR_WINDOWTEXT);
    for (int i = 0; i < 16; ++i) {
        int x, y;
        QV::Preview3D::markCorner(size_, i, x, y);
        RECT m{x, y, x + 3, y + 3};
        ::FillRect(mem, &m, text);
    }
    HPEN line = ::CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SelectObject(mem, line);
    int ex, ey;
    QV::Preview3D::lineEnd(size_, lightAngle, ex, ey);
    ::MoveToEx(mem, size_ / 2, size_ / 2, nullptr);
    ::LineTo(mem, ex, ey);
    ::SelectObject(mem, oldBrush);
    ::SelectObject(mem, oldPen);
    ::DeleteObject(line);
    ::DeleteObject(shadow);
    ::SelectObject(mem, oldBmp);
    ::DeleteDC(mem);
}

void LightBall::show(HDC dc) const
{
    if (!bitmap_ || !square_.isSet())
        return;
    // An elliptic region leaves out its right and bottom edge, hence the extra pixel. RGN_AND
    // keeps any clipping already on the DC, and RestoreDC brings that back afterwards.
    HRGN clip = ::CreateEllipticRgn(square_.left, square_.top, square_.left + size_ + 1, square_.top + size_ + 1);
    const int saved = ::SaveDC(dc);
    ::ExtSelectClipRgn(dc, clip, RGN_AND);
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, bitmap_);
    ::BitBlt(dc, square_.left, square_.top, size_, size_, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::RestoreDC(dc, saved);
    ::DeleteObject(clip);
}

void LightBall::clear(HDC dc) const
{
    if (!square_.isSet())
        return;
    // FillRect excludes right and bottom, so adding size_ covers exactly the inclusive square.
    RECT r{square_.left, square_.top, square_.left + size_, square_.top + size_};
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
}

} // namespace generators
