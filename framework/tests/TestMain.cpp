// The main of every framework test program: a Japanese system, the common
// controls, an application object and the seams.
#include "framework/tests/TestProgram.h"

#include <string>

namespace {
bool UnderWine()
{
    HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// Under Wine without a window manager, every top-level window the X11 driver
// manages waits up to 2 s for a manager's answer each time it is shown or
// hidden. The test harness marks these programs unmanaged before they start
// (Wine reads the setting once, before main); a run outside it marks this
// program for the next run.
void LeaveWindowsUnmanaged()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return;
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
        else if (::IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1])
            ++p;
    }
    std::string key = std::string("Software\\Wine\\AppDefaults\\") + name + "\\X11 Driver";
    HKEY h;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return;
    ::RegSetValueExA(h, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    ::RegCloseKey(h);
}
} // namespace

int main(int argc, char** argv)
{
    if (UnderWine())
        LeaveWindowsUnmanaged();
    return fw::test::RunTestProgram(argc, argv, true);
}
