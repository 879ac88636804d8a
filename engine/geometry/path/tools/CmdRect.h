#pragma once
// The rectangle and circle tools: a dragged box becomes a closed contour of
// four curves through twelve points, selected, as one undo step.
#include "engine/geometry/path/Cmd.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {
class GStroke;
}

namespace QV::FStroke {

class Basis;

class CmdRect : public Cmd {
public:
    CmdRect();

    void onLeftDown(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void onLeftUp(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void onMove(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void activate(Drafter& drafter) override;
    // A drag still running ends as its release would.
    void deactivate(Drafter& drafter) override;

    // The feedback of the box from corner0 to corner1.
    virtual GStroke* makeShape(const TmpPoint<float>& c0, const TmpPoint<float>& c1) const;
    // The twelve positions of the contour, three per corner or quarter.
    virtual void contourPoints(const TmpPoint<float>& c0, const TmpPoint<float>& c1, TmpPoint<float> out[12]) const;
    void buildPath(Drafter& drafter, Basis& basis, const TmpPoint<float>& c0, const TmpPoint<float>& c1);

    TmpPoint<float> corner0;
    TmpPoint<float> corner1;

private:
    void release(void* ctx, Drafter& drafter);

    void* gestureContext_ = nullptr;
};

class CmdOval : public CmdRect {
public:
    GStroke* makeShape(const TmpPoint<float>& c0, const TmpPoint<float>& c1) const override;
    void contourPoints(const TmpPoint<float>& c0, const TmpPoint<float>& c1, TmpPoint<float> out[12]) const override;
};

} // namespace QV::FStroke
