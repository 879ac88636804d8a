#pragma once
// The freehand lasso: every move with the button held adds a vertex to the
// polygon shape; the release applies the closed path once.
#include <cstdint>

#include "engine/tools/UI.h"

namespace QV {

class Pinsel::UILasso : public Pinsel::UI {
public:
    UILasso() = default;

    void mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void mouseUp(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                 int hotSpot) override;
    bool acceptsForm(FormBase* form) override;
    void cancel(Pinsel* engine) override;

    // The shape's mask of the collected path through the compose, begun
    // and ended around it: one undo step.
    static void applyPath(void* context, Pinsel* engine);

    TmpPoint<float> lastPointer;
    int nextIndex = 0;

private:
    // Ends the gesture after an engine error.
    void abandon(void* context, Pinsel* engine);

    uint8_t captured_ = 0;
    uint8_t strokeOpen_ = 0;
    Compose* compose_ = nullptr;
    // The document the pointer was captured for, while it is held.
    void* captureContext_ = nullptr;
};

} // namespace QV
