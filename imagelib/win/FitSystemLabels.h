#pragma once
// The system file dialog's labels are sized for the system's fonts; where
// the font in use cuts one (the look-in label), it is widened to its text.
// Header only: the library's open and save dialogs and the program's own
// file dialogs lay out their system labels with the same code.
#include <windows.h>

#include <algorithm>

namespace w32labels {

// A window's rectangle in another window's client coordinates.
inline RECT rectIn(HWND wnd, HWND client)
{
    RECT r{};
    if (wnd && GetWindowRect(wnd, &r))
        MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline void moveRect(HWND wnd, const RECT& r, BOOL repaint)
{
    if (wnd)
        MoveWindow(wnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

// Shown once the dialog is: at the layout the dialog itself is not yet.
inline bool shown(HWND w) { return (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0; }

// A shown static text control of the system dialog.
inline bool isTextLabel(HWND w)
{
    char cls[16] = {};
    if (!shown(w) || !GetClassNameA(w, cls, sizeof cls) || lstrcmpiA(cls, "Static") != 0)
        return false;
    const LONG type = GetWindowLongA(w, GWL_STYLE) & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

// The width of what a label shows, in its font (an access key's '&' is
// not shown).
inline int labelWidth(HWND w)
{
    char text[256] = {}, seen[256] = {};
    GetWindowTextA(w, text, sizeof text);
    const bool prefix = !(GetWindowLongA(w, GWL_STYLE) & SS_NOPREFIX);
    size_t n = 0;
    for (const char* p = text; *p && n + 1 < sizeof seen; ++p) {
        if (prefix && *p == '&' && p[1])
            ++p;
        seen[n++] = *p;
    }
    if (!n)
        return 0;
    HDC dc = GetDC(w);
    auto font = reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, seen, int(n), &size);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return size.cx;
}

inline bool overlapsOther(HWND sys, HWND self, HWND hook, const RECT& r)
{
    for (HWND o = GetWindow(sys, GW_CHILD); o; o = GetWindow(o, GW_HWNDNEXT)) {
        RECT q = rectIn(o, sys), i;
        if (o != self && o != hook && shown(o) && IntersectRect(&i, &q, &r))
            return true;
    }
    return false;
}

// Each cut label of the system dialog `sys` (not of its hook child `hook`)
// grows to its text: leftwards when that room is free and right of
// `areaLeft`, else rightwards, narrowing the control that follows on its
// row; `gap` pixels stay between the two.
inline void fitSystemLabels(HWND sys, HWND hook, LONG areaLeft, int gap)
{
    for (HWND w = GetWindow(sys, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == hook || !isTextLabel(w))
            continue;
        RECT r = rectIn(w, sys);
        const int need = labelWidth(w);
        if (need <= r.right - r.left)
            continue;
        HWND next = nullptr;
        RECT nr{};
        for (HWND o = GetWindow(sys, GW_CHILD); o; o = GetWindow(o, GW_HWNDNEXT)) {
            if (o == w || o == hook || !shown(o))
                continue;
            RECT q = rectIn(o, sys);
            if (q.left > r.left && q.top < r.bottom && q.bottom > r.top && (!next || q.left < nr.left)) {
                next = o;
                nr = q;
            }
        }
        const LONG right = next ? std::min(r.right, nr.left - gap) : r.right;
        RECT grown{right - need, r.top, right, r.bottom};
        if (grown.left < areaLeft || overlapsOther(sys, w, hook, grown)) {
            grown = RECT{r.left, r.top, r.left + need, r.bottom};
            if (next && grown.right + gap > nr.left) {
                nr.left = grown.right + gap;
                if (nr.left < nr.right)
                    moveRect(next, nr, TRUE);
            }
        }
        moveRect(w, grown, TRUE);
    }
}

} // namespace w32labels
