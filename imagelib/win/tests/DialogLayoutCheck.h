#pragma once
// What a user sees of the open and save dialogs' layout: no window of the
// library's template or of its pages over a visible control of the system
// dialog, and every static text within its control.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "imagelib/win/QVFileDialog.h"

namespace wintest {

inline std::string controlName(HWND w)
{
    char cls[64] = {}, text[128] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, text, sizeof text);
    char id[16];
    std::snprintf(id, sizeof id, "%d", GetDlgCtrlID(w));
    return std::string(cls) + " " + id + " \"" + text + "\"";
}

inline std::string rectText(const RECT& r)
{
    char t[64];
    std::snprintf(t, sizeof t, "(%ld,%ld)-(%ld,%ld)", long(r.left), long(r.top), long(r.right), long(r.bottom));
    return t;
}

// Visible child windows, one level deep.
inline std::vector<HWND> visibleChildren(HWND parent)
{
    std::vector<HWND> out;
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w))
            out.push_back(w);
    return out;
}

// The text a static control shows: its window text without the '&' that
// marks an access key.
inline std::string shownText(HWND w)
{
    char text[256] = {};
    GetWindowTextA(w, text, sizeof text);
    if (GetWindowLongA(w, GWL_STYLE) & SS_NOPREFIX)
        return text;
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '&' && p[1]) {
            ++p;
        }
        out += *p;
    }
    return out;
}

// A static text control wider in its font than its client area.
inline bool textCut(HWND w, SIZE& extent, RECT& client)
{
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") != 0)
        return false;
    const LONG type = GetWindowLongA(w, GWL_STYLE) & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
        return false;
    const std::string text = shownText(w);
    if (text.empty())
        return false;
    HDC dc = GetDC(w);
    auto font = reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    extent = SIZE{};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    GetClientRect(w, &client);
    return extent.cx > client.right - client.left;
}

// The faults of the layout, one line each; none when it is sound.
inline std::vector<std::string> layoutFaults(QVFileDialog& d, HWND sys)
{
    HWND hook = d.hwnd();
    std::vector<HWND> pages;
    for (int slot = 0; slot < QVFileDialog::kSlots; ++slot)
        if (IsWindow(d.pageWindow(slot)) && IsWindowVisible(d.pageWindow(slot)))
            pages.push_back(d.pageWindow(slot));
    auto ours = [&](HWND w) { return w == hook || std::find(pages.begin(), pages.end(), w) != pages.end(); };
    std::vector<HWND> system;
    for (HWND w : visibleChildren(sys))
        if (!ours(w))
            system.push_back(w);
    // The template's own windows: the pages with their controls, and the
    // template's visible controls but two that stand for the system's
    // area: stc32, which the system sizes to it, and the upper frame, which
    // surrounds it.
    std::vector<HWND> own;
    for (HWND w : visibleChildren(hook))
        if (GetDlgCtrlID(w) != 1041 && GetDlgCtrlID(w) != 0x045f /* stc32 */)
            own.push_back(w);
    for (HWND p : pages) {
        own.push_back(p);
        for (HWND w : visibleChildren(p))
            own.push_back(w);
    }
    std::vector<std::string> faults;
    for (HWND o : own)
        for (HWND s : system) {
            RECT a{}, b{}, i{};
            GetWindowRect(o, &a);
            GetWindowRect(s, &b);
            if (IntersectRect(&i, &a, &b))
                faults.push_back(controlName(o) + " " + rectText(a) + " overlaps " + controlName(s) + " " +
                                 rectText(b));
        }
    std::vector<HWND> texts = system;
    texts.insert(texts.end(), own.begin(), own.end());
    for (HWND w : texts) {
        SIZE extent;
        RECT client;
        if (textCut(w, extent, client))
            faults.push_back(controlName(w) + " text is " + std::to_string(extent.cx) + " wide in " +
                             std::to_string(client.right - client.left));
    }
    return faults;
}

// Every visible control of the system dialog with its rectangle, for a
// failure's message.
inline std::string systemControls(QVFileDialog& d, HWND sys)
{
    std::string out;
    for (HWND w : visibleChildren(sys)) {
        if (w == d.hwnd())
            continue;
        RECT r{};
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, sys, reinterpret_cast<POINT*>(&r), 2);
        out += controlName(w) + " " + rectText(r) + "\n";
    }
    return out;
}

} // namespace wintest
