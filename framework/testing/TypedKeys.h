#pragma once
// For window tests that type as a user does: the keys go through the
// system's input queue to whichever window has the focus.
#include <windows.h>

#include <string>
#include <vector>

namespace fw_testing {

// Types the text (CP932) key by key, each character as its own key.
inline void typeText(const std::string& text)
{
    const int n = ::MultiByteToWideChar(932, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(932, 0, text.data(), int(text.size()), wide.data(), n);
    std::vector<INPUT> in;
    for (wchar_t c : wide)
        for (DWORD up : {DWORD(0), DWORD(KEYEVENTF_KEYUP)}) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wScan = WORD(c);
            i.ki.dwFlags = KEYEVENTF_UNICODE | up;
            in.push_back(i);
        }
    if (!in.empty())
        ::SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

// Presses and releases one key.
inline void pressKey(WORD key)
{
    INPUT in[2] = {};
    for (INPUT& i : in) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = key;
    }
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

// The name box of a system file dialog (the combo box or the edit of older
// layouts), and whether it has the keys.
inline HWND fileNameBox(HWND dialog)
{
    for (int id : {0x47C /* cmb13 */, 0x480 /* edt1 */})
        if (HWND box = ::GetDlgItem(dialog, id); box && ::IsWindowVisible(box))
            return box;
    return nullptr;
}

inline bool hasFocusIn(HWND box)
{
    const HWND focus = ::GetFocus();
    return box && focus && (focus == box || ::IsChild(box, focus));
}

} // namespace fw_testing
