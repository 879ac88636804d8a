/*
 * Finds the handler for a command, control notification or update request by walking a chain of
 * message maps from the most derived class to the root, then runs it on the target.
 * CCmdUI::DoUpdate drives the update path: it sends itself through OnCmdMsg, and the handler calls
 * back into Enable, SetCheck or SetText to change a menu item or control. A second query can then
 * settle the enabled state. The wait cursor functions share one counter per thread.
 */
#include "framework/CmdTarget.h"

namespace fw {
namespace {
template <class Pred>
const MapEntry* Search(const MessageMap* map, Pred pred)
{
    // Within one map the entries are tried in listed order. The walk ends at the root map, whose
    // base is null.
    for (; map; map = map->base ? map->base() : nullptr) {
        for (const MapEntry& e : map->entries) {
            if (pred(e))
                return &e;
        }
    }
    return nullptr;
}

bool InRange(const MapEntry& e, UINT id) { return id >= e.first && id <= e.last; }
} // namespace

const MapEntry* FindEntry(const MessageMap* map, Kind kind, UINT msg, UINT id)
{
    // Which fields must agree depends on the kind: window messages and reflections ignore the id,
    // notifications need both code and id, and commands and updates ignore msg.
    return Search(map, [&](const MapEntry& e) {
        if (e.kind != kind)
            return false;
        switch (kind) {
        case Kind::Message: case Kind::Reflect: case Kind::ReflectNotify: case Kind::ToolTip:
            return e.msg == msg;
        case Kind::Notify: case Kind::Control:
            return e.msg == msg && InRange(e, id);
        default:
            return InRange(e, id);
        }
    });
}
} // namespace fw

const fw::MessageMap* CCmdTarget::StaticMessageMap()
{
    static const fw::MessageMap map{nullptr, {}};
    return &map;
}

bool CCmdTarget::OnCmdMsg(UINT id, int code, void* extra)
{
    using fw::Kind;
    const fw::MessageMap* map = GetMessageMap();
    if (code == fw::CN_UPDATE_COMMAND_UI) {
        const fw::MapEntry* e = fw::Search(map, [&](const fw::MapEntry& x) {
            return (x.kind == Kind::Update || x.kind == Kind::UpdateRange) && fw::InRange(x, id);
        });
        if (!e)
            return false;
        auto* ui = static_cast<CCmdUI*>(extra);
        // Cleared before the call so that only this handler's ContinueRouting counts. When it is
        // set, the false return lets the caller try another target although a handler ran.
        ui->m_bContinueRouting = false;
        fw::Call c;
        c.id = id;
        c.extra = extra;
        e->fn(this, c);
        return !ui->m_bContinueRouting;
    }
    // A probe searches as if for a real command, but returns below before the handler can run.
    const int matchCode = code == fw::CN_PROBE ? 0 : code;
    const fw::MapEntry* e = fw::Search(map, [&](const fw::MapEntry& x) {
        // With code 0 a Control entry can match as well, since its own code may be 0, as
        // BN_CLICKED is.
        if (matchCode == 0 && (x.kind == Kind::Command || x.kind == Kind::CommandRange))
            return fw::InRange(x, id);
        return x.kind == Kind::Control && x.msg == UINT(matchCode) && fw::InRange(x, id);
    });
    if (!e)
        return false;
    if (code == fw::CN_PROBE)
        return true;
    fw::Call c;
    c.id = id;
    c.extra = extra;
    e->fn(this, c);
    return true;
}

void CCmdUI::Enable(bool on)
{
    if (m_hMenu) {
        EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    } else if (m_hOther) {
        // Focus moves to the next control first, because a disabled window that kept it would
        // leave the keyboard dead.
        if (!on && GetFocus() == m_hOther) {
            HWND parent = GetParent(m_hOther);
            SendMessageA(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        EnableWindow(m_hOther, on);
    }
    m_bEnabled = on;
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int check)
{
    if (m_hMenu) {
        CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_hOther) {
        if (SendMessageA(m_hOther, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            SendMessageA(m_hOther, BM_SETCHECK, WPARAM(check), 0);
    }
}

void CCmdUI::SetRadio(bool on)
{
    if (m_hMenu) {
        MENUITEMINFOA mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE;
        // The present type is read first so that only the radio bit changes.
        GetMenuItemInfoA(m_hMenu, m_nIndex, TRUE, &mi);
        mi.fType = on ? (mi.fType | MFT_RADIOCHECK) : (mi.fType & ~UINT(MFT_RADIOCHECK));
        SetMenuItemInfoA(m_hMenu, m_nIndex, TRUE, &mi);
    }
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(const char* text)
{
    if (m_hMenu) {
        // ModifyMenuA replaces the item's flags, so the grey and check state is carried over.
        UINT state = GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        ModifyMenuA(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
    } else if (m_hOther) {
        char old[512];
        GetWindowTextA(m_hOther, old, sizeof old);
        // Setting equal text again would only cause a needless repaint.
        if (lstrcmpA(old, text) != 0)
            SetWindowTextA(m_hOther, text);
    }
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler)
{
    m_bEnableChanged = false;
    bool handled = target->OnCmdMsg(m_nID, fw::CN_UPDATE_COMMAND_UI, this);
    // A handler may call Enable and then ContinueRouting; m_bEnableChanged keeps its choice from
    // being overwritten here. Otherwise an item is enabled exactly when the target has a command
    // handler for it.
    if (!handled && disableIfNoHandler && !m_bEnableChanged)
        Enable(target->OnCmdMsg(m_nID, fw::CN_PROBE, nullptr));
    return handled;
}

namespace {
thread_local int t_waitCount = 0;
} // namespace

namespace fw {
bool WaitCursorActive() { return t_waitCount > 0; }
} // namespace fw

void CCmdTarget::BeginWaitCursor()
{
    ++t_waitCount;
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));   // IDC_WAIT
}

void CCmdTarget::EndWaitCursor()
{
    // Testing before decrementing keeps an unmatched call from going below 0. After two begins,
    // the first end leaves 1 and the cursor stays.
    if (t_waitCount > 0 && --t_waitCount == 0) {
        POINT p;
        GetCursorPos(&p);
        // Let the window under the pointer choose its cursor again.
        HWND h = WindowFromPoint(p);
        if (h && GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId())
            SendMessageA(h, WM_SETCURSOR, WPARAM(h), MAKELPARAM(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), WM_MOUSEMOVE));
        else
            SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));   // IDC_ARROW
    }
}

void CCmdTarget::RestoreWaitCursor()
{
    if (t_waitCount > 0)
        SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));
}

CWaitCursor::CWaitCursor()
{
    // A temporary target will do, as the count belongs to the thread and not to the object.
    CCmdTarget t;
    t.BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    CCmdTarget t;
    t.EndWaitCursor();
}

void CWaitCursor::Restore()
{
    CCmdTarget t;
    t.RestoreWaitCursor();
}
