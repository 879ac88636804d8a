// End to end, inside Wine's virtual desktop. The checker starts the demo
// program and watches it from the Windows side; the smoke script types on
// the X side. Each time the checker has seen the state it waits for, it
// leaves a step file in TV_SMOKE_DIR and the script presses the next keys:
//   main      the title "Tarvelin"                   → click, Ctrl+N
//   child     "名称未設定1"                             → Ctrl+D (the exchange dialog)
//   dialog    the dialog, focus in the number field → "999", Enter
//   range     the range message                     → Enter
//   refocus   the dialog still open, field selected → "45", Enter (closes it)
//   question  the save question at exit             → Enter (Yes)
//   savename  the save dialog's name field          → the path, Enter
// The program then saves, exits with code 0 and leaves its recent-file list
// in the registry, which the script reads.
#include "framework/tests/TestFiles.h"
#include "framework/tests/TestIds.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {
constexpr int kPatience = 60000;   // per step; Wine under load is slow

std::string DemoPath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self);
    return path.substr(0, path.find_last_of("\\/") + 1) + "fwdemo.exe";
}

std::string SmokeDir()
{
    char dir[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA("TV_SMOKE_DIR", dir, sizeof dir);
    return n > 0 && n < sizeof dir ? std::string(dir) : std::string();
}

void Signal(const std::string& step)
{
    std::string dir = SmokeDir();
    if (dir.empty())
        return;
    HANDLE h = CreateFileA((dir + "\\step-" + step).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
}

std::string Text(HWND h)
{
    char buf[512] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

std::string ClassOf(HWND h)
{
    char buf[64] = "";
    GetClassNameA(h, buf, sizeof buf);
    return buf;
}

bool Poll(const std::function<bool()>& done, int ms = kPatience)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (done())
            return true;
        Sleep(50);
    }
    return done();
}

// Visible dialog-class windows of the process.
std::vector<HWND> Dialogs(DWORD pid)
{
    struct Ctx {
        DWORD pid;
        std::vector<HWND> found;
    } ctx{pid, {}};
    EnumWindows([](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner == c->pid && IsWindowVisible(h) && ClassOf(h) == "#32770")
            c->found.push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

// A message box of the process: its text (the static that is not an icon).
HWND FindBox(DWORD pid, std::string* text)
{
    for (HWND d : Dialogs(pid)) {
        if (Text(d) != "Tarvelin")
            continue;
        for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (ClassOf(c) == "Static" && GetWindowTextLengthA(c) > 0) {
                *text = Text(c);
                return d;
            }
        }
    }
    return nullptr;
}

HWND FocusOf(HWND top)
{
    GUITHREADINFO gti{};
    gti.cbSize = sizeof gti;
    DWORD tid = GetWindowThreadProcessId(top, nullptr);
    return GetGUIThreadInfo(tid, &gti) ? gti.hwndFocus : nullptr;
}

// A message box that already has the keyboard, so a key pressed now reaches it.
HWND FindActiveBox(DWORD pid, std::string* text)
{
    HWND box = FindBox(pid, text);
    HWND focus = box ? FocusOf(box) : nullptr;
    return focus && (focus == box || IsChild(box, focus)) ? box : nullptr;
}

// Ends the demo if a failed check leaves it running.
struct Demo {
    // Starts the demo; its main window once start-up has shown it (created
    // first, shown at the end), or null.
    HWND Start()
    {
        std::string cmd = "\"";
        cmd += DemoPath();
        cmd += "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return nullptr;
        HWND main = nullptr;
        bool shown = Poll([&] {
            main = FindWindowA(nullptr, "Tarvelin");
            DWORD owner = 0;
            return main && GetWindowThreadProcessId(main, &owner) && owner == pi.dwProcessId && IsWindowVisible(main) &&
                   ClassOf(main) != "#32770";
        });
        return shown ? main : nullptr;
    }
    PROCESS_INFORMATION pi{};
    ~Demo()
    {
        if (!pi.hProcess)
            return;
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
};
} // namespace

TEST(Smoke, NewDocumentRangeErrorSaveQuestionAndExit)
{
    const std::string dir = SmokeDir();
    ASSERT_FALSE(dir.empty()) << "TV_SMOKE_DIR is not set";
    const std::string saved = dir + "\\smoke.qvf";
    DeleteFileA(saved.c_str());

    Demo demo;
    HWND main = demo.Start();
    ASSERT_NE(main, nullptr) << "the main window did not appear";
    const DWORD pid = demo.pi.dwProcessId;
    EXPECT_EQ(Text(main), "Tarvelin");
    Signal("main");

    HWND child = nullptr;
    ASSERT_TRUE(Poll([&] {
        HWND client = FindWindowExA(main, nullptr, "MDICLIENT", nullptr);
        child = client ? GetWindow(client, GW_CHILD) : nullptr;
        return child && IsWindowVisible(child) && GetWindowTextLengthA(child) > 0;
    })) << "Ctrl+N opened no document";
    EXPECT_EQ(Text(child), "名称未設定1");
    // Its rulers exist but start hidden, so the view fills the window.
    for (int id : {112, 114}) {
        HWND ruler = GetDlgItem(child, id);
        EXPECT_TRUE(ruler && !IsWindowVisible(ruler)) << id;
    }
    HWND view = GetDlgItem(child, 0xE900);
    RECT client{}, pane{};
    GetClientRect(child, &client);
    if (view) {
        GetWindowRect(view, &pane);
        MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&pane), 2);
    }
    EXPECT_TRUE(view && EqualRect(&client, &pane));
    Signal("child");

    HWND dlg = nullptr;
    ASSERT_TRUE(Poll([&] {
        dlg = FindWindowA("#32770", "値");
        return dlg && IsWindowVisible(dlg) && FocusOf(dlg) == GetDlgItem(dlg, IDC_NUMBER);
    })) << "the exchange dialog did not open with the number field focused";
    Signal("dialog");

    // "999" is out of -359..359: the message names the range and the dialog stays.
    std::string text;
    ASSERT_TRUE(Poll([&] { return FindActiveBox(pid, &text) != nullptr; })) << "no range message";
    EXPECT_EQ(text, "-359 から 359 までの整数を入力してください。");
    Signal("range");

    HWND number = GetDlgItem(dlg, IDC_NUMBER);
    ASSERT_TRUE(Poll([&] { return !FindBox(pid, &text) && FocusOf(dlg) == number; }))
        << "the field did not get the focus back";
    EXPECT_TRUE(IsWindowVisible(dlg));
    DWORD from = 0, to = 0;
    SendMessageA(number, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, DWORD(SendMessageA(number, WM_GETTEXTLENGTH, 0, 0)));   // no pointers cross the process line
    Signal("refocus");

    // "45" passes: Enter closes the dialog.
    ASSERT_TRUE(Poll([&] { return !IsWindow(dlg); })) << "Enter did not close the dialog";

    // Exit asks about the changed document.
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Poll([&] { return FindActiveBox(pid, &text) != nullptr; })) << "no save question";
    EXPECT_EQ(text, "名称未設定1 への変更を保存しますか?");
    Signal("question");

    // Yes: the save dialog, with the keyboard in its name field.
    HWND save = nullptr;
    ASSERT_TRUE(Poll([&] {
        save = nullptr;
        for (HWND d : Dialogs(pid))
            if (Text(d) != "Tarvelin")
                save = d;
        HWND focus = save ? FocusOf(save) : nullptr;
        return focus && ClassOf(focus) == "Edit";
    })) << "no save dialog";
    Signal("savename");

    ASSERT_EQ(WaitForSingleObject(demo.pi.hProcess, kPatience), WAIT_OBJECT_0) << "the program did not end";
    DWORD code = 1;
    GetExitCodeProcess(demo.pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    // The document reached the file: its angle, 45, is the last field.
    std::string bytes = ReadAll(saved);
    ASSERT_GE(bytes.size(), 4u) << saved;
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x2D\0\0\0", 4));
}

// A status bar's first pane, asked of the other process (GetWindowText
// would answer the window's own title).
std::string PaneText(HWND status)
{
    char buf[256] = "";
    DWORD_PTR n = 0;
    SendMessageTimeoutA(status, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, &n);
    return buf;
}

// The printing pass, in the prefix with the file printer: the checker sends
// the commands itself. A new document, its preview (the script takes a
// screenshot), page 2 and back, close; then a print to a file through the
// direct-print command and its file dialog; the file has three pages.
TEST(SmokePrint, PreviewPagesAndPrintToAFile)
{
    const std::string dir = SmokeDir();
    ASSERT_FALSE(dir.empty()) << "TV_SMOKE_DIR is not set";
    const std::string printed = dir + "\\smoke-print.ps";
    DeleteFileA(printed.c_str());
    Demo demo;
    HWND main = demo.Start();
    ASSERT_NE(main, nullptr) << "the main window did not appear";
    const DWORD pid = demo.pi.dwProcessId;
    HWND client = FindWindowExA(main, nullptr, "MDICLIENT", nullptr);
    HWND status = FindWindowExA(main, nullptr, "msctls_statusbar32", nullptr);
    ASSERT_TRUE(client && status);
    PostMessageA(main, WM_COMMAND, 57600, 0);   // new
    ASSERT_TRUE(Poll([&] { return GetWindow(client, GW_CHILD) != nullptr; })) << "no document";

    PostMessageA(main, WM_COMMAND, 57609, 0);   // preview
    HWND bar = nullptr;
    ASSERT_TRUE(Poll([&] {
        bar = GetDlgItem(main, 59394);
        return bar && IsWindowVisible(bar) && !IsWindowVisible(client) && PaneText(status) == "ﾍﾟｰｼﾞ 1";
    })) << "the preview did not open: status \"" << PaneText(status) << "\"";
    HWND preview = GetDlgItem(main, 0xE900);
    EXPECT_TRUE(preview && IsWindowVisible(preview));
    EXPECT_EQ(Text(main), "Tarvelin");
    Signal("preview");
    ASSERT_TRUE(Poll([&] { return GetFileAttributesA((dir + "\\step-shot").c_str()) != INVALID_FILE_ATTRIBUTES; }));
    PostMessageA(main, WM_COMMAND, 58114, 0);   // next page
    EXPECT_TRUE(Poll([&] { return PaneText(status) == "ﾍﾟｰｼﾞ 2"; })) << PaneText(status);
    PostMessageA(main, WM_COMMAND, 58115, 0);   // previous page
    EXPECT_TRUE(Poll([&] { return PaneText(status) == "ﾍﾟｰｼﾞ 1"; })) << PaneText(status);
    PostMessageA(main, WM_COMMAND, 58112, 0);   // close
    ASSERT_TRUE(Poll([&] { return IsWindowVisible(client) && !GetDlgItem(main, 59394); })) << "the preview stayed";

    // The direct print on the FILE: port asks for the output file.
    PostMessageA(main, WM_COMMAND, 57608, 0);
    HWND save = nullptr, name = nullptr;
    ASSERT_TRUE(Poll([&] {
        save = nullptr;
        for (HWND d : Dialogs(pid))
            if (Text(d) != "Tarvelin")
                save = d;
        name = save ? FocusOf(save) : nullptr;
        return name && ClassOf(name) == "Edit";
    })) << "no output file dialog";
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(printed.c_str()));
    PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(save, IDOK)));
    std::string ps;
    ASSERT_TRUE(Poll([&] {
        ps = ReadAll(printed);
        return ps.find("%%EOF") != std::string::npos;
    })) << "nothing printed to " << printed;
    size_t pages = 0;
    for (size_t at = ps.find("%%Page: "); at != std::string::npos; at = ps.find("%%Page: ", at + 1))
        ++pages;
    EXPECT_EQ(pages, 3u);

    EXPECT_TRUE(Poll([&] { return IsWindowEnabled(main) != FALSE; }));
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(demo.pi.hProcess, kPatience), WAIT_OBJECT_0) << "the program did not end";
    DWORD code = 1;
    GetExitCodeProcess(demo.pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
}
