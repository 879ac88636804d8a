#pragma once
// The test programs' timed message pump.
#include <windows.h>

namespace shell_test {

// Dispatches the thread's messages for about ms milliseconds. Between
// messages it waits on the queue rather than polling it: under Wine every
// poll is a round trip to the server.
inline void pump(int ms)
{
    const DWORD end = ::GetTickCount() + DWORD(ms);
    MSG msg;
    for (;;) {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        const int left = int(end - ::GetTickCount());
        // One wait at least, as a yield to the threads that post to us.
        ::MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(left > 1 ? left : 1), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (int(::GetTickCount() - end) >= 0)
            return;
    }
}

} // namespace shell_test
