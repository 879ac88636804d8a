#pragma once
// A slider of the floating boxes: after a click the keyboard focus and the
// activation go back to the main window.
#include "ui/controls/FCustomSimpleSlider.h"
#include "ui/controls/PaletteHandlers.h"

template <class Slider>
class PaletteSlider : public Slider {
    FW_MESSAGE_MAP(PaletteSlider, Slider);

public:
    void OnLButtonUp(UINT flags, CPoint pt)
    {
        FCustomSimpleSlider::OnLButtonUp(flags, pt);
        PaletteOnLButtonUp(this);
    }
    void OnRButtonUp(UINT, CPoint)
    {
        this->Default();
        PaletteOnRButtonUp(this);
    }
};

template <class Slider>
const ::fw::MessageMap* PaletteSlider<Slider>::StaticMessageMap()
{
    static const ::fw::MessageMap map{&Slider::StaticMessageMap, FwBuildMessageMap()};
    return &map;
}

template <class Slider>
std::vector<::fw::MapEntry> PaletteSlider<Slider>::FwBuildMessageMap()
{
    return {
        fw::on<WM_LBUTTONUP>(&PaletteSlider::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&PaletteSlider::OnRButtonUp),
    };
}
