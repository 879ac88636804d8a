#pragma once
// The slider's notification: its full state after a change, sent to the
// parent with WM_NOTIFY. Never leaves the process.
#include <windows.h>

#include <cstdint>

// Notification codes of the owner-drawn sliders.
enum SliderCode : UINT {
    SliderPaintRamp = 1,        // colour slider: paint the ramp into *paintDC within rampRect
    SliderChannelUp = 2,        // a channel click raised the one thumb's value
    SliderChannelDown = 3,      // a channel click lowered it
    SliderValueChanged = 4,     // after every change by key, click or drag
    SliderThumb0Value = 5,      // + i: thumb i took a new value
    SliderPressed = 8,          // a thumb was pressed, a drag begins
    SliderDragStep = 9,         // one drag step was processed
    SliderEnded = 10,           // a click or drag ended
    SliderThumb0Pressed = 11,   // + i
    SliderThumb0Dragged = 14,   // + i
    SliderThumb0Released = 17,  // + i: let go after a channel click or at the end of its drag
};

struct SliderNotify {
    NMHDR hdr;
    int32_t thumbCount;
    int32_t pos[3];
    int32_t rangeMin;
    int32_t rangeMax;
    int32_t lineSize;
    int32_t pageSize;
    HDC* paintDC;     // SliderPaintRamp only
    RECT rampRect;    // SliderPaintRamp only
};

// Part codes of FCustomSimpleSlider::RedrawPart.
enum SliderPart : int {
    SliderPartNone = 0,
    SliderPartThumb0 = 1,        // + i: thumb i, painted at once
    SliderPartWhole = 4,         // painted at once
    SliderPartThumb0Mark = 5,    // + i: thumb i, invalidated only
    SliderPartWholeMark = 8,     // invalidated only
};
