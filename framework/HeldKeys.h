#pragma once
// Keys that the main window's menu bar or shortcuts would take while they
// are greyed for a filter's final render: taken out of the queue as they
// come and given back in their order once no render runs, each with the
// keyboard state it came with. Nothing else waits: key-ups, modifiers,
// plain typing, the mouse and the window frame go on.
#include <windows.h>

#include <deque>
#include <functional>

namespace fw {

class HeldKeys {
public:
    // waitNow: whether keys must wait at this moment (a render runs);
    // menuKey: whether a key message goes to the menu bar or a shortcut.
    HeldKeys(std::function<bool()> waitNow, std::function<bool(const MSG&)> menuKey);
    ~HeldKeys();
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

    // Whether the key message was taken to wait. Once one waits, every key
    // message after it waits too, so that each comes in its order (a
    // key-up before its key-down, or Alt's release before the Alt+letter,
    // would open the menu bar or leave a key held).
    bool Take(const MSG& msg);
    // Starts giving the keys back when some wait and none needs to: one
    // at a time, each posted to the window with the keyboard focus, so
    // that a menu or a dialog that an earlier key opened takes the next
    // one from its own loop, as typing ahead does.
    void ResumeIfDue();
    bool Empty() const { return held_.empty(); }
    // When keys wait, a message through the main loop, which starts giving
    // them back (ResumeIfDue) once it gets it: the end of a render comes
    // in a message the loop does not see.
    void Wake();
    // A message that starts the next step of the replay when the main loop
    // gets it (the replay goes on through modal loops once started).
    static constexpr UINT kStepMessage = WM_APP + 0x3A1;

private:
    struct Held {
        MSG msg;
        BYTE keys[256];
    };
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);
    bool EnsureWindow();
    void Step();
    // Whether the key-up of Alt ends a tap of Alt alone: the menu bar takes it.
    bool OpensMenuBar(const MSG& msg) const;

    std::function<bool()> waitNow_;
    std::function<bool(const MSG&)> menuKey_;
    std::deque<Held> held_;
    // Set while keys are given back: keys taken then to wait (a key given
    // back started another render) go before those still waiting, after
    // those taken since the last one given back.
    bool replaying_ = false;
    size_t insertAt_ = 0;
    WPARAM lastDown_ = 0;
    HWND window_ = nullptr;
};

} // namespace fw
