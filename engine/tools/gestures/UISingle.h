#pragma once
// The single-point gesture: one click, one application.
#include "engine/tools/UI.h"

namespace QV {

class Pinsel::UISingle : public Pinsel::UI {
public:
    UISingle() = default;

    void mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    bool acceptsForm(FormBase* form) override;
};

} // namespace QV
