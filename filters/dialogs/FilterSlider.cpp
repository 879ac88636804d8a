/*
 * Adapts the custom slider control to the dialogs: setters change its fields directly and request
 * repaints only once a window exists, so range and position can be set before binding.
 */
#include "filters/dialogs/FilterSlider.h"

#include "framework/Dialog.h"

void FilterSlider::bind(CDataExchange* dx, int id) { DDX_Control(dx, id, control); }

void FilterSlider::setRange(int low, int high)
{
    control.rangeMin = low;
    control.rangeMax = high;
    if (control.m_hWnd)
        control.RedrawPart(SliderPartWhole);
}

void FilterSlider::setPos(int value)
{
    // Must precede the change of pos[0], while the control still knows the old place.
    if (control.m_hWnd)
        control.RedrawPart(SliderPartThumb0Mark);
    control.pos[0] = slider::clampValue(control, value);
    if (control.m_hWnd)
        control.RedrawPart(SliderPartThumb0);
}

bool FilterSlider::read(const NMHDR* hdr, UINT& code, int& value)
{
    // The code is checked before the cast below, because other controls' notifications need not
    // have a SliderNotify behind the header.
    if (!hdr || hdr->code < SliderPaintRamp || hdr->code > SliderThumb0Released + 2)
        return false;
    const auto* n = reinterpret_cast<const SliderNotify*>(hdr);
    code = hdr->code;
    value = n->pos[0];
    return true;
}
