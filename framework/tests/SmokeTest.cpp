// End to end: the demo program starts, its main window shows the title
// from its resources, it opens a document on command and shuts down cleanly.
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
} // namespace

TEST(Smoke, DemoStartsShowsItsTitleAndQuits)
{
    std::string cmd = "\"";
    cmd += DemoPath();
    cmd += "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << GetLastError();
    HWND main = WaitForWindow("Tarvelin", pi.dwProcessId, 30000);
    ASSERT_NE(main, nullptr);

    // File New through the menu command opens a titled child.
    PostMessageA(main, WM_COMMAND, 57600, 0);
    HWND child = WaitForChild(main, 20000);
    ASSERT_NE(child, nullptr);
    char title[256] = "";
    GetWindowTextA(child, title, sizeof title);
    EXPECT_EQ(std::string(title).substr(0, 10), "名称未設定");
    char caption[256] = "";
    GetWindowTextA(main, caption, sizeof caption);
    EXPECT_EQ(std::string(caption).substr(0, 8), "Tarvelin");

    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}
