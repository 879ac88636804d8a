#pragma once
// The quarter-ellipse arc: a drag whose two corners are the ends of a
// quarter ellipse, stroked with the brush at the release.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPolygon.h"
#include "engine/tools/gestures/UIDrag.h"

namespace QV {

class Pinsel::UIFan : public Pinsel::UIDrag {
public:
    // The curve's control-point factor for a quarter of a circle.
    static constexpr float kQuarter = 0.5522847f;
    static constexpr int kShiftKey = 2000;

    UIFan();
    ~UIFan() override;

    void mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void keyDown(void* context, Pinsel* engine, int key, int flags) override;
    void keyUp(void* context, Pinsel* engine, int key, int flags) override;
    bool acceptsForm(FormBase* form) override;
    void showFeedback(Pinsel* engine, const TmpPoint<float>& c1, const TmpPoint<float>& c2) override;
    FRect applyShape(FRect& bounds, void* context, Pinsel* engine, const TmpPoint<float>& c1,
                     const TmpPoint<float>& c2) override;

    // The control points for the corners; the flattened open curve.
    void buildCurve(const TmpPoint<float>& p0, const TmpPoint<float>& p1, TmpPolygon<float>& out);

    uint8_t horizontalFirst = 1;
    uint8_t orientationFixed = 0;
    Array<TmpPoint<float>> curvePoints;
};

} // namespace QV
