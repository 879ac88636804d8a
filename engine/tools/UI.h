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

protected:
    // Lets the pointer go when `held` says this gesture has it; the
    // document it was held for, when kept, is forgotten with it.
    static void letGo(void* context, Pinsel* engine, uint8_t& held, void** heldFor = nullptr)
    {
        if (!held)
            return;
        held = 0;
        if (heldFor)
            *heldFor = nullptr;
        engine->releaseMouse(context, engine);
    }
};

} // namespace QV
