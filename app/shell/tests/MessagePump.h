#pragma once
// The test programs' timed message pump.
#include <windows.h>

namespace shell_test {

// Dispatches the thread's messages for about ms milliseconds.
inline void pump(int ms)
{
    const DWORD end = ::GetTickCount() + DWORD(ms);
    MSG msg;
    do {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(1);
    } while (int(::GetTickCount() - end) < 0);
}

} // namespace shell_test
