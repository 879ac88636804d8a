// The main of every framework test program: a Japanese system, the common
// controls, an application object and the seams.
#include "framework/App.h"
#include "framework/TestSeams.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {
bool UnderWine()
{
    HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// Under Wine without a window manager, every top-level window the X11 driver
// manages waits up to 2 s for a manager's answer each time it is shown or
// hidden. The tests run on a bare X server, so this program's windows are
// left unmanaged (Wine then activates them itself, as Windows does). The
// driver reads the setting once, before main: answers whether it had to be
// written now, so that this run still has managed windows.
bool LeaveWindowsUnmanaged()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return false;
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
        else if (::IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1])
            ++p;
    }
    std::string key = std::string("Software\\Wine\\AppDefaults\\") + name + "\\X11 Driver";
    HKEY h;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &h,
                          nullptr) != ERROR_SUCCESS)
        return false;
    char value[4] = {};
    DWORD size = sizeof value - 1, type = 0;
    bool set = ::RegQueryValueExA(h, "Managed", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
               type == REG_SZ && (value[0] == 'N' || value[0] == 'n');
    bool written = !set && ::RegSetValueExA(h, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2) == ERROR_SUCCESS;
    ::RegCloseKey(h);
    return written;
}

// Runs this program again with the same command line and output; -1 when it
// cannot be started.
int RunAgain()
{
    const char* guard = "TV_FW_TESTS_RERUN";
    if (::GetEnvironmentVariableA(guard, nullptr, 0) != 0)
        return -1;
    ::SetEnvironmentVariableA(guard, "1");
    std::string line = ::GetCommandLineA();
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    ::CloseHandle(pi.hThread);
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    if (!::GetExitCodeProcess(pi.hProcess, &code))
        code = 1;
    ::CloseHandle(pi.hProcess);
    return int(code);
}
} // namespace

int main(int argc, char** argv)
{
    if (UnderWine() && LeaveWindowsUnmanaged()) {
        int code = RunAgain();
        if (code >= 0)
            return code;
    }
    if (::GetACP() != 932) {
        std::fprintf(stderr, "the tests need code page 932, not %u\n", ::GetACP());
        return 1;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    // Suites that need their own application object define it; the rest get a plain one.
    std::unique_ptr<CWinApp> app;
    if (!AfxGetApp())
        app = std::make_unique<CWinApp>();
    fw::test::InstallSeams();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
