/*
 * Answers the filter runner's requests from the main frame: event handles, recording state,
 * engine, client window and status progress. Each of these calls looks the frame up afresh;
 * without one the getters give null or false and the window calls do nothing. The cursor, menu and
 * memory message go to free functions and need no frame here.
 */
#include "app/shell/TarvFilterHost.h"

#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"

HANDLE TarvFilterHost::progressEvent()
{
    CTarvMainFrame* main = getMainFrame();
    return main ? main->progressEvent : nullptr;
}

HANDLE TarvFilterHost::cancelEvent()
{
    CTarvMainFrame* main = getMainFrame();
    return main ? main->cancelEvent : nullptr;
}

HANDLE TarvFilterHost::discardEvent()
{
    CTarvMainFrame* main = getMainFrame();
    return main ? main->discardEvent : nullptr;
}

bool TarvFilterHost::recordingActive()
{
    CTarvMainFrame* main = getMainFrame();
    return main && main->recordingActive != 0;
}

TvkPinsel* TarvFilterHost::mainEngine()
{
    CTarvMainFrame* main = getMainFrame();
    return main ? &main->engine : nullptr;
}

void TarvFilterHost::showWaitCursor(bool on)
{
    ::SetCursor(::LoadCursor(nullptr, on ? IDC_WAIT : IDC_ARROW));
}

void TarvFilterHost::updateClientWindow()
{
    CTarvMainFrame* main = getMainFrame();
    if (main && main->m_hWndMDIClient)
        ::UpdateWindow(main->m_hWndMDIClient);
}

void TarvFilterHost::drawStatusProgress(int total, int done)
{
    if (CTarvMainFrame* main = getMainFrame())
        main->DrawStatusProgress(total, done);
}

void TarvFilterHost::enableMenu(bool on) { enableMainMenu(on); }

// The leading :: picks the global function; without it the method would call itself endlessly.
void TarvFilterHost::showMemoryMessage() { ::showMemoryMessage(); }

TarvFilterHost& tarvFilterHost()
{
    static TarvFilterHost host;
    return host;
}
