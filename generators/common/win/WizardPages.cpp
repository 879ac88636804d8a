/*
 * Arranges wizard pages that are ranges of consecutive control ids in one dialog. fitClientWidth
 * narrows or widens the window to the shared area, move shifts a page onto it, and show switches a
 * page's visibility. Ids without a control are skipped, so ranges may have gaps.
 */
#include "generators/common/win/WizardPages.h"

namespace generators {

namespace {

// A child's window rectangle in the dialog's client coordinates.
RECT childRect(HWND dialog, HWND child)
{
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

void WizardPages::fitClientWidth(HWND dialog, int areaId)
{
    HWND area = ::GetDlgItem(dialog, areaId);
    if (!area)
        return;
    const RECT a = childRect(dialog, area);
    RECT client{}, window{};
    ::GetClientRect(dialog, &client);
    ::GetWindowRect(dialog, &window);
    // SetWindowPos takes the outer size, so the borders are added: a 400 pixel area in a window
    // with 6 pixels of border becomes 406.
    const int extra = (window.right - window.left) - (client.right - client.left);
    ::SetWindowPos(dialog, nullptr, 0, 0, (a.right - a.left) + extra, window.bottom - window.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WizardPages::move(HWND dialog, int first, int last, int frameId, int areaId)
{
    HWND frame = ::GetDlgItem(dialog, frameId);
    HWND area = ::GetDlgItem(dialog, areaId);
    if (!frame || !area)
        return;
    const RECT f = childRect(dialog, frame);
    const RECT a = childRect(dialog, area);
    // Measured once before the loop, so the offset holds even if the frame itself lies in the
    // moved range.
    const int dx = a.left - f.left;
    const int dy = a.top - f.top;
    for (int id = first; id <= last; ++id) {
        HWND c = ::GetDlgItem(dialog, id);
        if (!c)
            continue;
        const RECT r = childRect(dialog, c);
        ::SetWindowPos(c, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void WizardPages::show(HWND dialog, int first, int last, bool shown, int neverShown)
{
    for (int id = first; id <= last; ++id)
        if (HWND c = ::GetDlgItem(dialog, id))
            ::ShowWindow(c, shown && id != neverShown ? SW_SHOW : SW_HIDE);
    // This also hides the control when its id lies outside first .. last.
    if (neverShown)
        if (HWND c = ::GetDlgItem(dialog, neverShown))
            ::ShowWindow(c, SW_HIDE);
}

} // namespace generators
