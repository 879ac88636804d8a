// A stand-in for the pen tablet library: axis ranges, the default context
// and a queue of packets scripted by the test through TvTabletScript.
#include <windows.h>

#include <cstring>
#include <deque>

#include "engine/host/WintabRecords.h"

namespace {

struct Script {
    UINT serviceAnswer = 1;
    bool openFails = false;
    QV::wintab::Axis pressure{0, 1023, 0, 0};
    QV::wintab::Axis x{0, 20000, 0, 0};
    QV::wintab::Axis y{0, 15000, 0, 0};
    QV::wintab::ContextA defaults{};
    std::deque<QV::wintab::Packet> queue;
    // What the program asked for.
    QV::wintab::ContextA opened{};
    HWND openedFor = nullptr;
    BOOL openedEnabled = FALSE;
    int opens = 0;
    int closes = 0;
    HANDLE lastContext = nullptr;
};

Script script;
// Kept outside the script and never set back, so a new context differs from the ones before it
// while the library stays loaded.
int contextSerial = 0;

} // namespace

extern "C" {

// Hands out the live object, not a copy: the test's writes take effect at the next call, and the
// pointer holds only while the library is loaded.
__declspec(dllexport) void* TvTabletScript() { return &script; }

__declspec(dllexport) UINT WINAPI WTInfoA(UINT category, UINT index, LPVOID out)
{
    if (category == 0)
        return script.serviceAnswer;
    const void* from = nullptr;
    UINT size = 0;
    if (category == QV::wintab::kCategoryDevices) {
        size = sizeof(QV::wintab::Axis);
        from = index == QV::wintab::kDeviceNormalPressure ? &script.pressure
               : index == QV::wintab::kDeviceX            ? &script.x
               : index == QV::wintab::kDeviceY            ? &script.y
                                                          : nullptr;
    } else if (category == QV::wintab::kCategoryDefaultSystemContext) {
        size = sizeof(QV::wintab::ContextA);
        from = &script.defaults;
    }
    // An unknown category or device index ends here; size may already be set by then, so the
    // pointer decides.
    if (!from)
        return 0;
    if (out)
        std::memcpy(out, from, size);
    return size;
}

__declspec(dllexport) HANDLE WINAPI WTOpenA(HWND window, LPVOID context, BOOL enabled)
{
    // Counted before the failure check, so refused opens count too; they leave the last context
    // and its record as they were.
    ++script.opens;
    if (script.openFails)
        return nullptr;
    std::memcpy(&script.opened, context, sizeof script.opened);
    script.openedFor = window;
    script.openedEnabled = enabled;
    script.lastContext = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x100 + ++contextSerial));
    return script.lastContext;
}

// Counts the call whatever the handle; lastContext and the queue stay.
__declspec(dllexport) BOOL WINAPI WTClose(HANDLE)
{
    ++script.closes;
    return TRUE;
}

__declspec(dllexport) int WINAPI WTPacketsGet(HANDLE context, int count, LPVOID out)
{
    // At most one packet a call, however large the count, so a caller repeats until 0 to empty the
    // queue.
    if (context != script.lastContext || count < 1 || script.queue.empty())
        return 0;
    std::memcpy(out, &script.queue.front(), sizeof(QV::wintab::Packet));
    script.queue.pop_front();
    return 1;
}

} // extern "C"
