#pragma once
// The delete tool removes the anchor under a click and joins the two
// curves that met there into one through the outer handles.
#include "engine/geometry/path/Cmd.h"

namespace QV::FStroke {

class CmdPtDel : public Cmd {
public:
    void onLeftDown(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
    void onMove(void* ctx, Drafter& drafter, const TmpPoint<float>& p) override;
};

} // namespace QV::FStroke
