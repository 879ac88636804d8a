#pragma once
// The window tests' pump: dispatches what the thread's queue holds now and
// returns, so a test sees the effects of the messages its actions posted.
#include <windows.h>

namespace ui_testing {

inline void pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

} // namespace ui_testing
