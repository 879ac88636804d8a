/*
 * Gives the slider its wide channel and, once the body is drawn, has the parent paint the ramp
 * there.
 */
#include "ui/controls/FCustomColorSlider.h"

SliderGeometry FCustomColorSlider::CalcLayout(const CRect& client) const
{
    return slider::layout(*this, true, IsVertical(), {int32_t(client.left), int32_t(client.top),
                                                      int32_t(client.right), int32_t(client.bottom)});
}

namespace {

RECT rampOf(const SliderGeometry& g)
{
    // Two pixels keep the ramp off the bevel that PaintBody draws around the channel.
    return {g.channel.left + 2, g.channel.top + 2, g.channel.right - 2, g.channel.bottom - 2};
}

}   // namespace

void FCustomColorSlider::GetRampRect(RECT* out) const
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        GetClientRect(&client);
    *out = rampOf(CalcLayout(client));
}

void FCustomColorSlider::PaintOverBody(HDC mem, HDC screen, const SliderGeometry& g)
{
    RECT ramp = rampOf(g);
    if (::RectVisible(screen, &ramp)) {
        // The parent gets this local's address, valid only until the send returns.
        HDC target = mem;
        Notify(SliderPaintRamp, &target, &ramp);
    }
}
