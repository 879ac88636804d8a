#pragma once
// The pen tool: each press places an anchor, a drag pulls out its handles
// (the incoming one mirrors the outgoing one), each release after the first
// adds one curve. A press on an open end continues or joins that contour.
// Undo also steps the pen's own input state back.
#include <cstdint>

#include "engine/geometry/path/Cmd.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

class Basis;
class Pt;
class UnitBez;

class CmdBezIn : public Cmd {
public:
    // The pen's input state before a press; apply swaps it with the pen's.
    class UndoBezIn : public Undo {
    public:
        explicit UndoBezIn(CmdBezIn* pen);
        ~UndoBezIn() override;
        void apply(bool) override;
        int memorySize() override { return static_cast<int>(sizeof *this); }

        CmdBezIn* command;
        UnitBez* prevUnit;
        TmpPoint<float> pts[8];
        uint8_t newPath;
        // Clear once the pen is gone: apply then does nothing.
        uint8_t live = 1;
        UnitBez* previewUnit;
    };

    CmdBezIn();
    ~CmdBezIn() override;

    void onLeftDown(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void onLeftUp(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void onMove(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void onAidStart(Drafter& drafter) override;
    void activate(Drafter& drafter) override;
    // A gesture still running ends as its release would.
    void deactivate(Drafter& drafter) override;

    // The first unit whose P0 is the anchor and that has no previous unit
    // (isStart), or whose P3 is it and that has no next unit; null if none.
    static UnitBez* findOpenEnd(Pt* anchor, bool& isStart);

    UnitBez* prevUnit = nullptr;
    TmpPoint<float> pts[8];
    uint8_t newPath = 1;
    UnitBez* joinUnit = nullptr;
    Pt* pressAnchor = nullptr;
    Pt* joinHandle = nullptr;
    float joinHandleLength = 0.0f;
    UnitBez* previewUnit = nullptr;
    Array<UndoBezIn*> liveUndos;

private:
    // The contour ends when its last unit is no longer selected or the
    // drafter shows another path set.
    void commonStart(Drafter& drafter);
    void release(void* ctx, Drafter& drafter);
    void build(Drafter& drafter, Basis& basis);
    void dragFeedback(Drafter& drafter, Basis& basis);

    // The path set the contour belongs to (compared, never followed).
    const Basis* contourBasis_ = nullptr;
    void* gestureContext_ = nullptr;
    TmpPoint<float> lastDirection_;
    uint8_t haveDirection_ = 0;
};

} // namespace QV::FStroke
