/*
 * Adapts the custom spin control to the dialogs. bind comes first where a window is needed, and
 * setRange before showValue, which clamps to the stored range.
 */
#include "filters/dialogs/FilterSpin.h"

#include "framework/Dialog.h"

void FilterSpin::bind(CDataExchange* dx, int id, int buddyId)
{
    DDX_Control(dx, id, control);
    // The buddy is looked up in the spin's parent, so both must be children of the same dialog.
    HWND dialog = ::GetParent(control.m_hWnd);
    ::SendMessageA(control.m_hWnd, UDM_SETBUDDY, WPARAM(::GetDlgItem(dialog, buddyId)), 0);
}

void FilterSpin::setRange(int low, int high)
{
    control.rangeMin = low;
    control.rangeMax = high;
}

void FilterSpin::setPos(int value) { control.SetPos(value); }

void FilterSpin::showValue(int value)
{
    control.value = value > control.rangeMax ? control.rangeMax : value < control.rangeMin ? control.rangeMin : value;
    control.SetPressedPart(control.pressedPart);
}

bool FilterSpin::read(const NMHDR* hdr, UINT& code, int& value)
{
    // Standard codes such as NM_CLICK are negative, hence huge as UINT, and fail the upper bound.
    if (!hdr || hdr->code < SpinSteppedUp || hdr->code > SpinSteppedDown)
        return false;
    code = hdr->code;
    value = reinterpret_cast<const SpinNotify*>(hdr)->value;
    return true;
}
