/*
 * Turns mouse presses, moves and releases into one zoom request to the engine. A press records the
 * start point and captures the mouse, moves update the opposite corner and redraw the rectangle,
 * and the release chooses between click and rectangle zoom. Outside a drag, moves only refresh the
 * cursor and the pointer information.
 */
#include "engine/tools/CmdZoom.h"

#include "engine/geometry/GStroke.h"
#include "engine/tools/gestures/FeedbackRows.h"

namespace QV {

enum CmdZoomRequest : int { CmdZoomRequestIn = 1, CmdZoomRequestOut = 2, CmdZoomRequestRect = 3 };

void Pinsel::CmdZoom::updateCursor(Pinsel* e)
{
    // The addition relies on the Shift cursor's value following CursorZoomIn directly.
    e->setCursorKind(CursorZoomIn + ((e->modifiers & ShiftHeld) ? 1 : 0), CursorTool);
}

bool Pinsel::CmdZoom::beginZoom(void* c, Pinsel* e, const TmpPoint<float>& p, bool out, bool allowRect)
{
    // A second button pressed during a drag changes neither the start point nor the capture.
    if (dragging)
        return true;
    e->captureMouse(c, e);
    e->clearOverlay(0);
    start = current = p;
    dragging = 1;
    rectAllowed = allowRect ? 1 : 0;
    e->setCursorKind(out ? CursorZoomOut : CursorZoomIn, CursorTool);
    return true;
}

int Pinsel::CmdZoom::endZoom(void* c, Pinsel* e, const TmpPoint<float>&, bool out, bool leftButton)
{
    if (!dragging)
        return 0;
    updateCursor(e);
    e->releaseMouse(c, e);
    e->clearOverlay(0);
    dragging = 0;
    int kind;
    // The release point is not used; current holds the last position stored by mouseMove. A press
    // at (10,10) moved to (10,12) asks for a rectangle, while moving back to (10,10) counts as a
    // click.
    if (leftButton && (start.x != current.x || start.y != current.y))
        kind = CmdZoomRequestRect;
    else
        kind = out ? CmdZoomRequestOut : CmdZoomRequestIn;
    return e->zoomRequest(kind, start, current);
}

void Pinsel::CmdZoom::mouseDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t, bool, int)
{
    beginZoom(c, e, p, (e->modifiers & ShiftHeld) != 0, true);
}

void Pinsel::CmdZoom::rightDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t, bool, int)
{
    beginZoom(c, e, p, false, true);
}

void Pinsel::CmdZoom::mouseUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t, bool, int)
{
    endZoom(c, e, p, (e->modifiers & ShiftHeld) != 0, true);
}

void Pinsel::CmdZoom::rightUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t, bool, int)
{
    // The test is the reverse of mouseUp's: a right click zooms out, and in with Shift. Passing
    // false for leftButton rules out a rectangle request.
    endZoom(c, e, p, (e->modifiers & ShiftHeld) == 0, false);
}

void Pinsel::CmdZoom::mouseMove(void*, Pinsel* e, const TmpPoint<float>& p, uint16_t, bool, int)
{
    if (!dragging) {
        updateCursor(e);
    } else if (rectAllowed && e->display) {
        e->clearOverlay(0);
        current = p;
        FeedbackList rect;
        rect.items.reserve(1);
        rect.items.add(new GStrokeRect(start, current, 0));
        rect.addToRow(e->display, 0);
    }
    e->updatePointerInfo(p);
}

// Shift can change while the pointer rests, so keys and the timer refresh the cursor too, even
// during a drag.
void Pinsel::CmdZoom::keyDown(void*, Pinsel* e, int, int) { updateCursor(e); }
void Pinsel::CmdZoom::keyUp(void*, Pinsel* e, int, int) { updateCursor(e); }
void Pinsel::CmdZoom::timer(void*, Pinsel* e) { updateCursor(e); }

} // namespace QV
