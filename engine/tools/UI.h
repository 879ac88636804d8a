#pragma once
// The gesture base: the part of a drawing tool that reads the pointer.
#include <cstdint>

#include "engine/tools/ToolObject.h"

namespace QV {

class GStroke;

class Pinsel::UI : public Pinsel::Obj {
public:
    UI() = default;

    // Snaps the point and refreshes the status values for it.
    void mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    // Empties the status values.
    void idle(void* context, Pinsel* engine) override;

    // Whether the shape implements the interface this gesture drives.
    virtual bool acceptsForm(FormBase*) { return true; }
    virtual bool isBusy() const { return busy != 0; }
    // Ends a gesture in progress without applying it: its path and
    // feedback go and the pointer it holds is let go. Gestures that end at
    // their own release have nothing to end here.
    virtual void cancel(Pinsel*) {}

    // Set while a gesture that began with a press has not ended.
    uint8_t busy = 0;
};

} // namespace QV
