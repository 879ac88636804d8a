// End to end, inside Wine's virtual desktop: the demo program starts and
// shows its title; the smoke script presses Ctrl+N on the X side, which
// must open "名称未設定1"; the program then shuts down with exit code 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {
std::string DemoPath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self);
    return path.substr(0, path.find_last_of("\\/") + 1) + "fwdemo.exe";
}

HWND WaitForWindow(const char* title, DWORD pid, int ms)
{
    for (int waited = 0; waited < ms; waited += 50) {
        HWND h = FindWindowA(nullptr, title);
        DWORD owner = 0;
        // Created first, shown once start-up has finished.
        if (h && GetWindowThreadProcessId(h, &owner) && owner == pid && IsWindowVisible(h))
            return h;
        Sleep(50);
    }
    return nullptr;
}

HWND WaitForChild(HWND main, int ms)
{
    for (int waited = 0; waited < ms; waited += 50) {
        HWND client = FindWindowExA(main, nullptr, "MDICLIENT", nullptr);
        HWND child = client ? GetWindow(client, GW_CHILD) : nullptr;
        if (child && IsWindowVisible(child) && GetWindowTextLengthA(child) > 0)
            return child;
        Sleep(50);
    }
    return nullptr;
}

std::string Text(HWND h)
{
    char buf[256] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}
} // namespace

TEST(Smoke, CtrlNOpensTheFirstUntitledDocument)
{
    std::string cmd = "\"";
    cmd += DemoPath();
    cmd += "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << GetLastError();
    HWND main = WaitForWindow("Tarvelin", pi.dwProcessId, 60000);
    EXPECT_NE(main, nullptr);
    if (main) {
        EXPECT_EQ(Text(main), "Tarvelin");
        // The script's Ctrl+N arrives through X.
        HWND child = WaitForChild(main, 60000);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(Text(child), "名称未設定1");
        PostMessageA(main, WM_CLOSE, 0, 0);
    }
    bool ended = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
    EXPECT_TRUE(ended);
    if (!ended)
        TerminateProcess(pi.hProcess, 99);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}
