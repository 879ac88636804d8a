#pragma once
// The click-by-click polygon: presses add vertices, a rubber band follows
// the pointer, the right button takes vertices back and a double click
// applies the closed path once.
#include <cstdint>

#include "engine/tools/UI.h"

namespace QV {

class Pinsel::UIPolygon : public Pinsel::UI {
public:
    UIPolygon() = default;

    void mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void mouseUp(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                 int hotSpot) override;
    void doubleClick(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                     int hotSpot) override;
    void rightUp(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                 int hotSpot) override;
    void mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    bool acceptsForm(FormBase* form) override;
    void cancel(Pinsel* engine) override;

    TmpPoint<float> lastPointer;
    int nextIndex = 0;
    uint8_t dragAddsPoints = 0;
    uint8_t buttonDown = 0;

private:
    void press(void* context, Pinsel* engine, const TmpPoint<float>& p);
    void release(void* context, Pinsel* engine);
    void abandon(void* context, Pinsel* engine);

    uint8_t captured_ = 0;
    // The document the pointer was captured for, while it is held.
    void* captureContext_ = nullptr;
};

} // namespace QV
