/*
 * Keeps a rotation as a single angle, from which handles and bitmaps are derived on demand;
 * saving, restoring and resetting the shape therefore touch only that number.
 */
#pragma once
// Free rotation about the centre of the bounds, by dragging a corner.
#include "engine/tools/aids/AidModify.h"

namespace QV {

class Pinsel::AidRotate : public Pinsel::AidModify {
public:
    using AidModify::AidModify;
    const char* displayName() const override { return aidDisplayName(AidName::Rotate); }
    void apply(Pinsel*) override { angle = 0.0; }
    void handlePoints(TmpPolygon<float>& out) override;
    void saveShape() override { savedAngle = angle; }
    void restoreShape() override { angle = savedAngle; }
    bool dragHandle(Pinsel* engine, int handle, const TmpPoint<float>& delta) override;
    FBitmap* transformBitmap(Pinsel* engine, FBitmap* source, bool quick) override;
    void refineRows(Pinsel* engine, FBitmap* node, FBitmap* source, int first, int last) override;

    TmpPoint<float> centre() const;

    // In radians; positive is counter-clockwise with y pointing down, the opposite sign of the
    // displayed degrees.
    double angle = 0.0;
    double savedAngle = 0.0;
};

} // namespace QV
