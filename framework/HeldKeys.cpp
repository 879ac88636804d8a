/*
 * Queues key messages while waitNow_ says so and later posts them back one by one. Take fills
 * held_, ResumeIfDue starts the replay, and Step gives back one key and posts kStepMessage to a
 * hidden window for the next. That round trip through the message queue lets each key take effect
 * before the following one is sent.
 */
#include "framework/HeldKeys.h"

#include <utility>

namespace {

constexpr const char* kWindowClass = "FwHeldKeys";

bool isAlt(WPARAM key) { return key == VK_MENU || key == VK_LMENU || key == VK_RMENU; }

// The mouse buttons' entries of the keyboard state are the mouse's own.
bool isMouseButton(int key)
{
    return key == VK_LBUTTON || key == VK_RBUTTON || key == VK_MBUTTON || key == VK_XBUTTON1 || key == VK_XBUTTON2;
}

} // namespace

namespace fw {

HeldKeys::HeldKeys(std::function<bool()> waitNow, std::function<bool(const MSG&)> menuKey)
    : waitNow_(std::move(waitNow)), menuKey_(std::move(menuKey))
{
}

HeldKeys::~HeldKeys()
{
    // Destroying the window also drops a step message still queued for it, which would otherwise
    // reach a deleted object.
    if (window_)
        ::DestroyWindow(window_);
}

bool HeldKeys::OpensMenuBar(const MSG& msg) const
{
    // Alt down then Alt up passes; in Alt, F, Alt up the last key down is F, so it does not.
    return (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) && isAlt(msg.wParam) && isAlt(lastDown_);
}

bool HeldKeys::Take(const MSG& msg)
{
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST)
        return false;
    // Alt+F4 is the window's: it closes at once.
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4)
        return false;
    bool hold = false;
    if (replaying_)
        hold = waitNow_();
    else if (!held_.empty())
        hold = true;
    else
        hold = waitNow_() && (menuKey_(msg) || OpensMenuBar(msg));
    // Recorded for keys that are not held too, so a tap of Alt begun before the wait is still
    // recognised.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
        lastDown_ = msg.wParam;
    if (!hold)
        return false;
    Held h{msg, {}};
    if (!::GetKeyboardState(h.keys))
        return false;
    // With B and C waiting, X and Y taken now go in at 0 and 1, giving X, Y, B, C.
    if (replaying_)
        held_.insert(held_.begin() + std::ptrdiff_t(insertAt_++), h);
    else
        held_.push_back(h);
    return true;
}

void HeldKeys::ResumeIfDue()
{
    if (replaying_ || held_.empty() || waitNow_() || !EnsureWindow())
        return;
    replaying_ = true;
    Step();
}

void HeldKeys::Wake()
{
    if (!held_.empty() && EnsureWindow())
        ::PostMessageA(window_, WM_NULL, 0, 0);
}

void HeldKeys::Step()
{
    // A new wait ends the replay here; the rest stays queued for ResumeIfDue.
    if (held_.empty() || waitNow_()) {
        replaying_ = false;
        return;
    }
    const Held h = held_.front();
    held_.pop_front();
    insertAt_ = 0;
    BYTE keys[256];
    // Modifiers are read from the thread's keyboard state when the key is handled, so that state
    // goes back before the message is posted.
    if (::GetKeyboardState(keys)) {
        for (int k = 0; k < 256; ++k)
            if (!isMouseButton(k))
                keys[k] = h.keys[k];
        ::SetKeyboardState(keys);
    }
    // Looked up at each step, as the previous key may have moved the focus.
    HWND to = ::GetFocus();
    if (!to)
        to = ::GetActiveWindow();
    if (!to && ::IsWindow(h.msg.hwnd))
        to = h.msg.hwnd;
    if (to)
        ::PostMessageA(to, h.msg.message, h.msg.wParam, h.msg.lParam);
    if (held_.empty())
        replaying_ = false;
    else
        ::PostMessageA(window_, kStepMessage, 0, 0);
}

LRESULT CALLBACK HeldKeys::WindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp)
{
    if (message == kStepMessage) {
        if (auto* self = reinterpret_cast<HeldKeys*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA)))
            self->Step();
        return 0;
    }
    return ::DefWindowProcA(hwnd, message, wp, lp);
}

bool HeldKeys::EnsureWindow()
{
    if (window_)
        return true;
    HINSTANCE module = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    // The class outlives the object, so a later instance finds it registered.
    if (!::GetClassInfoA(module, kWindowClass, &wc)) {
        wc.lpfnWndProc = &HeldKeys::WindowProc;
        wc.hInstance = module;
        wc.lpszClassName = kWindowClass;
        if (!::RegisterClassA(&wc))
            return false;
    }
    window_ = ::CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
    if (window_)
        ::SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return window_ != nullptr;
}

} // namespace fw
