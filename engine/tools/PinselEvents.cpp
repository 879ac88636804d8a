// The event entry points: each rounds its point, retargets to a float
// where a painting tool works on one, dispatches under one error guard and
// always closes what the operation left open.
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Aid.h"
#include "engine/tiles/Env.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/Aid.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselEntryScope.h"
#include "engine/tools/SelectionOps.h"

namespace QV {

// Closes the event on every exit: progress and wait levels, then the
// float target.
class PinselEventClose {
public:
    // finish chooses whether finishEvent runs at the end; the float target is left either way, so
    // timer can pass false and still restore the target.
    PinselEventClose(Pinsel& e, bool finish) : engine_(e), finish_(finish) {}
    PinselEventClose(const PinselEventClose&) = delete;
    PinselEventClose& operator=(const PinselEventClose&) = delete;
    ~PinselEventClose()
    {
        // Runs after any recoverFromError in the catch block, because the guard is declared
        // outside the try.
        if (finish_)
            engine_.finishEvent();
        engine_.leaveFloat();
    }

private:
    Pinsel& engine_;
    bool finish_;
};

// Entries nest: an event that reaches startAid and then installAid stands three deep, and just the
// return to zero frees Aids.
void Pinsel::enterEntry() { ++entryDepth_; }

// Frees the Aids that retireAid queued, once the last entry is left. With depth 2 the first call
// only lowers it to 1, since the outer caller may still be running inside a retired Aid.
void Pinsel::leaveEntry()
{
    if (--entryDepth_ > 0)
        return;
    entryDepth_ = 0;
    while (retired_) {
        // The link lives inside the Aid, so it must be read before the delete.
        Aid* next = retired_->nextRetired_;
        delete retired_;
        retired_ = next;
    }
}

// Serves the four button events that need no choice of a new Aid; event and drafted must name the
// same button action. The Aid and the drafter get p in display coordinates, the tool gets the same
// point as at. currentAid first ends Aids that are finished or refuse this engine, so a button can
// fall through to the tool in the same call.
void Pinsel::routeButton(void (Evt::*event)(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int),
                         void (FStroke::Drafter::*drafted)(void*, const TmpPoint<float>&), void* context,
                         const TmpPoint<float>& p, const TmpPoint<float>& at, uint16_t pressure, bool eraser,
                         int hotSpot)
{
    // The running Aid takes the button alone; otherwise the tool and then
    // the path drafter see it.
    if (Aid* a = currentAid()) {
        (a->*event)(context, this, p, pressure, eraser, hotSpot);
    } else if (tool) {
        (tool->*event)(context, this, at, pressure, eraser, hotSpot);
        (drafter->*drafted)(context, p);
    }
}

void Pinsel::pointerEntry(PointerEvent kind, void* context, const TmpPoint<float>& point, uint16_t pressure,
                          bool eraser, int hotSpot)
{
    // Declared before the close guard so that it is destroyed after it: finishEvent and leaveFloat
    // still run while retired Aids are alive.
    PinselEntryScope entry(*this);
    // A move decides the hover cursor afresh; dispatchMove sets it again when the pointer is over
    // something draggable. Buttons leave it as it was.
    if (kind == PointerEvent::Move)
        cursorKinds[CursorHover] = 0;
    // The view's points are its display node's; the tool takes them in its
    // target's (a layer moved in its group, a float over it).
    TmpPoint<float> p;
    roundPoint(p, point);
    enterFloat(nullptr, false);
    PinselEventClose close(*this, true);
    if (!target || !display)
        return;
    // Must follow enterFloat, which may have changed the target. With the target's origin at (20,
    // 15) in the display, a display point (50, 40) becomes (30, 25) for the tool.
    const TmpPoint<float> shift = targetInDisplay();
    const TmpPoint<float> at(p.x - shift.x, p.y - shift.y);
    // Just Err is handled here; any other exception passes on to the caller, with both guards
    // still unwinding.
    try {
        switch (kind) {
        case PointerEvent::Down: dispatchPress(context, p, at, pressure, eraser, hotSpot); break;
        case PointerEvent::Move: dispatchMove(context, p, at, pressure, eraser, hotSpot); break;
        case PointerEvent::Up:
            routeButton(&Evt::mouseUp, &FStroke::Drafter::leftUp, context, p, at, pressure, eraser, hotSpot);
            break;
        case PointerEvent::Double:
            routeButton(&Evt::doubleClick, &FStroke::Drafter::doubleClick, context, p, at, pressure, eraser,
                        hotSpot);
            break;
        case PointerEvent::RightDown:
            routeButton(&Evt::rightDown, &FStroke::Drafter::rightDown, context, p, at, pressure, eraser, hotSpot);
            break;
        case PointerEvent::RightUp:
            routeButton(&Evt::rightUp, &FStroke::Drafter::rightUp, context, p, at, pressure, eraser, hotSpot);
            break;
        }
    } catch (const Err&) {
        recoverFromError();
    }
}

void Pinsel::mouseDown(void* c, const TmpPoint<float>& p, uint16_t pr, bool er, int h)
{
    pointerEntry(PointerEvent::Down, c, p, pr, er, h);
}
void Pinsel::mouseUp(void* c, const TmpPoint<float>& p, uint16_t pr, bool er, int h)
{
    pointerEntry(PointerEvent::Up, c, p, pr, er, h);
}
void Pinsel::doubleClick(void* c, const TmpPoint<float>& p, uint16_t pr, bool er, int h)
{
    pointerEntry(PointerEvent::Double, c, p, pr, er, h);
}
void Pinsel::rightDown(void* c, const TmpPoint<float>& p, uint16_t pr, bool er, int h)
{
    pointerEntry(PointerEvent::RightDown, c, p, pr, er, h);
}
void Pinsel::rightUp(void* c, const TmpPoint<float>& p, uint16_t pr, bool er, int h)
{
    pointerEntry(PointerEvent::RightUp, c, p, pr, er, h);
}
void Pinsel::mouseMove(void* c, const TmpPoint<float>& p, uint16_t pr, bool er, int h)
{
    pointerEntry(PointerEvent::Move, c, p, pr, er, h);
}

bool Pinsel::floatHitAt(const Point& docPoint) { return floatHit(root(), docPoint); }

bool Pinsel::selectionHitAt(const Point& docPoint) { return selectionHit(root(), docPoint); }

// Takes a display point and adds the display node's absolute offset, because the hit tests work in
// document coordinates: (12, 8) in a display at (100, 50) tests (112, 58). The cast drops the
// fraction.
bool Pinsel::floatOrSelectionHit(const TmpPoint<float>& p)
{
    if (!display)
        return false;
    Point abs;
    display->absoluteOffset(abs, false);
    const Point doc(static_cast<int>(p.x + static_cast<float>(abs.x)), static_cast<int>(p.y + static_cast<float>(abs.y)));
    return floatHitAt(doc) || selectionHitAt(doc);
}

// Subtracts the two absolute offsets, so the result is negative when the node starts left of or
// above the display node: 10 against 30 gives -20.
TmpPoint<float> Pinsel::nodeInDisplay(const FBitmap* node) const
{
    Point t, d;
    if (!node || !display)
        return TmpPoint<float>(0.0f, 0.0f);
    node->absoluteOffset(t, false);
    display->absoluteOffset(d, false);
    return TmpPoint<float>(static_cast<float>(t.x - d.x), static_cast<float>(t.y - d.y));
}

// Returns false when no factory is installed or it makes nothing, which lets dispatchPress hand
// the press to the tool instead. True means an Aid was made and given to startAid, even if
// startAid then had to recover from an error.
bool Pinsel::startBuiltAid(MoveAidKind kind, void* context, const TmpPoint<float>& at, float dx, float dy)
{
    MoveAidFactory make = moveAidFactory();
    if (!make)
        return false;
    Aid* aid = make(kind, context, at, dx, dy);
    if (!aid)
        return false;
    // Ownership passes here; the Aid may already be ended, so it is not touched again.
    startAid(aid);
    return true;
}

void Pinsel::dispatchPress(void* context, const TmpPoint<float>& p, const TmpPoint<float>& at, uint16_t pressure,
                           bool eraser, int hotSpot)
{
    // A running Aid takes the press before any drag is considered, so a second Aid is not started
    // over it.
    if (Aid* a = currentAid()) {
        a->mouseDown(context, this, p, pressure, eraser, hotSpot);
        return;
    }
    const bool busyNow = isBusy();
    // Set when Caps Lock applied but the press missed or no Aid was made. The pixel drag below is
    // then skipped and the press goes to the tool.
    bool capsDecided = false;
    if (QVGlobal::capsLock() && !busyNow && hasSelection()) {
        // With Caps Lock the selection outline is dragged, never the pixels.
        if (floatOrSelectionHit(p) && startBuiltAid(SelectionMoveDrag, context, p, 0.0f, 0.0f))
            return;
        capsDecided = true;
    }
    // The hit test comes last, after the cheaper conditions on the tool and the engine. The press
    // itself is not forwarded to the new Aid, which receives its start point through the factory.
    if (!capsDecided && !busyNow && tool && tool->allowsFloatDrag(this) && canTransform()) {
        if (floatOrSelectionHit(p) && startBuiltAid(MoveDrag, context, p, 0.0f, 0.0f))
            return;
    }
    if (tool) {
        tool->mouseDown(context, this, at, pressure, eraser, hotSpot);
        drafter->leftDown(context, p);
    }
}

// Unlike a press, a move over a float or the selection is still passed to the tool; the hit
// changes just the hover cursor.
void Pinsel::dispatchMove(void* context, const TmpPoint<float>& p, const TmpPoint<float>& at, uint16_t pressure,
                          bool eraser, int hotSpot)
{
    if (Aid* a = currentAid()) {
        a->mouseMove(context, this, p, pressure, eraser, hotSpot);
        return;
    }
    if (!isBusy() && tool && tool->allowsFloatDrag(this) && canTransform() && floatOrSelectionHit(p))
        cursorKinds[CursorHover] = CursorDrag;
    if (tool) {
        tool->mouseMove(context, this, at, pressure, eraser, hotSpot);
        drafter->pointerMove(context, p);
    } else {
        // Without a tool nobody else reports the pointer, so the status values are refreshed here,
        // in target coordinates.
        updatePointerInfo(at);
    }
}

// For events without a point. An Aid gets them even with no target or display, while the tool and
// drafter need both. Callables are used because the argument lists differ between events.
template <class ToAid, class ToTool>
void Pinsel::routeToolEvent(ToAid toAid, ToTool toTool)
{
    if (Aid* a = currentAid())
        toAid(a);
    else if (tool && target && display)
        toTool();
}

// The caller must already hold a PinselEntryScope, so that Aids retired by the body or by
// finishEvent outlive this call.
template <class Body>
void Pinsel::eventEntry(bool closeLevels, Body body)
{
    enterFloat(nullptr, false);
    PinselEventClose close(*this, closeLevels);
    try {
        body();
    } catch (const Err&) {
        recoverFromError();
    }
}

// An arrow key first nudges the path, the selection outline or the pixels, then is routed like any
// other key. If the Aid started by the nudge is still running, it receives the key rather than the
// tool.
void Pinsel::dispatchKeyDown(void* context, int key, int flags)
{
    const bool arrow = key == KeyLeft || key == KeyRight || key == KeyUp || key == KeyDown;
    if (arrow && !isBusy()) {
        // The factors multiply: a nudgeStep of 1 moves 10 with Shift, 5 with Ctrl and 50 with
        // both.
        float s = nudgeStep;
        if (modifiers & ShiftHeld)
            s *= 10.0f;
        if (modifiers & CtrlHeld)
            s *= 5.0f;
        float dx = 0.0f, dy = 0.0f;
        if (key == KeyLeft)
            dx = -s;
        else if (key == KeyRight)
            dx = s;
        else if (key == KeyUp)
            dy = -s;
        else
            dy = s;
        // With a path tool the arrows act on the path alone; if there is no path, the selection
        // and pixels stay put.
        if (tool && tool->pathObject()) {
            if (drafter->hasPath())
                if (PathMoveFactory make = pathMoveFactory())
                    drafter->startAid(make(context, dx, dy));
        } else if (QVGlobal::capsLock()) {
            // The outline moves by whole pixels, with the fraction cut toward zero: a step of 2.5
            // moves 2, and 0.5 moves 0. The pixel move below keeps the fraction.
            if (hasSelection())
                startBuiltAid(SelectionMove, context, TmpPoint<float>(), static_cast<float>(static_cast<int>(dx)),
                              static_cast<float>(static_cast<int>(dy)));
        } else if (canTransform()) {
            startBuiltAid(Move, context, TmpPoint<float>(), dx, dy);
        }
    }
    routeToolEvent([&](Aid* a) { a->keyDown(context, this, key, flags); },
                   [&] {
                       tool->keyDown(context, this, key, flags);
                       drafter->keyDown(context, key, flags);
                   });
}

// Other keys leave bit at 0, so both branches keep bits unchanged. Releasing Shift while Ctrl is
// held turns 3 into 2.
static void pinselSetKeyBit(uint8_t& bits, int key, bool down)
{
    uint8_t bit = 0;
    if (key == KeyTab)
        bit = Pinsel::TabHeld;
    else if (key == KeyShift)
        bit = Pinsel::ShiftHeld;
    else if (key == KeyCtrl)
        bit = Pinsel::CtrlHeld;
    if (down)
        bits = static_cast<uint8_t>(bits | bit);
    else
        bits = static_cast<uint8_t>(bits & ~bit);
}

void Pinsel::keyDown(void* context, int key, int flags)
{
    PinselEntryScope entry(*this);
    // Recorded before dispatch, and outside the target checks, so the handlers see the new state
    // and it stays right with no document.
    pinselSetKeyBit(modifiers, key, true);
    eventEntry(true, [&] { dispatchKeyDown(context, key, flags); });
}

void Pinsel::keyUp(void* context, int key, int flags)
{
    PinselEntryScope entry(*this);
    // Cleared before dispatch, so a handler of the release already sees the modifier as up.
    pinselSetKeyBit(modifiers, key, false);
    eventEntry(true, [&] {
        routeToolEvent([&](Aid* a) { a->keyUp(context, this, key, flags); },
                       [&] {
                           tool->keyUp(context, this, key, flags);
                           drafter->keyUp(context, key);
                       });
    });
}

void Pinsel::idle(void* context)
{
    PinselEntryScope entry(*this);
    eventEntry(true, [&] {
        routeToolEvent([&](Aid* a) { a->idle(context, this); },
                       [&] {
                           tool->idle(context, this);
                           drafter->idle(context);
                       });
    });
}

void Pinsel::timer(void* context)
{
    PinselEntryScope entry(*this);
    // A timer leaves progress and wait levels open.
    eventEntry(false, [&] {
        routeToolEvent([&](Aid* a) { a->timer(context, this); },
                       [&] {
                           tool->timer(context, this);
                           drafter->timer(context);
                       });
    });
}

} // namespace QV
