#pragma once
// One-shot path operations run by the drafter's startAid: each calls one
// edit operation of the drafter and finishes at once.
#include "engine/geometry/path/Aid.h"
#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

class AidEditCopy : public Aid {
public:
    void run(Drafter& drafter) override;
};

class AidEditDup : public AidEditCopy {
public:
    void run(Drafter& drafter) override;
};

class AidEditClear : public Aid {
public:
    void run(Drafter& drafter) override;
};

class AidEditCut : public AidEditClear {
public:
    void run(Drafter& drafter) override;
};

class AidEditPaste : public Aid {
public:
    void run(Drafter& drafter) override;
};

class AidEditSelectAll : public Aid {
public:
    void run(Drafter& drafter) override;
};

class AidEditSelectOff : public Aid {
public:
    void run(Drafter& drafter) override;
};

class AidMove : public Aid {
public:
    AidMove(void* ctx, const TmpPoint<float>& by);
    void run(Drafter& drafter) override;

    TmpPoint<float> offset;
};

// Flips, scales or turns the selected points about the middle of their
// extent, as one undo step.
class AidModify : public Aid {
public:
    void run(Drafter& drafter) override;

protected:
    AidModify(bool fx, bool fy, float sx, float sy, float a) : flipX(fx), flipY(fy), scaleX(sx), scaleY(sy), angle(a) {}

public:
    bool flipX;
    bool flipY;
    float scaleX;
    float scaleY;
    float angle;
};

class AidModifyRev : public AidModify {
public:
    AidModifyRev(bool horizontal, bool vertical) : AidModify(horizontal, vertical, 1.0f, 1.0f, 0.0f) {}
};

class AidModifyScale : public AidModify {
public:
    AidModifyScale(float sx, float sy) : AidModify(false, false, sx, sy, 0.0f) {}
};

class AidModifyRot : public AidModify {
public:
    // The angle in radians.
    explicit AidModifyRot(float radians) : AidModify(false, false, 1.0f, 1.0f, radians) {}
};

} // namespace QV::FStroke
