#pragma once
// The sliders of the floating boxes: after a click the keyboard focus and
// the activation go back to the main window.
#include "ui/controls/FCustomColorSlider.h"

class TvkCustomSimpleSlider : public FCustomSimpleSlider {
    FW_MESSAGE_MAP(TvkCustomSimpleSlider, FCustomSimpleSlider);

public:
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);
};

class TvkCustomColorSlider : public FCustomColorSlider {
    FW_MESSAGE_MAP(TvkCustomColorSlider, FCustomColorSlider);

public:
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);
};
