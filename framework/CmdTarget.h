#pragma once
// Command targets and typed message maps.
//
// A class declares its map with FW_MESSAGE_MAP(Class, Base); in the body and
// defines it with FW_MESSAGES(Class) { return { entries... }; }. Each map
// links to its base's map; lookup starts at the most derived class and the
// first match wins.
#include "framework/Types.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <type_traits>
#include <vector>

class CCmdTarget;
class CCmdUI;

namespace fw {

// Command codes of OnCmdMsg beyond the control notification codes.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;   // extra is the CCmdUI*
constexpr int CN_PROBE = -2;               // answers whether a command handler exists

enum class Kind : unsigned char {
    Message, Command, CommandRange, Update, UpdateRange, Control, Notify, Reflect, ReflectNotify, ToolTip
};

// The message being dispatched, and what a handler answers.
struct Call {
    UINT msg = 0;
    WPARAM wp = 0;
    LPARAM lp = 0;
    LRESULT result = 0;
    UINT id = 0;
    void* extra = nullptr;
    bool handled = true;   // a handler may decline (bool-returning forms)
};

struct MapEntry {
    Kind kind;
    UINT msg = 0;     // message, or notification code
    UINT first = 0;   // id or first id of a range
    UINT last = 0;
    std::function<void(CCmdTarget*, Call&)> fn;
};

struct MessageMap {
    const MessageMap* (*base)();
    std::vector<MapEntry> entries;
};

template <class F>
struct MemberOf;
template <class T, class R, class... A>
struct MemberOf<R (T::*)(A...)> {
    using type = T;
};

template <class T>
T* As(CCmdTarget* t)
{
    return static_cast<T*>(t);
}

// Commands: void ().
template <class F>
MapEntry command(UINT id, F pmf)
{
    using T = typename MemberOf<F>::type;
    static_assert(std::is_same_v<F, void (T::*)()>, "a command handler is void ()");
    return {Kind::Command, 0, id, id, [pmf](CCmdTarget* t, Call&) { (As<T>(t)->*pmf)(); }};
}

// Command ranges: void (UINT id).
template <class F>
MapEntry command_range(UINT first, UINT last, F pmf)
{
    using T = typename MemberOf<F>::type;
    static_assert(std::is_same_v<F, void (T::*)(UINT)>, "a command range handler is void (UINT)");
    return {Kind::CommandRange, 0, first, last, [pmf](CCmdTarget* t, Call& c) { (As<T>(t)->*pmf)(c.id); }};
}

// Update handlers: void (CCmdUI*), for a range of ids or one.
template <class F>
MapEntry update_range(UINT first, UINT last, F pmf)
{
    using T = typename MemberOf<F>::type;
    static_assert(std::is_same_v<F, void (T::*)(CCmdUI*)>, "an update handler is void (CCmdUI*)");
    return {Kind::UpdateRange, 0, first, last,
            [pmf](CCmdTarget* t, Call& c) { (As<T>(t)->*pmf)(static_cast<CCmdUI*>(c.extra)); }};
}

template <class F>
MapEntry update(UINT id, F pmf)
{
    MapEntry e = update_range(id, id, pmf);
    e.kind = Kind::Update;
    return e;
}

// Control notifications through WM_COMMAND: void () or void (UINT id) for a range.
template <class F>
MapEntry control(UINT code, UINT id, F pmf)
{
    using T = typename MemberOf<F>::type;
    static_assert(std::is_same_v<F, void (T::*)()>, "a control handler is void ()");
    return {Kind::Control, code, id, id, [pmf](CCmdTarget* t, Call&) { (As<T>(t)->*pmf)(); }};
}

template <class F>
MapEntry control_range(UINT code, UINT first, UINT last, F pmf)
{
    using T = typename MemberOf<F>::type;
    static_assert(std::is_same_v<F, void (T::*)(UINT)>, "a control range handler is void (UINT)");
    return {Kind::Control, code, first, last, [pmf](CCmdTarget* t, Call& c) { (As<T>(t)->*pmf)(c.id); }};
}

// WM_NOTIFY from a child or a range of them: void (NMHDR*, LRESULT*).
template <class F>
MapEntry notify_range(UINT code, UINT first, UINT last, F pmf)
{
    using T = typename MemberOf<F>::type;
    static_assert(std::is_same_v<F, void (T::*)(NMHDR*, LRESULT*)>, "a notify handler is void (NMHDR*, LRESULT*)");
    return {Kind::Notify, code, first, last, [pmf](CCmdTarget* t, Call& c) {
                (As<T>(t)->*pmf)(reinterpret_cast<NMHDR*>(c.lp), &c.result);
            }};
}

template <class F>
MapEntry notify(UINT code, UINT id, F pmf)
{
    return notify_range(code, id, id, pmf);
}

// Every TTN_NEEDTEXTA: bool (NMHDR*, LRESULT*), true when it gave a text.
template <class F>
MapEntry tooltip(F pmf)
{
    using T = typename MemberOf<F>::type;
    static_assert(std::is_same_v<F, bool (T::*)(NMHDR*, LRESULT*)>, "a tool tip handler is bool (NMHDR*, LRESULT*)");
    return {Kind::ToolTip, UINT(TTN_NEEDTEXTA), 0, 0xFFFFFFFFu, [pmf](CCmdTarget* t, Call& c) {
                c.handled = (As<T>(t)->*pmf)(reinterpret_cast<NMHDR*>(c.lp), &c.result);
            }};
}

// A control takes its own notification: void () or bool () (false lets the
// parent see it too) for WM_COMMAND codes; void (NMHDR*, LRESULT*) for WM_NOTIFY codes.
template <class F>
MapEntry reflect(UINT code, F pmf)
{
    using T = typename MemberOf<F>::type;
    if constexpr (std::is_same_v<F, void (T::*)()>) {
        return {Kind::Reflect, code, 0, 0, [pmf](CCmdTarget* t, Call&) { (As<T>(t)->*pmf)(); }};
    } else if constexpr (std::is_same_v<F, bool (T::*)()>) {
        return {Kind::Reflect, code, 0, 0, [pmf](CCmdTarget* t, Call& c) { c.handled = (As<T>(t)->*pmf)(); }};
    } else {
        static_assert(std::is_same_v<F, void (T::*)(NMHDR*, LRESULT*)>,
                      "a reflected handler is void (), bool () or void (NMHDR*, LRESULT*)");
        return {Kind::ReflectNotify, code, 0, 0, [pmf](CCmdTarget* t, Call& c) {
                    (As<T>(t)->*pmf)(reinterpret_cast<NMHDR*>(c.lp), &c.result);
                }};
    }
}

// Any message: LRESULT (WPARAM, LPARAM).
template <class F>
MapEntry raw(UINT msg, F pmf)
{
    using T = typename MemberOf<F>::type;
    static_assert(std::is_same_v<F, LRESULT (T::*)(WPARAM, LPARAM)>, "a raw handler is LRESULT (WPARAM, LPARAM)");
    return {Kind::Message, msg, 0, 0, [pmf](CCmdTarget* t, Call& c) { c.result = (As<T>(t)->*pmf)(c.wp, c.lp); }};
}

// Finds the first entry, most derived map first.
const MapEntry* FindEntry(const MessageMap* map, Kind kind, UINT msg, UINT id);

} // namespace fw

#define FW_MESSAGE_MAP(Class, Base)                                                               \
public:                                                                                           \
    using FwBase = Base;                                                                          \
    static const ::fw::MessageMap* StaticMessageMap();                                            \
    const ::fw::MessageMap* GetMessageMap() const override { return Class::StaticMessageMap(); } \
    static std::vector<::fw::MapEntry> FwBuildMessageMap();                                       \
    using FwThisClass = Class

#define FW_MESSAGES(Class)                                                                          \
    const ::fw::MessageMap* Class::StaticMessageMap()                                             \
    {                                                                                             \
        static const ::fw::MessageMap map{&Class::FwBase::StaticMessageMap, Class::FwBuildMessageMap()}; \
        return &map;                                                                              \
    }                                                                                             \
    std::vector<::fw::MapEntry> Class::FwBuildMessageMap()

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    static const fw::MessageMap* StaticMessageMap();
    virtual const fw::MessageMap* GetMessageMap() const { return StaticMessageMap(); }

    // Searches this object's map for a command (code 0), a control
    // notification (its code), an update (CN_UPDATE_COMMAND_UI) or a probe.
    virtual bool OnCmdMsg(UINT id, int code, void* extra);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();
};

// One user-interface item being updated: a menu item, a status pane or a control.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;
    virtual void Enable(bool on = true);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(bool on = true);
    virtual void SetText(const char* text);
    void ContinueRouting() { m_bContinueRouting = true; }
    // Asks the target to update this item; without a handler, greys it when
    // disableIfNoHandler and no command handler exists. True when handled.
    bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    HMENU m_hMenu = nullptr;      // menu item when set
    HWND m_hOther = nullptr;      // control when set
    UINT m_nIndexMax = 0;
    bool m_bEnableChanged = false;
    bool m_bContinueRouting = false;
    bool m_bEnabled = true;       // last Enable() state (for probes)
};

// Shows the wait cursor while it lives; nests.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

namespace fw {
// True while a wait cursor is up; WM_SETCURSOR keeps it.
bool WaitCursorActive();
} // namespace fw
