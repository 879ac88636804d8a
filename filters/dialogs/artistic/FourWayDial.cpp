/*
 * Paints a four-direction dial and turns mouse points into directions for the dialog that owns it.
 * The direction itself is not kept here: it comes in to paintFace and goes out through the turn
 * callback. frame.dragging links the three mouse methods, so moves and releases without a press on
 * the face do nothing.
 */
#include "filters/dialogs/artistic/FourWayDial.h"

#include "filters/dialogs/model/DialMath.h"

void FourWayDial::paintFace(HDC dc, int d, int direction)
{
    const RECT all{0, 0, d, d};
    ::FillRect(dc, &all, frame.windowBrush);
    // The old pen and brush go back at the end, as the device context is the caller's and the new
    // ones belong to the frame.
    HGDIOBJ oldPen = ::SelectObject(dc, frame.shadowPen);
    HGDIOBJ oldBrush = ::SelectObject(dc, frame.windowBrush);
    ::Ellipse(dc, 0, 0, d, d);
    const int offset = kind == Kind::Wind ? 0 : 45;
    for (int i = 0; i < 4; ++i) {
        const QV::DialMath::DialRect t = QV::DialMath::fourWayTick(i, offset, 0, 0, d);
        const RECT mark{t.left, t.top, t.right, t.bottom};
        ::FillRect(dc, &mark, frame.textBrush);
    }
    // A record value outside the list shows as the first direction.
    const int dir = direction >= 0 && direction <= 3 ? direction : 0;
    // A direction of 7 or -1 is drawn as 0 here, but the record keeps its value.
    const QV::DialMath::DialPoint end =
        kind == Kind::Wind ? QV::DialMath::windNeedleEnd(dir, 0, 0, d) : QV::DialMath::lightNeedleEnd(dir, 0, 0, d);
    ::SelectObject(dc, frame.textPen);
    ::MoveToEx(dc, d / 2, d / 2, nullptr);
    ::LineTo(dc, end.x, end.y);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
}

int FourWayDial::directionAt(POINT p) const
{
    const POINT c = frame.centre();
    return kind == Kind::Wind ? QV::DialMath::windDirection(p.x, p.y, c.x, c.y)
                              : QV::DialMath::lightDirection(p.x, p.y, c.x, c.y);
}

void FourWayDial::press(POINT p, bool& previewDragging, const std::function<void(int)>& turn)
{
    if (!frame.ready() || !frame.hit(p))
        return;
    frame.dragging = previewDragging = true;
    turn(directionAt(p));
}

void FourWayDial::move(POINT p, bool buttonHeld, bool& previewDragging, const std::function<void(int)>& turn,
                       const std::function<void()>& end)
{
    if (!frame.dragging)
        return;
    if (buttonHeld) {
        turn(directionAt(p));
        return;
    }
    // The point is ignored on this path, so the direction stays at the last one turned to. Both
    // flags drop before end(), or its preview would still be held back.
    frame.dragging = previewDragging = false;
    end();
}

void FourWayDial::release(POINT p, bool& previewDragging, const std::function<void(int)>& turn,
                          const std::function<void()>& end)
{
    if (!frame.dragging)
        return;
    // The flags are cleared first here too, then the final point is taken, so that end() sees the
    // direction under the release.
    frame.dragging = previewDragging = false;
    turn(directionAt(p));
    end();
}
