#pragma once
// Resize by four corner handles; a corner dragged past the opposite one
// mirrors the result on that axis.
#include "engine/tools/aids/AidModify.h"

namespace QV {

class Pinsel::AidResize : public Pinsel::AidModify {
public:
    // method: the resample method (1 when the setting asks for no correction).
    AidResize(void* ctx, int method = 0) : AidModify(ctx), method(method) {}
    const char* displayName() const override { return aidDisplayName(AidName::Resize); }
    void apply(Pinsel*) override { target = bounds; }
    void handlePoints(TmpPolygon<float>& out) override;
    void saveShape() override { savedTarget = target; }
    void restoreShape() override { target = savedTarget; }
    bool dragHandle(Pinsel* engine, int handle, const TmpPoint<float>& delta) override;
    FBitmap* transformBitmap(Pinsel* engine, FBitmap* source, bool quick) override;
    void refineRows(Pinsel* engine, FBitmap* node, FBitmap* source, int first, int last) override;
    // The target as a whole-pixel rectangle, each handle on the corner it
    // moves.
    void drawFeedback(Pinsel* engine) override;

    // New size (negative when mirrored) and offset of one source.
    bool scaleFactors(FBitmap* source, int& width, int& height, Point& at) const;

    FRect target;
    int method;
    FRect savedTarget;
};

} // namespace QV
