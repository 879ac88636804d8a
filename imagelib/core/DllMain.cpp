// Entry of Tarvlib.dll.
#include <windows.h>
#include <commctrl.h>

namespace tarv {
extern HMODULE gModule;
}

namespace {
// Commits the stack pages once, as deep work on this thread expects them.
__attribute__((noinline)) void touchStack()
{
    char frame[65536];
    volatile char* lowest = frame;
    lowest[0] = 0;
}
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    tarv::gModule = module;
    InitCommonControls();
    touchStack();
    return TRUE;
}
