#pragma once
// The selection tools: the direct selection tool (anchors and curve
// segments), the selection tool (whole contours) and the convert tool
// (handles first, handles pulled out of anchors). A press starts a handle
// drag, a selection move or a rubber band; the release commits it as one
// undo step.
#include <cstdint>

#include "engine/geometry/path/Cmd.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

class Basis;
class Pt;

class CmdEdit : public Cmd {
public:
    CmdEdit(bool objectMode = false, bool handleMode = false);

    void onLeftDown(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void onLeftUp(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void onMove(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void activate(Drafter& drafter) override;
    // A gesture still running ends as its release would.
    void deactivate(Drafter& drafter) override;

    uint8_t handleMode = 0;
    uint8_t objectMode = 0;
    TmpPoint<float> pressPoint;
    TmpPoint<float> dragPoint;
    uint8_t moving = 0;
    uint8_t draggingHandle = 0;
    uint8_t pulledFromAnchor = 0;
    Pt* handle = nullptr;
    Pt* moveTarget = nullptr;

private:
    void hover(Drafter& drafter, const TmpPoint<float>& p);
    void dragHandle(Drafter& drafter, TmpPoint<float> p);
    void dragSelection(Drafter& drafter, const TmpPoint<float>& p);
    void dragBand(Drafter& drafter, const TmpPoint<float>& p);
    void release(void* ctx, Drafter& drafter);
    // No press, drag or move set.
    void clearGesture();
    void commitHandle(Drafter& drafter, Basis& basis);
    void commitMove(Drafter& drafter, Basis& basis);
    void commitBand(Drafter& drafter, Basis& basis);
    void pressSelect(Drafter& drafter, Basis& basis, const TmpPoint<float>& p, float r3, float r4);
    void toggleJoint(Drafter& drafter);
    // The move set and its anchors, taken once per gesture.
    void takeMoveSet(Basis& basis);

    Array<Pt*> moveSet_;
    Array<Pt*> moveAnchors_;
    uint8_t haveMoveSet_ = 0;
    uint8_t shiftAtPress_ = 0;
    // The direction of the dragged handle at the last move event, for the
    // event where the handle lies on its anchor.
    TmpPoint<float> lastDirection_;
    uint8_t haveDirection_ = 0;
    Basis* gestureBasis_ = nullptr;
    void* gestureContext_ = nullptr;
};

class CmdEditObject : public CmdEdit {
public:
    CmdEditObject() : CmdEdit(true, false) {}
};

class CmdEditHandle : public CmdEdit {
public:
    CmdEditHandle() : CmdEdit(false, true) {}
};

} // namespace QV::FStroke
