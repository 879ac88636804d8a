#pragma once
// The add tool inserts an anchor into the curve under a click without
// changing its shape; the cutter does the same with two anchors and opens
// the contour there.
#include <cstdint>

#include "engine/geometry/path/Cmd.h"
#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

class CmdPtIns : public Cmd {
public:
    explicit CmdPtIns(bool cut = false) : cutMode(cut ? 1 : 0) {}

    void onLeftDown(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void onMove(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;

    uint8_t cutMode;
};

class CmdBezCut : public CmdPtIns {
public:
    CmdBezCut() : CmdPtIns(true) {}
};

// The parameter (a multiple of 0.001 below 1) of the sampled curve point
// nearest to the point; the first of equally near samples wins.
bool nearestParameter(const TmpPoint<float> control[4], const TmpPoint<float>& point, float& t);

} // namespace QV::FStroke
