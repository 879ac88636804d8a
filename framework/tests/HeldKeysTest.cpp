// Keys held back while the program's menu bar and shortcuts are greyed:
// which wait, the order and keyboard state they come back with, and a
// modal loop that an earlier key opened taking the next one.
#include "framework/HeldKeys.h"

#include "framework/tests/TestMain.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace held_keys_test {

// A key as the window got it: "F5 down ctrl", "Left up".
std::vector<std::string> g_got;
// Run by the window for each key-down it gets, before it notes it.
std::function<void(WPARAM)> g_onDown;

std::string keyName(WPARAM key)
{
    switch (key) {
    case VK_F4: return "F4";
    case VK_F5: return "F5";
    case VK_F6: return "F6";
    case VK_F7: return "F7";
    case VK_F8: return "F8";
    case VK_LEFT: return "Left";
    case VK_CONTROL: return "Ctrl";
    case VK_MENU: return "Alt";
    default: return std::to_string(key);
    }
}

LRESULT CALLBACK targetProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYUP) {
        const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        if (down && g_onDown)
            g_onDown(wp);
        g_got.push_back(keyName(wp) + (down ? " down" : " up") + (::GetKeyState(VK_CONTROL) < 0 ? " ctrl" : ""));
        return 0;
    }
    return ::DefWindowProcA(h, msg, wp, lp);
}

class HeldKeysTest : public FwTest {
protected:
    void SetUp() override
    {
        FwTest::SetUp();
        g_got.clear();
        g_onDown = nullptr;
        WNDCLASSA wc{};
        wc.lpfnWndProc = targetProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "HeldKeysTarget";
        ::RegisterClassA(&wc);
        target = ::CreateWindowExA(0, "HeldKeysTarget", "keys", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        ASSERT_NE(target, nullptr);
        ::ShowWindow(target, SW_SHOW);
        ::SetForegroundWindow(target);
        ::SetFocus(target);
        setCtrl(false);
        Pump();
        g_got.clear();
    }
    void TearDown() override
    {
        g_onDown = nullptr;
        setCtrl(false);
        ::DestroyWindow(target);
        FwTest::TearDown();
    }
    static void setCtrl(bool down)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    // The main loop's share: a key that waits is taken, the rest go to
    // their window; after each message, and when the queue is empty (the
    // idle pass), the keys that wait come back if they may.
    void Pump()
    {
        MSG m;
        do {
            while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (!keys.Take(m)) {
                    ::TranslateMessage(&m);
                    ::DispatchMessageA(&m);
                }
                keys.ResumeIfDue();
            }
            keys.ResumeIfDue();
        } while (::PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    }
    // A key typed with Ctrl held or not, taken by the loop at once.
    void Type(UINT message, WPARAM key, bool ctrl = false)
    {
        setCtrl(ctrl);
        const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
        ::PostMessageA(target, message, key, LPARAM(up ? 0xC0000001 : 1));
        Pump();
    }

    bool waiting = true;
    // F5 to F8 stand for the menu's keys and shortcuts.
    fw::HeldKeys keys{[this] { return waiting; }, [](const MSG& m) {
                          return (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam >= VK_F5 &&
                                 m.wParam <= VK_F8;
                      }};
    HWND target = nullptr;
};

// While keys must wait: alone, key-ups, modifiers, other keys and Alt+F4
// go on; a menu key and Alt's release after a tap of Alt wait. Once one
// waits, every key after it waits, Alt+F4 alone excepted.
TEST_F(HeldKeysTest, OnlyMenuKeysWaitAndEverythingAfterThem)
{
    struct Row {
        UINT message;
        WPARAM key;
        bool waits;
    };
    const Row alone[] = {
        {WM_KEYUP, VK_RETURN, false},   {WM_KEYDOWN, VK_CONTROL, false}, {WM_KEYDOWN, VK_LEFT, false},
        {WM_KEYUP, VK_LEFT, false},     {WM_SYSKEYDOWN, VK_F4, false},   {WM_KEYDOWN, VK_F5, true},
        {WM_SYSKEYDOWN, VK_MENU, false}, {WM_SYSKEYUP, VK_MENU, true},
    };
    for (const Row& r : alone) {
        SCOPED_TRACE(keyName(r.key) + (r.message == WM_KEYUP || r.message == WM_SYSKEYUP ? " up" : " down"));
        waiting = true;
        g_got.clear();
        Type(r.message, r.key);
        EXPECT_EQ(g_got.empty(), r.waits);
        EXPECT_EQ(keys.Empty(), !r.waits);
        waiting = false;
        Pump();
        EXPECT_TRUE(keys.Empty());
        EXPECT_EQ(g_got.size(), 1u);
    }
    // Nothing waits when keys need not.
    waiting = false;
    g_got.clear();
    Type(WM_KEYDOWN, VK_F5);
    EXPECT_TRUE(keys.Empty());
    EXPECT_EQ(g_got, std::vector<std::string>{"F5 down"});

    waiting = true;
    g_got.clear();
    Type(WM_KEYDOWN, VK_F6);
    Type(WM_KEYUP, VK_F6);
    Type(WM_KEYDOWN, VK_LEFT);
    Type(WM_SYSKEYDOWN, VK_F4);
    Type(WM_KEYUP, VK_LEFT);
    EXPECT_EQ(g_got, std::vector<std::string>{"F4 down"}) << "only Alt+F4 went on";
}

// The keys come back in their order, each with the keyboard state it was
// typed with, before a key typed after the wait ended.
TEST_F(HeldKeysTest, KeysComeBackInOrderWithTheirModifiers)
{
    Type(WM_KEYDOWN, VK_CONTROL, true);
    Type(WM_KEYDOWN, VK_F5, true);
    Type(WM_KEYUP, VK_F5, true);
    Type(WM_KEYUP, VK_CONTROL, false);
    Type(WM_KEYDOWN, VK_F6, false);
    EXPECT_EQ(g_got, std::vector<std::string>{"Ctrl down ctrl"});
    waiting = false;
    // Typed after the end, before the loop came round.
    setCtrl(false);
    ::PostMessageA(target, WM_KEYDOWN, VK_LEFT, 1);
    Pump();
    const std::vector<std::string> want = {"Ctrl down ctrl", "F5 down ctrl", "F5 up ctrl", "Ctrl up",
                                           "F6 down",        "Left down"};
    EXPECT_EQ(g_got, want);
    EXPECT_TRUE(keys.Empty());
}

// A key given back that opens a modal loop (a dialog, a menu) hands the
// next one to that loop, which takes it from the queue as typed ahead.
TEST_F(HeldKeysTest, AModalLoopThatAKeyOpenedTakesTheNextKey)
{
    std::vector<std::string> inLoop;
    g_onDown = [&](WPARAM key) {
        if (key != VK_F5)
            return;
        g_onDown = nullptr;
        // A loop of its own, as a dialog's: no Take, no ResumeIfDue.
        MSG m;
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < 5000) {
            if (!::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
                continue;
            }
            if (m.message == WM_KEYDOWN && m.hwnd == target) {
                inLoop.push_back(keyName(m.wParam));
                if (m.wParam == VK_F7)
                    return;
                continue;
            }
            ::DispatchMessageA(&m);
        }
    };
    Type(WM_KEYDOWN, VK_F5);
    Type(WM_KEYDOWN, VK_F6);
    Type(WM_KEYDOWN, VK_F7);
    Type(WM_KEYDOWN, VK_F8);
    waiting = false;
    Pump();
    EXPECT_EQ(inLoop, (std::vector<std::string>{"F6", "F7"}));
    EXPECT_EQ(g_got, (std::vector<std::string>{"F5 down", "F8 down"}));
}

// A key given back that makes keys wait again (it started another render)
// leaves the rest waiting, ahead of keys typed meanwhile.
TEST_F(HeldKeysTest, AKeyThatStartsAnotherWaitLeavesTheRestWaitingFirst)
{
    g_onDown = [this](WPARAM key) {
        if (key == VK_F5)
            waiting = true;
    };
    Type(WM_KEYDOWN, VK_F5);
    Type(WM_KEYDOWN, VK_F6);
    Type(WM_KEYDOWN, VK_LEFT);
    waiting = false;
    Pump();
    EXPECT_EQ(g_got, std::vector<std::string>{"F5 down"});
    EXPECT_FALSE(keys.Empty());
    Type(WM_KEYDOWN, VK_F7);
    EXPECT_EQ(g_got, std::vector<std::string>{"F5 down"});
    waiting = false;
    Pump();
    const std::vector<std::string> want = {"F5 down", "F6 down", "Left down", "F7 down"};
    EXPECT_EQ(g_got, want);
}

} // namespace held_keys_test
