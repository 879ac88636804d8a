/*
 * Splits a spin button into up, handle and down parts and turns presses, timer ticks and captured
 * moves into value changes, each followed by a buddy update and then a code. Nothing here writes
 * pressedPart, though tick and capturedMove depend on it, so the sink's setPressedPart has to
 * store it.
 */
#include "ui/controls/SpinParts.h"

namespace spin {
namespace {
int32_t clampTo(const SpinState& s, int64_t v)
{
    if (v > s.rangeMax)
        return s.rangeMax;
    if (v < s.rangeMin)
        return s.rangeMin;
    return int32_t(v);
}

void stepUp(SpinState& s, bool shift, SpinSink& sink)
{
    int64_t v = int64_t(s.value) + (shift ? s.pageSize : s.lineSize);
    // Only the upper end is enforced here, so a value that starts below rangeMin climbs by steps
    // instead of jumping into the range.
    s.value = v > s.rangeMax ? s.rangeMax : int32_t(v < INT32_MIN ? INT32_MIN : v);
    sink.updateBuddy();
    sink.notify(SpinSteppedUp);
}

void stepDown(SpinState& s, bool shift, SpinSink& sink)
{
    int64_t v = int64_t(s.value) - (shift ? s.pageSize : s.lineSize);
    s.value = v < s.rangeMin ? s.rangeMin : int32_t(v > INT32_MAX ? INT32_MAX : v);
    sink.updateBuddy();
    sink.notify(SpinSteppedDown);
}
} // namespace

SpinParts parts(const CtlRect& c)
{
    const int32_t h = c.height();
    // A fifth of the height, rounded up, goes to the handle. For a height of 50 from top 0, fifth
    // is 10 and u is 20: up is 0 to 20, handle 21 to 31, down 30 to 50.
    const int32_t fifth = h > 0 ? (h + 4) / 5 : -((-h) / 5);
    const int32_t u = (h - fifth) / 2;
    SpinParts p;
    p.divider = c.top + u;
    p.up = {c.left, c.top, c.right, c.top + u};
    p.handle = {c.left, c.top + u + 1, c.right, c.bottom - u + 1};
    p.down = {c.left, c.bottom - u, c.right, c.bottom};
    return p;
}

int32_t partAt(const SpinParts& p, int32_t x, int32_t y)
{
    if (p.handle.contains(x, y))
        return SpinPartHandle;
    if (p.up.contains(x, y))
        return SpinPartUp;
    if (p.down.contains(x, y))
        return SpinPartDown;
    return SpinPartNone;
}

void press(SpinState& s, const SpinParts& p, int32_t x, int32_t y, bool shift, SpinSink& sink)
{
    const int32_t part = partAt(p, x, y);
    if (part == SpinPartHandle) {
        sink.setPressedPart(SpinPartHandle);
        s.dragStartY = y;
        s.dragStartValue = s.value;
        sink.notify(SpinHandlePressed);
        return;
    }
    if (part == SpinPartUp) {
        sink.setPressedPart(SpinPartUp);
        stepUp(s, shift, sink);
    } else if (part == SpinPartDown) {
        sink.setPressedPart(SpinPartDown);
        stepDown(s, shift, sink);
    }
    s.repeatTicks = 0;
    sink.startRepeat();
}

void tick(SpinState& s, bool shift, SpinSink& sink)
{
    if (++s.repeatTicks > 10000)
        s.repeatTicks = 10;
    if (s.repeatTicks < 10)
        return;
    if (s.pressedPart == SpinPartUp)
        stepUp(s, shift, sink);
    else if (s.pressedPart == SpinPartDown)
        stepDown(s, shift, sink);
}

void capturedMove(SpinState& s, const SpinParts& p, int32_t x, int32_t y, bool shift, SpinSink& sink)
{
    if (s.pressedPart == SpinPartHandle) {
        // The value is worked out from the press, not from the last move. From value 100, three
        // pixels up gives 103, or 130 with shift and a page of 10.
        const int64_t v = int64_t(s.dragStartValue) + (int64_t(s.dragStartY) - y) * (shift ? s.pageSize : s.lineSize);
        s.value = clampTo(s, v);
        sink.updateBuddy();
        sink.notify(SpinDragStep);
        return;
    }
    // Sliding off both buttons pauses the stepping, and sliding onto either one resumes it in that
    // button's direction.
    if (p.up.contains(x, y))
        sink.setPressedPart(SpinPartUp);
    else if (p.down.contains(x, y))
        sink.setPressedPart(SpinPartDown);
    else
        sink.setPressedPart(SpinPartNone);
}

} // namespace spin
