#pragma once
// What a generator dialog's slider notification says about its thumb.
#include "ui/controls/SliderNotify.h"

namespace generators {

struct SliderMotion {
    // The thumb is moving: a channel click, a press or a drag step; the end
    // of a click or drag is not among them.
    static bool moving(UINT code)
    {
        return (code >= SliderPaintRamp && code <= SliderChannelDown) || code == SliderPressed ||
               code == SliderDragStep;
    }
};

} // namespace generators
