#pragma once
// The owner-drawn spin button's arithmetic without a window: its members,
// its three parts, and what a press, a timer tick, a move and a release do.
#include <cstdint>

#include "ui/controls/CtlRect.h"

struct SpinState {
    int32_t pressedPart = 0;   // 0 none, 1 up, 2 drag handle, 3 down
    int32_t value = 0;
    int32_t rangeMin = 0;
    int32_t rangeMax = 255;
    int32_t lineSize = 1;
    int32_t pageSize = 10;
    int32_t repeatTicks = 0;
    int32_t dragStartValue = 0;
    int32_t dragStartY = 0;
};

struct SpinParts {
    CtlRect up, handle, down;
    int32_t divider = 0;   // the row between the up button and the handle
};

// Notification codes of the spin.
enum SpinCode : uint32_t {
    SpinSteppedUp = 1,
    SpinHandlePressed = 2,
    SpinDragStep = 3,
    SpinReleased = 4,
    SpinSteppedDown = 5,
};

enum SpinPart : int32_t { SpinPartNone = 0, SpinPartUp = 1, SpinPartHandle = 2, SpinPartDown = 3 };

namespace spin {

SpinParts parts(const CtlRect& client);
// The part under a point: the handle first, so its shared row counts as it.
int32_t partAt(const SpinParts& p, int32_t x, int32_t y);

class SpinSink {
public:
    virtual ~SpinSink() = default;
    virtual void setPressedPart(int32_t part) = 0;
    virtual void updateBuddy() = 0;
    virtual void notify(uint32_t code) = 0;
    virtual void startRepeat() = 0;
};

void press(SpinState& s, const SpinParts& p, int32_t x, int32_t y, bool shift, SpinSink& sink);
// One timer tick; the repeat starts with the tenth.
void tick(SpinState& s, bool shift, SpinSink& sink);
// A move while the control holds the capture.
void capturedMove(SpinState& s, const SpinParts& p, int32_t x, int32_t y, bool shift, SpinSink& sink);

} // namespace spin
