#pragma once
// For window tests that answer, measure or watch the dialogs and boxes their
// actions open.
#include <windows.h>

#include <cstring>

namespace fw_testing {

// The dialog box of this thread on the screen that takes input (a dialog, a
// file dialog, a message box): the front one; null when none is up.
inline HWND frontDialog()
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            char cls[16] = "";
            ::GetClassNameA(h, cls, sizeof cls);
            if (std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(h) && ::IsWindowEnabled(h) &&
                !(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) {
                *reinterpret_cast<HWND*>(lp) = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace fw_testing
