// The application's side of the tool-window layout: the stored tool-box
// customisation applied to the panel and the book-tool bar.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvMainFrame.h"
#include "ui/palettes/CToolBoxCustom.h"
#include "ui/palettes/ToolLayoutApply.h"

void CTarvApp::ApplyToolBoxLayout()
{
    auto* main = dynamic_cast<CTarvMainFrame*>(AfxGetMainWnd());
    if (!main)
        return;
    // Read as the dialog reads its state: exactly 28 bytes, else the defaults.
    toolbox::ToolBoxLayoutRecord record;
    std::vector<uint8_t> data;
    if (GetStateBlob(kToolBoxLayoutId, data))
        toolbox::ToolBoxLayoutRecord::decode(data.data(), data.size(), record);
    ToolLayoutTargets t{main->cmdPanel, &main->bookBar,
                        [main](bool show) { main->ShowControlBar(&main->bookBar, show, false); }, bookBarMode,
                        savedPanelHeight};
    applyToolLayout(t, record);
}

void CTarvApp::ApplyDefaultToolLayout()
{
    auto* main = dynamic_cast<CTarvMainFrame*>(AfxGetMainWnd());
    if (!main || !main->cmdPanel.GetSafeHwnd())
        return;
    // The caption, menu bar and frame of an overlapped window above a client
    // area starting at 100.
    RECT window{0, 100, 100, 200};
    ::AdjustWindowRectEx(&window, WS_OVERLAPPEDWINDOW, TRUE, 0);
    toolbox::PanelRect r = toolbox::defaultPanelRect(
        ::GetSystemMetrics(SM_CXMAXIMIZED), ::GetSystemMetrics(SM_CYMAXIMIZED), ::GetSystemMetrics(SM_CXFRAME),
        100 - window.top);
    // The panel ends at the work area's bottom. Where the maximised height
    // exceeds the work area by more than the frames, it would reach below
    // and be lifted over the main window's caption buttons.
    RECT work;
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) && r.y < work.bottom && r.y + r.height > work.bottom)
        r.height = work.bottom - r.y;
    main->cmdPanel.SetWindowPos(nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    CToolBoxCustom dlg(main);
    dlg.UseSavedState(true, false);
    ToolLayoutTargets t{main->cmdPanel, &main->bookBar,
                        [main](bool show) { main->ShowControlBar(&main->bookBar, show, false); }, bookBarMode,
                        savedPanelHeight};
    applyToolLayout(t, dlg.record);
}

int CTarvApp::RunToolLayoutDialog()
{
    auto* main = dynamic_cast<CTarvMainFrame*>(AfxGetMainWnd());
    if (!main)
        return 0;
    CToolBoxCustom dlg(main);
    dlg.UseSavedState(true, true);
    if (dlg.DoModal() != IDOK)
        return 0;
    ToolLayoutTargets t{main->cmdPanel, &main->bookBar,
                        [main](bool show) { main->ShowControlBar(&main->bookBar, show, false); }, bookBarMode,
                        savedPanelHeight};
    // An invalid choice changes nothing; the dialog still answers 1.
    applyToolLayout(t, dlg.record);
    return 1;
}

void CTarvApp::OnToolLayout()
{
    if (RunToolLayoutDialog() == 1)
        RecordMacroStep(kToolLayoutCommand);
}
