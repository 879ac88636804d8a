#pragma once
// The owner-drawn slider's arithmetic without a window: its members, the
// layout of groove (or channel), thumb strip and thumbs, the value under the
// pointer, and what a press, a drag step, a release and a key do. The
// window class runs these and turns their requests into repaints and
// notifications, so tests see the exact sequences without a display.
#include <cstdint>

#include "ui/controls/CtlRect.h"

// The members every owner reads and writes directly.
struct SliderState {
    int32_t thumbCount = 1;
    int32_t pos[3] = {0, 128, 255};
    int32_t rangeMin = 0;
    int32_t rangeMax = 255;
    int32_t lineSize = 1;
    int32_t pageSize = 10;
    int32_t keepOrder = 0;
    int32_t showTicks = 0;
    int32_t showMiddleTick = 0;
    int32_t snapEnabled = 0;
    int32_t snapValue = 0;
    int32_t dragThumb = 0;   // 0 idle, 1-3 thumb + 1 dragged, 4 a channel click held
    int32_t snapped = 0;
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t lastValue = 0;
};

struct SliderGeometry {
    CtlRect channel;    // the groove (simple) or the painted channel (colour)
    CtlRect strip;      // where the thumbs run
    CtlRect thumbs[3];  // the first thumbCount are shown
};

// Key codes the slider answers.
enum SliderKey : uint32_t {
    SliderKeyPageUp = 0x21,
    SliderKeyPageDown = 0x22,
    SliderKeyEnd = 0x23,
    SliderKeyHome = 0x24,
    SliderKeyLeft = 0x25,
    SliderKeyUp = 0x26,
    SliderKeyRight = 0x27,
    SliderKeyDown = 0x28,
};

namespace slider {

int32_t clampValue(const SliderState& s, int32_t v);
int32_t shownThumbs(const SliderState& s);
SliderGeometry layout(const SliderState& s, bool colour, bool vertical, const CtlRect& client);
// The pixel along the axis of a value within the strip.
int32_t valuePixel(const SliderState& s, const CtlRect& strip, bool vertical, int32_t value);
// The value under the pointer, not clamped.
int32_t valueAt(const SliderState& s, const CtlRect& strip, bool vertical, int32_t x, int32_t y);
// The thumb a click in the channel takes for value v (several thumbs).
int32_t nearestThumb(const SliderState& s, int32_t v);
// The thumb a press on thumbs takes; mask bit i is thumb i hit.
int32_t pressedThumb(uint32_t mask, int32_t axis, int32_t thumb0Centre);
// Value v of thumb k held between its neighbours.
int32_t keepInOrder(const SliderState& s, int32_t k, int32_t v);

// What the control does while it acts: repaint a part, send a code.
class SliderSink {
public:
    virtual ~SliderSink() = default;
    virtual void redrawPart(int part) = 0;
    virtual void notify(int code) = 0;
};

// The handlers over the members; geometry from layout() of the current client.
void press(SliderState& s, const SliderGeometry& g, bool vertical, int32_t x, int32_t y, SliderSink& sink);
void dragStep(SliderState& s, const SliderGeometry& g, bool vertical, int32_t x, int32_t y, SliderSink& sink);
void release(SliderState& s, SliderSink& sink);
// False when the key is not the slider's (or it has several thumbs).
bool key(SliderState& s, uint32_t vk, SliderSink& sink);

} // namespace slider
