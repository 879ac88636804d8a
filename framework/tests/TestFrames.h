#pragma once
// The application tests' main frame: its bars, and its start from the test
// resources with the one document template the tests open.
#include "framework/App.h"
#include "framework/Bars.h"
#include "framework/Doc.h"
#include "framework/tests/TestIds.h"

template <class Doc, class Child, class View, class Main>
bool StartMainFrame(CWinApp& app, Main*& main)
{
    main = new Main;
    if (!main->LoadFrame(IDR_MAINFRAME))
        return false;
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    app.AddDocTemplate(fw::MakeTemplate<Doc, Child, View>(IDR_DOCTYPE));
    return true;
}

// The status bar's panes: the message and one indicator.
inline constexpr UINT kIndicators[] = {fw::ID_SEPARATOR, ID_INDICATOR_A};

// The frame's status bar and, when given, the dialog bar along its top.
inline bool CreateTestBars(CFrameWnd* frame, CStatusBar& status, CDialogBar* bar)
{
    if (!status.Create(frame) || !status.SetIndicators(kIndicators, 2))
        return false;
    return !bar || bar->Create(frame, IDD_BAR, WS_VISIBLE | CBRS_TOP, fw::ID_VIEW_DIALOGBAR);
}
