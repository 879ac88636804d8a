/*
 * Switches mouse capture on and off while a colour is being picked. Attach comes first; start then
 * sets the picking state, and the dialog passes its mouse messages to mouseMove and leftClick
 * until it calls stop.
 */
#include "ui/color/adjust/Eyedropper.h"

#include <utility>

#include "framework/Globals.h"
#include "resources/ColorAdjustIds.h"

void Eyedropper::attach(HWND dialog, std::vector<int> freeControls)
{
    dialog_ = dialog;
    free_ = std::move(freeControls);
}

void Eyedropper::hold()
{
    if (::GetCapture() != dialog_)
        ::SetCapture(dialog_);
    // Set on every held move, as Windows sends no WM_SETCURSOR during capture; a system cursor
    // stands in if the resource fails to load.
    HCURSOR c = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_EYEDROPPER_CURSOR));
    ::SetCursor(c ? c : ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32515)));
}

void Eyedropper::start()
{
    picking_ = true;
    hold();
}

void Eyedropper::stop()
{
    picking_ = false;
    // Another window's capture is left alone.
    if (dialog_ && ::GetCapture() == dialog_)
        ::ReleaseCapture();
}

bool Eyedropper::overFreeControl(POINT screen) const
{
    for (int id : free_) {
        HWND w = ::GetDlgItem(dialog_, id);
        RECT r;
        if (w && ::IsWindowVisible(w) && ::GetWindowRect(w, &r) && ::PtInRect(&r, screen))
            return true;
    }
    return false;
}

bool Eyedropper::mouseMove(UINT flags, POINT client)
{
    if (!picking_)
        return false;
    POINT screen = client;
    ::ClientToScreen(dialog_, &screen);
    // Capture must go before the press, or the click would reach the dialog instead of the
    // control. Picking stays on, so a later move elsewhere captures again.
    if (overFreeControl(screen)) {
        if (::GetCapture() == dialog_)
            ::ReleaseCapture();
        ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
        return false;
    }
    hold();
    return (flags & MK_LBUTTON) != 0;
}

bool Eyedropper::leftClick(POINT client, POINT& screen)
{
    if (!picking_)
        return false;
    // The point is written even when a free control makes the result false.
    screen = client;
    ::ClientToScreen(dialog_, &screen);
    return !overFreeControl(screen);
}
