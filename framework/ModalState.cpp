/*
 * Disables the program's other windows for the life of a ModalState object and puts them back
 * after it. The constructor records the main window and the visible windows it owns with their
 * enabled state, and the destructor restores from that list. OwnerFor picks the window a dialog
 * should belong to.
 */
#include "framework/ModalState.h"

#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Wnd.h"

namespace fw {
namespace {
HWND mainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd && ::IsWindow(main->m_hWnd) ? main->m_hWnd : nullptr;
}

HWND topLevelOf(HWND h)
{
    while (h && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    return h;
}

bool ownedBy(HWND h, HWND main)
{
    // Walks the whole owner chain, so a dialog opened from another dialog counts too.
    for (HWND o = ::GetWindow(h, GW_OWNER); o; o = ::GetWindow(o, GW_OWNER))
        if (o == main)
            return true;
    return false;
}
} // namespace

HWND ModalState::OwnerFor(HWND from)
{
    HWND owner = topLevelOf(from);
    if (owner && ::IsWindowEnabled(owner) && !IsPanelFrame(owner))
        return owner;
    HWND main = mainWindow();
    if (!main)
        return owner;
    // Reached when the caller's own window is missing, disabled or a panel frame; an open dialog
    // in front is preferred to the main window.
    HWND front = ::GetLastActivePopup(main);
    if (front && front != main && ::IsWindowVisible(front) && ::IsWindowEnabled(front) && !IsPanelFrame(front))
        return front;
    return main;
}

HWND ModalState::OwnerFor(const CWnd* from) { return OwnerFor(from ? from->m_hWnd : nullptr); }

ModalState::ModalState(HWND owner) : owner_(owner)
{
    HWND main = mainWindow();
    if (!main)
        return;
    windows_.emplace_back(main, ::IsWindowEnabled(main) != FALSE);
    struct Ctx {
        HWND main;
        std::vector<std::pair<HWND, bool>>* list;
    } ctx{main, &windows_};
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        if (::IsWindowVisible(h) && ownedBy(h, c->main))
            c->list->emplace_back(h, ::IsWindowEnabled(h) != FALSE);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&ctx));
    // Runs after the list is complete, so the recorded states are those from before any change.
    for (const auto& [h, enabled] : windows_)
        if (enabled && h != owner_)
            ::EnableWindow(h, FALSE);
}

ModalState::~ModalState()
{
    // A window may have been destroyed meanwhile, and one already in its recorded state is left
    // alone.
    for (const auto& [h, enabled] : windows_)
        if (::IsWindow(h) && (::IsWindowEnabled(h) != FALSE) != enabled)
            ::EnableWindow(h, enabled ? TRUE : FALSE);
}
} // namespace fw
