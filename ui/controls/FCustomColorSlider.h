#pragma once
// The slider with a wide channel whose ramp the owner paints (code
// SliderPaintRamp) and the thumbs in a strip beside it.
#include "ui/controls/FCustomSimpleSlider.h"

class FCustomColorSlider : public FCustomSimpleSlider {
public:
    SliderGeometry CalcLayout(const CRect& client) const override;
    // The channel of the current layout inset by 2: where the ramp goes.
    void GetRampRect(RECT* out) const;

protected:
    bool TicksAlwaysSolid() const override { return true; }
    int MiddleOf(int a, int b) const override { return (a + b - 1) / 2; }
    // The owner paints the ramp where it shows.
    void PaintOverBody(HDC mem, HDC screen, const SliderGeometry& g) override;
};
