#pragma once
// The application tests' main frame: loaded from the test resources, shown,
// made the application's, with the one document template the tests open.
#include "framework/App.h"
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
