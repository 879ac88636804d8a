#pragma once
// What a user sees of a dialog's layout: every text within its control;
// for a dialog template, its shown controls off each other and every
// control inside the dialog; for the open and save dialogs, no window of
// the library's template or of its pages over a visible control of the
// system dialog.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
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

// The room a control's text has, and the text, as the control draws it:
// a static's whole client area; a push button's within its edges; a check
// box's or radio button's beside its box; a group box's caption along its
// top between the corners. False for controls that show no text of their
// own (pictures, frames, owner-drawn, edits, lists).
inline bool textRoom(HWND w, std::string& text, RECT& room, UINT& format)
{
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    GetClientRect(w, &room);
    format = DT_CALCRECT;
    if (lstrcmpiA(cls, "Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE)
            format |= DT_SINGLELINE;
        else if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT)
            format |= DT_WORDBREAK;
        else
            return false;
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
    } else if (lstrcmpiA(cls, "Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (style & (BS_ICON | BS_BITMAP))
            return false;
        format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
        switch (type) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            InflateRect(&room, -3, -2);
            break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            // The box, and half an average character before the text.
            HDC dc = GetDC(w);
            auto font = reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0));
            HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
            TEXTMETRICA tm{};
            GetTextMetricsA(dc, &tm);
            SelectObject(dc, old);
            ReleaseDC(w, dc);
            room.right -= 13 + tm.tmAveCharWidth / 2;
            break;
        }
        case BS_GROUPBOX:
            InflateRect(&room, -8, 0);
            format = DT_CALCRECT | DT_SINGLELINE;
            break;
        default:
            return false;
        }
    } else {
        return false;
    }
    char buf[512] = {};
    GetWindowTextA(w, buf, sizeof buf);
    text = buf;
    return !text.empty();
}

// A control whose text, drawn in its font, needs more room than it has;
// `need` and `room` say how much.
inline bool textCut(HWND w, SIZE& need, RECT& room)
{
    std::string text;
    UINT format = 0;
    if (!textRoom(w, text, room, format))
        return false;
    HDC dc = GetDC(w);
    auto font = reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const LONG width = room.right - room.left;
    // Wrapped text breaks within the room's width; a single line keeps its own.
    RECT r{0, 0, (format & DT_WORDBREAK) ? width : 0, 0};
    DrawTextA(dc, text.c_str(), int(text.size()), &r, format);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    need = SIZE{r.right - r.left, std::max<LONG>(r.bottom - r.top, tm.tmHeight)};
    return need.cx > width || need.cy > room.bottom - room.top;
}

inline std::string cutText(HWND w, const SIZE& need, const RECT& room)
{
    return controlName(w) + " text needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) + " in " +
           std::to_string(room.right - room.left) + "x" + std::to_string(room.bottom - room.top);
}

// ---- dialog templates ----

struct Template {
    HMODULE module;
    std::string name;   // "#149" or the resource's own name
    LPCSTR id;   // a number's, else null
    LPCSTR resource() const { return id ? id : name.c_str(); }
};

inline BOOL CALLBACK collectTemplate(HMODULE module, LPCSTR, LPSTR name, LONG_PTR list)
{
    Template t{module, {}, nullptr};
    if (IS_INTRESOURCE(name)) {
        char number[24];
        std::snprintf(number, sizeof number, "#%u", unsigned(reinterpret_cast<ULONG_PTR>(name)));
        t.name = number;
        t.id = name;
    } else {
        t.name = name;
    }
    reinterpret_cast<std::vector<Template>*>(list)->push_back(t);
    return TRUE;
}

inline std::vector<Template> templatesOf(HMODULE module)
{
    std::vector<Template> out;
    EnumResourceNamesA(module, RT_DIALOG, collectTemplate, reinterpret_cast<LONG_PTR>(&out));
    return out;
}

inline INT_PTR CALLBACK quietProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// A control of a dialog made from a template.
struct Control {
    HWND wnd;
    int id;
    std::string text, cls;
    LONG style;
    RECT rect;   // in the dialog's client coordinates
};

// A control that holds others: a group box, a frame or a filled rectangle
// drawn behind them, a tab control.
inline bool holder(const Control& c)
{
    if (c.cls == "Button")
        return (c.style & BS_TYPEMASK) == BS_GROUPBOX;
    if (c.cls == "SysTabControl32")
        return true;
    if (c.cls == "Static") {
        const LONG type = c.style & SS_TYPEMASK;
        return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME || type == SS_ETCHEDFRAME ||
               type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT ||
               (c.text.empty() && (c.style & SS_SUNKEN));
    }
    return false;
}

inline bool contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline std::string describe(const Control& c)
{
    return c.cls + " " + std::to_string(c.id) + " \"" + c.text + "\" " + rectText(c.rect);
}

// Pixels a slider keeps from what stands beside it, at the least.
inline constexpr int kSliderRoom = 4;

// What a control shows: a static's text only where its text is drawn,
// any other control its whole window.
inline RECT shownRect(const Control& c)
{
    RECT r = c.rect;
    if (c.cls != "Static" || c.text.empty())
        return r;
    const LONG type = c.style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE)
        return r;
    HDC dc = GetDC(c.wnd);
    auto font = reinterpret_cast<HFONT>(SendMessageA(c.wnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    RECT t{0, 0, r.right - r.left, 0};
    DrawTextA(dc, c.text.c_str(), int(c.text.size()), &t, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, old);
    ReleaseDC(c.wnd, dc);
    const LONG width = std::min<LONG>(t.right - t.left, r.right - r.left);
    if (type == SS_RIGHT)
        r.left = r.right - width;
    else
        r.right = r.left + width;
    if (!(c.style & SS_CENTERIMAGE))
        r.bottom = std::min<LONG>(r.bottom, r.top + (t.bottom - t.top));
    return r;
}

// The faults of a dialog made from a template, one line each. Controls the
// template hides stand in for others or mark a place the code uses: they are
// measured, but only the shown ones must keep off each other. `measured`,
// when given, picks the controls looked at (a system dialog's hidden ones
// and a hook's child dialog are none of the layout the user sees).
using AllowedPair = std::function<bool(const Control&, const Control&)>;

inline std::vector<std::string> templateFaults(HWND dialog, const AllowedPair& allowed,
                                               const std::function<bool(HWND)>& measured = {})
{
    std::vector<std::string> faults;
    RECT client{};
    GetClientRect(dialog, &client);
    std::vector<Control> controls;
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (measured && !measured(w))
            continue;
        char cls[64] = {}, text[256] = {};
        GetClassNameA(w, cls, sizeof cls);
        GetWindowTextA(w, text, sizeof text);
        Control c{w, int(short(GetDlgCtrlID(w))), text, cls, GetWindowLongA(w, GWL_STYLE), {}};
        GetWindowRect(w, &c.rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&c.rect), 2);
        controls.push_back(c);
    }
    for (const Control& c : controls) {
        if (!contains(client, c.rect))
            faults.push_back(describe(c) + " leaves the dialog " + rectText(client));
        SIZE need;
        RECT room;
        if (textCut(c.wnd, need, room))
            faults.push_back(cutText(c.wnd, need, room));
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control& a = controls[i];
            const Control& b = controls[j];
            if (!(a.style & WS_VISIBLE) || !(b.style & WS_VISIBLE))
                continue;
            if ((holder(a) && contains(a.rect, b.rect)) || (holder(b) && contains(b.rect, a.rect)) ||
                allowed(a, b))
                continue;
            // A label's box may reach under its neighbour as long as its
            // text does not.
            RECT meet{}, seenA = shownRect(a), seenB = shownRect(b);
            if (IntersectRect(&meet, &seenA, &seenB)) {
                faults.push_back(describe(a) + " overlaps " + describe(b));
                continue;
            }
            // The program's sliders draw their thumbs out to the window's
            // ends: what stands beside one keeps some room from it.
            for (const Control* s : {&a, &b}) {
                const Control* o = s == &a ? &b : &a;
                // A value shown right-aligned keeps its text off the slider.
                if (s->cls != TRACKBAR_CLASSA || (o->cls == "Static" && (o->style & SS_TYPEMASK) == SS_RIGHT))
                    continue;
                RECT reach = s->rect, seen = shownRect(*o);
                InflateRect(&reach, kSliderRoom, 0);
                if (IntersectRect(&meet, &reach, &seen))
                    faults.push_back(describe(*s) + " leaves less than " + std::to_string(kSliderRoom) +
                                     " pixels beside " + describe(*o));
            }
        }
    return faults;
}


// A dialog template of a module by its resource name.
using TemplateFinder = std::function<const DLGTEMPLATE*(HMODULE, LPCSTR)>;

inline const DLGTEMPLATE* systemFindTemplate(HMODULE module, LPCSTR name)
{
    HRSRC res = FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_DIALOG));
    return res ? static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, res))) : nullptr;
}

// Makes every dialog template of a module under a hidden window, at the
// template's own font, and reports each one's faults, a line each, with
// the template's name after `prefix`. `skip` names templates left out;
// `allowed` pairs of controls meant to overlap.
inline std::string templatesReport(HMODULE module, const std::string& prefix,
                                   const std::function<bool(const std::string&)>& skip,
                                   const std::function<bool(const std::string&, const Control&, const Control&)>& allowed,
                                   size_t& count, const TemplateFinder& find = systemFindTemplate)
{
    const std::vector<Template> all = templatesOf(module);
    count = all.size();
    // Child templates (pages) need a parent.
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    std::string report;
    for (const Template& t : all) {
        const std::string name = prefix + t.name;
        if (skip(name))
            continue;
        const DLGTEMPLATE* tmpl = find(module, t.resource());
        HWND dialog = tmpl ? CreateDialogIndirectParamA(module, tmpl, host, quietProc, 0) : nullptr;
        if (!dialog) {
            report += name + ": cannot be made\n";
            continue;
        }
        const AllowedPair pair = [&](const Control& a, const Control& b) { return allowed(name, a, b); };
        for (const std::string& f : templateFaults(dialog, pair))
            report += name + ": " + f + "\n";
        DestroyWindow(dialog);
    }
    DestroyWindow(host);
    return report;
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
        SIZE need;
        RECT room;
        if (textCut(w, need, room))
            faults.push_back(cutText(w, need, room));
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
