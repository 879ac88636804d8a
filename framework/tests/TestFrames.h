#pragma once
// The application tests' frames: the main frame's bars, and its start from
// the test resources with the one document template the tests open; the
// child frame's rulers.
#include "framework/App.h"
#include "framework/Bars.h"
#include "framework/Doc.h"
#include "framework/Frame.h"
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

// A child frame's rulers: bars without buttons, 20 pixels thick and hidden
// at first, the one along the top and the one down the left.
inline bool CreateTestRulers(CFrameWnd* frame, CToolBar& top, CToolBar& left)
{
    if (!top.Create(frame, WS_CHILD | 0x2838, 114) || !left.Create(frame, WS_CHILD | 0x1438, 112))
        return false;
    top.m_sizeFixed = CSize(0, 20);
    left.m_sizeFixed = CSize(20, 0);
    return true;
}

// A main frame whose caption stays exactly the title.
class TitleMainFrame : public CMDIFrameWnd {
public:
    bool PreCreateWindow(CREATESTRUCTA& cs) override
    {
        cs.style &= ~fw::FWS_ADDTOTITLE;
        return CMDIFrameWnd::PreCreateWindow(cs);
    }
};
