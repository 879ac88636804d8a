/*
 * Connects the document code's hooks to the main frame, the active view and the screen. install
 * enters the one shared object in the global AppHooks table and uninstall takes it out. The frame
 * or view is looked up at each call that needs it, and a missing one makes the call do nothing or
 * give an empty result. The engine pointer is the exception: it is taken once, in install.
 */
#include "app/shell/TarvWindowHooks.h"

#include "app/shell/TarvFilterHost.h"

#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"

TarvWindowHooks& windowHooks()
{
    static TarvWindowHooks hooks;
    return hooks;
}

void TarvWindowHooks::install()
{
    AppHooks& h = appHooks();
    h.mainFrame = this;
    h.screen = this;
    CTarvMainFrame* main = getMainFrame();
    // With no main frame yet, engine stays null until install runs again.
    h.engine = main ? &main->engine : nullptr;
    setFilterHost(&tarvFilterHost());
}

void TarvWindowHooks::uninstall()
{
    AppHooks& h = appHooks();
    h.mainFrame = nullptr;
    h.screen = nullptr;
    h.engine = nullptr;
    // Clears the filter host only if it is still this one; a host set by someone else in the
    // meantime stays.
    if (filterHost() == &tarvFilterHost())
        setFilterHost(nullptr);
}

void TarvWindowHooks::activateMainWindow()
{
    if (CTarvMainFrame* main = getMainFrame(); main && main->GetSafeHwnd())
        ::SetActiveWindow(main->GetSafeHwnd());
}

void TarvWindowHooks::relayoutActiveView()
{
    if (CTarvView* view = getActiveView()) {
        view->UpdateScrollBars();
        view->UpdateTitle();
        view->Invalidate(false);
    }
}

void TarvWindowHooks::armIdleCompression(bool on)
{
    if (CTarvMainFrame* main = getMainFrame())
        main->ArmIdleCompression(on);
}

void TarvWindowHooks::drawStatusProgress(int total, int position)
{
    if (CTarvMainFrame* main = getMainFrame())
        main->DrawStatusProgress(total, position);
}

DocViewHook* TarvWindowHooks::activeView()
{
    return getActiveView();
}

void TarvWindowHooks::refreshActiveTitle()
{
    if (CTarvView* view = getActiveView())
        view->UpdateTitle();
}

int TarvWindowHooks::screenWidth()
{
    return ::GetSystemMetrics(SM_CXSCREEN);
}

WindowAtPoint TarvWindowHooks::windowAt(DocViewHook* source, const QV::TmpPoint<float>& imagePoint)
{
    WindowAtPoint out;
    auto* view = dynamic_cast<CTarvView*>(source);
    CTarvMainFrame* main = getMainFrame();
    if (!view || !view->GetSafeHwnd() || !main)
        return out;
    // The casts cut towards zero: 10.9 becomes 10 and -0.9 becomes 0.
    QV::Point c = view->ImageToClient(QV::Point(int(imagePoint.x), int(imagePoint.y)));
    POINT p{c.x, c.y};
    ::ClientToScreen(view->GetSafeHwnd(), &p);
    HWND hit = ::WindowFromPoint(p);
    if (!hit)
        return out;
    // Only windows that already have a permanent wrapper are found, so a foreign window gives
    // null, fails the cast and goes on to the handle comparisons. A hit on some other child window
    // leaves out as it was constructed.
    if (auto* target = dynamic_cast<CTarvView*>(CWnd::FromHandlePermanent(hit))) {
        out.kind = WindowAtPoint::View;
        out.view = target;
    } else if (hit == main->GetSafeHwnd()) {
        out.kind = WindowAtPoint::MainFrame;
    } else if (hit == main->m_hWndMDIClient) {
        out.kind = WindowAtPoint::MdiClient;
    }
    return out;
}
