// The program's shortcuts while one of its panels has the focus, and a
// message box shown after a click in a panel.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/tests/MessagePump.h"
#include "app/shell/tests/StartedProgram.h"
#include "framework/TestSeams.h"
#include "framework/testing/FrontDialog.h"
#include "resources/TarvResource.h"
#include "ui/palettes/TarvCmdPanel.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace panel_keys_test {

using shell_test::pump;

// The commands that reach the main window from its accelerators, caught
// before they run.
WNDPROC g_mainProc = nullptr;
std::vector<UINT> g_commands;

// The menus that Alt and a letter opened on the main window, by letter.
std::vector<WPARAM> g_menuLetters;

LRESULT CALLBACK catchAccelerators(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND && lp == 0 && HIWORD(wp) == 1) {
        g_commands.push_back(LOWORD(wp));
        return 0;
    }
    if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_KEYMENU) {
        g_menuLetters.push_back(WPARAM(lp));
        return 0;
    }
    return ::CallWindowProcA(g_mainProc, h, msg, wp, lp);
}

// The keys that reach the control under test, taken from it so that they
// change nothing (an open list, a moved slider).
HWND g_spied = nullptr;
WNDPROC g_spiedProc = nullptr;
std::vector<WPARAM> g_reached;

LRESULT CALLBACK spyKeys(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
        g_reached.push_back(wp);
        return 0;
    }
    return ::CallWindowProcA(g_spiedProc, h, msg, wp, lp);
}

void spyOn(HWND h)
{
    if (g_spied)
        ::SetWindowLongPtrA(g_spied, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_spiedProc));
    g_spied = h;
    g_spiedProc = h ? reinterpret_cast<WNDPROC>(
                          ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(spyKeys)))
                    : nullptr;
}

void setModifiers(bool ctrl, bool shift, bool alt = false)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_MENU] = alt ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

bool isEdit(HWND h)
{
    char cls[32] = "";
    ::GetClassNameA(h, cls, sizeof cls);
    return ::lstrcmpiA(cls, "Edit") == 0;
}

// The first enabled control of a class inside a panel window whose style
// has the given bits.
HWND controlOfClass(HWND panel, const char* cls, DWORD style = 0)
{
    struct Find {
        const char* cls;
        DWORD style;
        HWND found = nullptr;
    } find{cls, style};
    ::EnumChildWindows(
        panel,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* f = reinterpret_cast<Find*>(lp);
            char name[32] = "";
            ::GetClassNameA(h, name, sizeof name);
            if (::lstrcmpiA(name, f->cls) != 0 || !::IsWindowEnabled(h) ||
                (DWORD(::GetWindowLongA(h, GWL_STYLE)) & f->style) != f->style)
                return TRUE;
            f->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// The first control inside a panel window (a window without children of
// its own), an edit or anything but one.
HWND controlIn(HWND panel, bool edit)
{
    struct Find {
        bool edit;
        HWND found = nullptr;
    } find{edit};
    ::EnumChildWindows(
        panel,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* f = reinterpret_cast<Find*>(lp);
            if (::GetWindow(h, GW_CHILD) || isEdit(h) != f->edit || ::GetDlgCtrlID(h) <= 0)
                return TRUE;
            f->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

class PanelKeys : public shell_test::StartedDocument {
protected:
    void SetUp() override
    {
        StartedDocument::SetUp();
        if (HasFatalFailure())
            return;
        g_commands.clear();
        g_mainProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
            main->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(catchAccelerators)));
    }
    void TearDown() override
    {
        spyOn(nullptr);
        setModifiers(false, false);
        if (main && g_mainProc)
            ::SetWindowLongPtrA(main->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_mainProc));
        g_mainProc = nullptr;
        if (main)
            main->SetFocus();
        StartedDocument::TearDown();
    }
    // The key pressed with the focus on a window, as the program's message
    // loop takes it; the commands it made.
    std::vector<UINT> press(HWND at, UINT key, bool ctrl, bool shift = false, bool alt = false)
    {
        ::SetFocus(at);
        setModifiers(ctrl, shift, alt);
        g_commands.clear();
        g_menuLetters.clear();
        g_reached.clear();
        const bool system = alt || key == VK_F10;
        MSG m{at, system ? UINT(WM_SYSKEYDOWN) : UINT(WM_KEYDOWN), key, LPARAM(alt ? (KF_ALTDOWN << 16) | 1 : 1),
              ::GetTickCount(), {}};
        if (!app->PreTranslateMessage(&m)) {
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
        // The characters the key made, through the loop too.
        MSG c;
        while (::PeekMessageA(&c, nullptr, WM_CHAR, WM_SYSDEADCHAR, PM_REMOVE))
            if (!app->PreTranslateMessage(&c))
                ::DispatchMessageA(&c);
        setModifiers(false, false);
        return g_commands;
    }
    struct Panel {
        std::string name;
        HWND window;
    };
    std::vector<Panel> panels()
    {
        CTarvCmdPanel& p = main->cmdPanel;
        std::vector<Panel> list = {
            {"colour box", p.colorBox.GetSafeHwnd()},   {"tool box", p.toolBox.GetSafeHwnd()},
            {"pen box", p.penBox.GetSafeHwnd()},        {"brush box", p.brushBox.GetSafeHwnd()},
            {"option box", p.optionBox.GetSafeHwnd()},  {"layer book", p.bookBox.layerPage.GetSafeHwnd()},
            {"channel book", p.bookBox.channelPage.GetSafeHwnd()},
            {"selection book", p.bookBox.selectPage.GetSafeHwnd()},
            {"undo book", p.bookBox.undoPage.GetSafeHwnd()}, {"recorder book", p.bookBox.macroPage.GetSafeHwnd()},
        };
        return list;
    }
};

struct Shortcut {
    const char* name;
    UINT key;
    bool ctrl, shift;
    UINT command;
};
const Shortcut kShortcuts[] = {
    {"Ctrl+O", 'O', true, false, fw::ID_FILE_OPEN},
    {"Ctrl+N", 'N', true, false, fw::ID_FILE_NEW},
    {"Ctrl+S", 'S', true, false, fw::ID_FILE_SAVE},
    {"Ctrl+Z", 'Z', true, false, ID_EDIT_UNDO_VIEW},
    {"Ctrl+A", 'A', true, false, ID_SELECT_ALL},
    {"Ctrl+K", 'K', true, false, ID_APP_SETTINGS},
    {"Delete", VK_DELETE, false, false, ID_EDIT_CLEAR_VIEW},
    {"Esc", VK_ESCAPE, false, false, ID_SELECT_NONE},
    {"Shift+F3", VK_F3, false, true, 35012},
};

// Every shortcut from a control of each box and book page, from the tab
// strip of the book box and from a caption button of the command panel:
// the dialog keys of a box took every key, and the tool window the boxes
// sit in passed nothing on to the main window.
TEST_F(PanelKeys, ShortcutsWorkWithTheFocusInEveryPanel)
{
    // A selection, so that every command of the table is enabled; a key
    // whose menu item is greyed makes no command.
    command(ID_SELECT_ALL);
    HMENU bar = ::GetMenu(main->GetSafeHwnd());
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
        if (HMENU popup = ::GetSubMenu(bar, i))
            main->SendMessage(WM_INITMENUPOPUP, WPARAM(popup), i);
    std::vector<Panel> where;
    for (const Panel& p : panels()) {
        ASSERT_NE(p.window, nullptr) << p.name;
        // A box without a control of its own has the focus itself.
        HWND control = controlIn(p.window, false);
        where.push_back({p.name, control ? control : p.window});
    }
    where.push_back({"book tabs", main->cmdPanel.bookBox.tabCtrl.GetSafeHwnd()});
    where.push_back({"command panel", main->cmdPanel.captionButtons[0].GetSafeHwnd()});
    for (const Panel& p : where) {
        for (const Shortcut& s : kShortcuts) {
            const std::vector<UINT> made = press(p.window, s.key, s.ctrl, s.shift);
            EXPECT_EQ(made, std::vector<UINT>{s.command}) << s.name << " in the " << p.name;
        }
    }
}

// A text box in a panel keeps its typing, clipboard and undo keys; the
// others reach the main window. No shortcut while the main window takes no
// input (a modal dialog is up).
TEST_F(PanelKeys, ATextBoxKeepsItsKeysAndAModalWindowKeepsAll)
{
    HWND edit = controlIn(main->cmdPanel.GetSafeHwnd(), true);
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* name;
        UINT key;
        bool ctrl;
        bool shortcut;
    };
    const Case cases[] = {
        {"Ctrl+O", 'O', true, true},         {"Ctrl+N", 'N', true, true},           {"F3", VK_F3, false, true},
        {"Delete", VK_DELETE, false, false}, {"Esc", VK_ESCAPE, false, false},      {"Ctrl+C", 'C', true, false},
        {"Ctrl+V", 'V', true, false},        {"Ctrl+Z", 'Z', true, false},          {"Ctrl+Y", 'Y', true, false},
        {"Ctrl+A", 'A', true, false},
    };
    spyOn(edit);
    for (const Case& c : cases) {
        const std::vector<UINT> made = press(edit, c.key, c.ctrl);
        EXPECT_EQ(made.size(), c.shortcut ? 1u : 0u) << c.name;
        // Esc goes to the page's dialog keys, which leave it unused.
        if (!c.shortcut && c.key != VK_ESCAPE) {
            EXPECT_EQ(g_reached, std::vector<WPARAM>{c.key}) << c.name << " reaches the text box";
        }
    }
    spyOn(nullptr);
    HWND button = controlIn(main->cmdPanel.toolBox.GetSafeHwnd(), false);
    ASSERT_NE(button, nullptr);
    ::EnableWindow(main->GetSafeHwnd(), FALSE);
    EXPECT_TRUE(press(button, 'O', true).empty());
    ::EnableWindow(main->GetSafeHwnd(), TRUE);
    EXPECT_EQ(press(button, 'O', true), std::vector<UINT>{fw::ID_FILE_OPEN});
}

struct ControlKey {
    const char* name;
    UINT key;
    bool ctrl, shift, alt;
    UINT command;   // the shortcut it makes; 0 when the control keeps it
    bool reaches;   // the control sees the key
};

// A drop-down list, a list, a slider and a tab strip of the panels keep
// the keys of their class and what their dialog code asks for; the
// program's shortcuts go on to the main window. F4 and Alt+Down opened no
// list (F4 plays a recorder), Delete and Esc in a list cleared pixels and
// dropped the selection.
TEST_F(PanelKeys, ControlsKeepTheirOwnKeysAndPassTheShortcutsOn)
{
    command(ID_SELECT_ALL);
    const HWND panel = main->cmdPanel.GetSafeHwnd();
    struct Control {
        const char* what;
        HWND window;
        std::vector<ControlKey> keys;
    };
    const std::vector<Control> controls = {
        {"drop-down list",
         controlOfClass(panel, "ComboBox", CBS_DROPDOWNLIST),
         {{"F4", VK_F4, false, false, false, 0, true},
          {"Alt+Down", VK_DOWN, false, false, true, 0, true},
          {"Down", VK_DOWN, false, false, false, 0, true},
          {"Ctrl+O", 'O', true, false, false, fw::ID_FILE_OPEN, false},
          {"Shift+F4", VK_F4, false, true, false, 35013, false},
          {"Delete", VK_DELETE, false, false, false, ID_EDIT_CLEAR_VIEW, false}}},
        {"list",
         controlOfClass(panel, "ListBox"),
         {{"Down", VK_DOWN, false, false, false, 0, true},
          {"Home", VK_HOME, false, false, false, 0, true},
          {"End", VK_END, false, false, false, 0, true},
          {"Delete", VK_DELETE, false, false, false, 0, true},
          {"Esc", VK_ESCAPE, false, false, false, 0, false},
          {"Ctrl+O", 'O', true, false, false, fw::ID_FILE_OPEN, false},
          {"Ctrl+Z", 'Z', true, false, false, ID_EDIT_UNDO_VIEW, false},
          {"F3", VK_F3, false, false, false, 35001, false}}},
        {"slider",
         controlOfClass(panel, TRACKBAR_CLASSA),
         {{"Right", VK_RIGHT, false, false, false, 0, true},
          {"Page Up", VK_PRIOR, false, false, false, 0, true},
          {"Page Down", VK_NEXT, false, false, false, 0, true},
          {"Ctrl+N", 'N', true, false, false, fw::ID_FILE_NEW, false},
          {"Delete", VK_DELETE, false, false, false, ID_EDIT_CLEAR_VIEW, false}}},
        {"tab strip",
         main->cmdPanel.bookBox.tabCtrl.GetSafeHwnd(),
         {{"Left", VK_LEFT, false, false, false, 0, true},
          {"Right", VK_RIGHT, false, false, false, 0, true},
          {"Ctrl+O", 'O', true, false, false, fw::ID_FILE_OPEN, false},
          {"Esc", VK_ESCAPE, false, false, false, ID_SELECT_NONE, false}}},
    };
    for (const Control& c : controls) {
        ASSERT_NE(c.window, nullptr) << c.what;
        spyOn(c.window);
        for (const ControlKey& k : c.keys) {
            const std::vector<UINT> made = press(c.window, k.key, k.ctrl, k.shift, k.alt);
            EXPECT_EQ(made, k.command ? std::vector<UINT>{k.command} : std::vector<UINT>{})
                << k.name << " in the " << c.what;
            if (k.reaches) {
                EXPECT_EQ(g_reached, std::vector<WPARAM>{k.key}) << k.name << " reaches the " << c.what;
            } else if (k.command) {
                EXPECT_TRUE(g_reached.empty()) << k.name << " in the " << c.what;
            }
        }
    }
    // Without a selection Delete and Esc are greyed: the control has them.
    command(ID_SELECT_NONE);
    for (const Control& c : controls) {
        spyOn(c.window);
        EXPECT_TRUE(press(c.window, VK_ESCAPE, false).empty()) << "Esc in the " << c.what;
        EXPECT_TRUE(press(c.window, VK_DELETE, false).empty()) << "Delete in the " << c.what;
        EXPECT_EQ(g_reached, std::vector<WPARAM>{VK_DELETE}) << "Delete reaches the " << c.what;
    }
    spyOn(nullptr);
}

// Alt and a letter open the main window's menus from a tab strip, a
// button of a box, a caption button and the panel itself, as from a
// document: the panel's tool window has no menu of its own.
TEST_F(PanelKeys, AltAndALetterOpenTheMainMenus)
{
    CTarvCmdPanel& p = main->cmdPanel;
    const struct {
        const char* what;
        HWND window;
    } places[] = {
        {"colour box tabs", controlOfClass(p.colorBox.GetSafeHwnd(), WC_TABCONTROLA)},
        {"pen box tabs", controlOfClass(p.penBox.GetSafeHwnd(), WC_TABCONTROLA)},
        {"book tabs", p.bookBox.tabCtrl.GetSafeHwnd()},
        {"brush button", ::GetDlgItem(p.toolBox.GetSafeHwnd(), 1113)},
        {"caption button", p.captionButtons[0].GetSafeHwnd()},
        {"command panel", p.GetSafeHwnd()},
    };
    for (const auto& at : places) {
        ASSERT_NE(at.window, nullptr) << at.what;
        EXPECT_TRUE(press(at.window, 'F', false, false, true).empty()) << at.what;
        ASSERT_EQ(g_menuLetters.size(), 1u) << "Alt+F in the " << at.what;
        EXPECT_EQ(std::tolower(int(g_menuLetters[0])), 'f') << at.what;
        EXPECT_EQ(::GetActiveWindow(), main->GetSafeHwnd()) << at.what;
    }
}

// What a real click and a real Return do: the system's input, as the user
// gives it.
HWND g_clicked = nullptr;
bool g_clickDone = false;
HHOOK g_getHook = nullptr;

LRESULT CALLBACK seeRelease(int code, WPARAM wp, LPARAM lp)
{
    if (code == HC_ACTION && wp == PM_REMOVE) {
        const MSG* m = reinterpret_cast<const MSG*>(lp);
        if (m->message == WM_LBUTTONUP && m->hwnd == g_clicked)
            g_clickDone = true;
    }
    return ::CallNextHookEx(g_getHook, code, wp, lp);
}

// A screen point of the window that none of its children covers, if any.
bool bareSpot(HWND w, POINT& at)
{
    RECT r;
    ::GetClientRect(w, &r);
    for (int y = r.bottom - 3; y > 2; y -= 4)
        for (int x = 3; x < r.right - 2; x += 4)
            if (::ChildWindowFromPointEx(w, POINT{x, y}, CWP_SKIPINVISIBLE) == w) {
                at = POINT{x, y};
                ::ClientToScreen(w, &at);
                return true;
            }
    return false;
}

void clickWithTheMouse(HWND at, POINT where)
{
    ::SetCursorPos(where.x, where.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    g_clicked = at;
    g_clickDone = false;
    g_getHook = ::SetWindowsHookExA(WH_GETMESSAGE, seeRelease, nullptr, ::GetCurrentThreadId());
    ::SendInput(2, in, sizeof(INPUT));
    fw::test::Pump([] { return g_clickDone; }, 20000);
    // What the release posted.
    pump(50);
    ::UnhookWindowsHookEx(g_getHook);
    g_getHook = nullptr;
}

bool g_focusInBox = false;
HWND g_boxOwner = nullptr;
DWORD g_boxSince = 0;
bool g_returnSent = false;

// Once the box is up, Return as the keyboard gives it; a box that has not
// taken it long after is cancelled, so that the test ends.
void CALLBACK answerWithReturn(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = fw_testing::frontDialog();
    if (!box)
        return;
    if (!g_returnSent) {
        g_focusInBox = ::GetAncestor(::GetFocus(), GA_ROOT) == box;
        g_boxOwner = ::GetWindow(box, GW_OWNER);
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wVk = in[1].ki.wVk = VK_RETURN;
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof(INPUT));
        g_returnSent = true;
        g_boxSince = ::GetTickCount();
    } else if (::GetTickCount() - g_boxSince > 20000) {
        ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    }
}

// A box shown after a click in a panel, or while a control of a panel
// holds the focus, stands over the main window and has the keyboard:
// Return chooses its default button. Owned by the panel, it left the main
// window taking input.
TEST_F(PanelKeys, AMessageBoxAfterAClickInAPanelTakesReturn)
{
    int (*seam)(const char*, UINT) = fw::detail::g_messageBoxHook;
    fw::detail::g_messageBoxHook = nullptr;
    ::SetForegroundWindow(main->GetSafeHwnd());
    struct Case {
        std::string what;
        HWND window;
        bool click;
        POINT spot;
    };
    std::vector<Case> cases;
    for (const Panel& p : panels()) {
        POINT spot;
        if (::IsWindowVisible(p.window) && bareSpot(p.window, spot))
            cases.push_back({"a click in the " + p.name, p.window, true, spot});
    }
    ASSERT_GE(cases.size(), 1u);
    cases.push_back({"the focus on a text box of a panel", controlIn(main->cmdPanel.GetSafeHwnd(), true), false, {}});
    cases.push_back({"the focus on the tool box", controlIn(main->cmdPanel.toolBox.GetSafeHwnd(), false), false, {}});
    for (const Case& c : cases) {
        ASSERT_NE(c.window, nullptr) << c.what;
        if (c.click)
            clickWithTheMouse(c.window, c.spot);
        else
            ::SetFocus(c.window);
        g_returnSent = g_focusInBox = false;
        g_boxOwner = nullptr;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, answerWithReturn);
        const int answer = AfxMessageBox("test", MB_OKCANCEL);
        ::KillTimer(nullptr, timer);
        EXPECT_EQ(answer, IDOK) << "after " << c.what;
        EXPECT_TRUE(g_focusInBox) << "after " << c.what;
        EXPECT_EQ(g_boxOwner, main->GetSafeHwnd()) << "after " << c.what;
    }
    fw::detail::g_messageBoxHook = seam;
}

} // namespace panel_keys_test
