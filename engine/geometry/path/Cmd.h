#pragma once
// The base of every path command: the drafter forwards each event to the
// current command. The base ignores everything.
#include <cstdint>

#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

class Drafter;

class Cmd {
public:
    Cmd() = default;
    Cmd(const Cmd&) = delete;
    Cmd& operator=(const Cmd&) = delete;
    virtual ~Cmd() = default;

    virtual void onLeftDown(void*, Drafter&, const TmpPoint<float>&) {}
    virtual void onLeftUp(void*, Drafter&, const TmpPoint<float>&) {}
    virtual void onDoubleClick(void*, Drafter&, const TmpPoint<float>&) {}
    virtual void onMove(void*, Drafter&, const TmpPoint<float>&) {}
    virtual void onRightDown(void*, Drafter&, const TmpPoint<float>&) {}
    virtual void onRightUp(void*, Drafter&, const TmpPoint<float>&) {}
    virtual void onSpareEvent(void*, Drafter&, const TmpPoint<float>&) {}
    virtual void onTimer(void*, Drafter&) {}
    virtual void onIdle(void*, Drafter&) {}
    virtual void onKeyDown(void*, Drafter&, int, int) {}
    virtual void onKeyUp(void*, Drafter&, int) {}
    virtual void onAidStart(Drafter&) {}
    virtual void activate(Drafter&) {}
    virtual void deactivate(Drafter&) {}

    // A gesture is in progress.
    uint8_t busy = 0;
};

} // namespace QV::FStroke
