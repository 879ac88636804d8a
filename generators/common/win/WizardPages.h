#pragma once
// The two pages of a generator wizard: laid out apart in the template,
// moved into one shared area at start and shown one at a time.
#include <windows.h>

namespace generators {

struct WizardPages {
    // The dialog's client area as wide as the area control (same height).
    static void fitClientWidth(HWND dialog, int areaId);
    // Moves controls first .. last (sizes kept) by the offset from the
    // page's frame control to the area control.
    static void move(HWND dialog, int first, int last, int frameId, int areaId);
    // Shows or hides controls first .. last; `neverShown` (0: none) stays
    // hidden either way.
    static void show(HWND dialog, int first, int last, bool shown, int neverShown);
};

} // namespace generators
