/*
 * Turns mouse and key input on a slider into changes of a SliderState and an ordered run of
 * repaint requests and codes to a SliderSink. layout places channel, strip and thumbs, and press
 * and dragStep work from that geometry. The three mouse handlers are tied together by dragThumb:
 * press sets it, dragStep acts only while it is 1 to 3, and release clears it. Values under the
 * pointer come from valueAt unclamped, so the handlers clamp them before storing.
 */
#include "ui/controls/SliderLayout.h"

#include <cstdlib>

#include "ui/controls/MulDiv.h"

namespace slider {
namespace {
// Codes and parts as the window class names them (SliderNotify.h).
enum : int {
    kUp = 2, kDown = 3, kChanged = 4, kThumbValue = 5, kPressed = 8, kStep = 9, kEnded = 10,
    kThumbPressed = 11, kThumbDragged = 14, kThumbReleased = 17,
};
enum : int { kPartThumb = 1, kPartWhole = 4, kPartThumbMark = 5 };

// Equal range ends map every pixel to rangeMin and every value to the start.
int32_t scaled(int32_t a, int32_t b, int32_t c)
{
    return c == 0 ? 0 : mulDiv(a, b, c);
}

// The drag state doubles as a part code: 1 to 3 repaint that thumb at once, and 4 repaints the
// whole control.
void setDragThumb(SliderState& s, int32_t n, SliderSink& sink)
{
    s.dragThumb = n;
    sink.redrawPart(n);
}

int32_t axisOf(bool vertical, int32_t x, int32_t y)
{
    return vertical ? y : x;
}
} // namespace

int32_t clampValue(const SliderState& s, int32_t v)
{
    if (v > s.rangeMax)
        v = s.rangeMax;
    // The lower bound is tested last, so it wins if the range ends are ever reversed.
    if (v < s.rangeMin)
        v = s.rangeMin;
    return v;
}

int32_t shownThumbs(const SliderState& s)
{
    return s.thumbCount < 1 ? 1 : s.thumbCount > 3 ? 3 : s.thumbCount;
}

SliderGeometry layout(const SliderState& s, bool colour, bool vertical, const CtlRect& c)
{
    SliderGeometry g;
    CtlRect& a = g.channel;
    CtlRect& b = g.strip;
    const int32_t band = s.showTicks == 1 ? 6 : 0;
    a = c;
    if (!colour && !vertical) {
        a.left += 5;
        a.right -= 5;
        a.top += band;
        a.bottom = a.top + 4;
        // With a client of 0,0 to 200,20 and no ticks, the channel runs from 5 to 195 and the
        // strip from 6 to 193. The strip then spans 186 pixel steps, which puts value 0 of 0..255
        // at pixel 6 and value 255 at pixel 192.
        b = {a.left + 1, a.top + 1, a.right - 2, a.top + 1 + 8};
    } else if (!colour) {
        a.top += 5;
        a.bottom -= 5;
        a.left += band;
        a.right = a.left + 4;
        b = {a.left + 1, a.top + 1, a.left + 1 + 8, a.bottom - 2};
    } else if (!vertical) {
        a.left += 5;
        a.right -= 5;
        a.bottom -= 8;
        a.top += band;
        b = {a.left + 1, a.bottom, a.right - 2, a.bottom + 8};
    } else {
        a.top += 5;
        a.bottom -= 5;
        a.right -= 8;
        a.left += band;
        b = {a.right, a.top + 1, a.right + 8, a.bottom - 2};
    }
    // Every thumb's place, shown or not: owners repaint by part.
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t p = valuePixel(s, b, vertical, s.pos[i]);
        // A thumb's box reaches 6 before its value's pixel and 8 past it, so its middle is one
        // pixel beyond the value: pixel 192 gives 186 to 200.
        g.thumbs[i] = vertical ? CtlRect{b.left, p - 6, b.left + 8, p + 8} : CtlRect{p - 6, b.top, p + 8, b.top + 8};
    }
    return g;
}

int32_t valuePixel(const SliderState& s, const CtlRect& b, bool vertical, int32_t value)
{
    const int32_t span = s.rangeMax - s.rangeMin;
    // Vertical sliders grow upward: rangeMin sits on the strip's last row and rangeMax on its
    // first.
    if (vertical)
        return b.bottom - 1 - scaled(b.bottom - b.top - 1, value - s.rangeMin, span);
    return b.left + scaled(b.right - b.left - 1, value - s.rangeMin, span);
}

int32_t valueAt(const SliderState& s, const CtlRect& b, bool vertical, int32_t x, int32_t y)
{
    const int32_t span = s.rangeMax - s.rangeMin;
    if (vertical)
        return s.rangeMin + scaled(span, b.bottom - 1 - y, b.bottom - b.top - 1);
    return s.rangeMin + scaled(span, x - b.left, b.right - b.left - 1);
}

int32_t nearestThumb(const SliderState& s, int32_t v)
{
    // The differences are taken in 64 bits, since two int32_t values can lie further apart than
    // int32_t holds.
    const int64_t d0 = std::llabs(int64_t(v) - s.pos[0]);
    const int64_t d1 = std::llabs(int64_t(v) - s.pos[1]);
    const int64_t d2 = std::llabs(int64_t(v) - s.pos[2]);
    auto ofTwo = [&]() -> int32_t {
        if (d0 != d1)
            return d0 < d1 ? 0 : 1;
        // On a tie the side of thumb 0 decides. With both thumbs at 100, a click at 120 takes
        // thumb 1 and one at 80 takes thumb 0, so their order survives.
        return v > s.pos[0] ? 1 : 0;
    };
    if (s.thumbCount == 2)
        return ofTwo();
    if (s.thumbCount != 3)
        return 0;
    // Thumb 0 being nearer than thumb 2 leaves only 0 and 1 to compare. For thumbs at 0, 128 and
    // 255 and a click at 100, the distances are 100, 28 and 155, so thumb 1 is taken.
    if (d0 < d2)
        return ofTwo();
    if (d0 > d2) {
        if (d1 != d2)
            return d1 < d2 ? 1 : 2;
        return v > s.pos[1] ? 2 : 1;
    }
    return v > s.pos[0] ? 2 : 0;
}

int32_t pressedThumb(uint32_t mask, int32_t axis, int32_t thumb0Centre)
{
    switch (mask & 7u) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 3: return axis > thumb0Centre ? 1 : 0;
    default: return axis > thumb0Centre ? 2 : 0;   // 1 and 2, all three, or 0 and 2
    }
}

int32_t keepInOrder(const SliderState& s, int32_t k, int32_t v)
{
    if (s.thumbCount == 2) {
        if (k == 0 && v > s.pos[1])
            v = s.pos[1];
        if (k == 1 && v < s.pos[0])
            v = s.pos[0];
    } else if (s.thumbCount == 3) {
        if (k == 0 && v > s.pos[1])
            v = s.pos[1];
        if (k == 1) {
            if (v < s.pos[0])
                v = s.pos[0];
            if (v > s.pos[2])
                v = s.pos[2];
        }
        if (k == 2 && v < s.pos[1])
            v = s.pos[1];
    }
    return v;
}

void press(SliderState& s, const SliderGeometry& g, bool vertical, int32_t x, int32_t y, SliderSink& sink)
{
    uint32_t mask = 0;
    // layout places all three thumbs, but only the shown ones may be hit.
    for (int32_t i = 0; i < shownThumbs(s); ++i)
        if (g.thumbs[i].contains(x, y))
            mask |= 1u << i;
    if (mask == 0) {
        if (!g.strip.contains(x, y))
            return;
        const int32_t v = clampValue(s, valueAt(s, g.strip, vertical, x, y));
        if (s.thumbCount <= 1 || s.thumbCount > 3) {
            if (v != s.pos[0]) {
                const bool rose = v > s.pos[0];
                // The old place is invalidated while pos still holds the old value; after the
                // assignment that place could no longer be found.
                sink.redrawPart(kPartThumbMark);
                s.pos[0] = v;
                // State 4 makes dragStep ignore moves until the button is let go, and release then
                // clears it without sending codes, as the click has already sent its released and
                // ended codes below.
                setDragThumb(s, 4, sink);
                sink.notify(rose ? kUp : kDown);
            }
            sink.notify(kThumbValue);
            sink.notify(kThumbReleased);
        } else {
            const int32_t k = nearestThumb(s, v);
            sink.redrawPart(kPartThumbMark + k);
            s.pos[k] = v;
            sink.notify(kThumbValue + k);
            sink.notify(kThumbReleased + k);
            setDragThumb(s, 4, sink);
        }
        sink.notify(kChanged);
        sink.notify(kEnded);
        return;
    }
    const CtlRect& t0 = g.thumbs[0];
    const int32_t centre = vertical ? (t0.top + t0.bottom) / 2 : (t0.left + t0.right) / 2;
    const int32_t k = pressedThumb(mask, axisOf(vertical, x, y), centre);
    sink.redrawPart(kPartThumbMark + k);
    s.pos[k] = clampValue(s, valueAt(s, g.strip, vertical, x, y));
    setDragThumb(s, k + 1, sink);
    sink.notify(kThumbPressed + k);
    sink.notify(kPressed);
    s.snapped = 0;
    // The starting value is remembered so that the first drag step can tell whether it crosses
    // snapValue.
    s.lastValue = s.pos[k];
}

void dragStep(SliderState& s, const SliderGeometry& g, bool vertical, int32_t x, int32_t y, SliderSink& sink)
{
    if (s.dragThumb < 1 || s.dragThumb > 3)
        return;
    const int32_t k = s.dragThumb - 1;
    int32_t v = clampValue(s, valueAt(s, g.strip, vertical, x, y));
    if (s.keepOrder)
        v = keepInOrder(s, k, v);
    // While snapped, moves of up to 5 pixels along the axis are swallowed. lastX and lastY stay as
    // they were at the snap, so the distance adds up over small moves, and the sixth pixel frees
    // the thumb.
    if (s.snapped == 1) {
        const int32_t moved = vertical ? y - s.lastY : x - s.lastX;
        if (moved >= -5 && moved <= 5)
            return;
        s.snapped = 0;
    } else if (s.snapEnabled &&
               ((s.lastValue < s.snapValue && s.snapValue <= v) || (v <= s.snapValue && s.snapValue < s.lastValue))) {
        const int32_t pixel = valuePixel(s, g.strip, vertical, s.snapValue);
        const int32_t off = axisOf(vertical, x, y) - pixel;
        // The pointer must also be within 5 pixels of the snap point, so a fast move that lands
        // well beyond it passes through.
        if (off >= -5 && off <= 5) {
            v = clampValue(s, s.snapValue);
            s.snapped = 1;
        }
    }
    s.lastX = x;
    s.lastY = y;
    // The thumb's old place is invalidated before pos changes, and its new place is painted at
    // once after it.
    sink.redrawPart(kPartThumbMark + k);
    s.pos[k] = v;
    s.lastValue = v;
    sink.redrawPart(kPartThumb + k);
    sink.notify(kThumbValue + k);
    sink.notify(kThumbDragged + k);
    sink.notify(kChanged);
    sink.notify(kStep);
}

void release(SliderState& s, SliderSink& sink)
{
    const int32_t was = s.dragThumb;
    if (was == 0)
        return;
    // The drag is cleared before the codes go out, so a sink that reads the state while handling
    // them finds it idle.
    s.dragThumb = 0;
    if (was >= 1 && was <= 3) {
        sink.notify(kThumbReleased + was - 1);
        sink.notify(kEnded);
        s.snapped = 0;
    }
}

bool key(SliderState& s, uint32_t vk, SliderSink& sink)
{
    if (s.thumbCount != 1)
        return false;
    // The sum is held in 64 bits so that a step near the int32_t limits cannot overflow before it
    // is clamped; with the default range, 250 plus a page of 10 gives 260 and ends at 255.
    int64_t v;
    switch (vk) {
    case SliderKeyPageUp: v = int64_t(s.pos[0]) + s.pageSize; break;
    case SliderKeyPageDown: v = int64_t(s.pos[0]) - s.pageSize; break;
    case SliderKeyEnd: v = s.rangeMax; break;
    case SliderKeyHome: v = s.rangeMin; break;
    case SliderKeyLeft:
    case SliderKeyDown: v = int64_t(s.pos[0]) - s.lineSize; break;
    case SliderKeyRight:
    case SliderKeyUp: v = int64_t(s.pos[0]) + s.lineSize; break;
    default: return false;
    }
    const int32_t nv = v > s.rangeMax ? s.rangeMax : v < s.rangeMin ? s.rangeMin : int32_t(v);
    // At the end of the range nothing is repainted or sent, yet the key still counts as handled.
    if (nv != s.pos[0]) {
        sink.redrawPart(kPartThumbMark);
        s.pos[0] = nv;
        sink.redrawPart(kPartThumb);
        sink.notify(kThumbValue);
        sink.notify(kChanged);
    }
    return true;
}

} // namespace slider
