/*
 * Runs the program's main window: it builds the bars and panels, routes commands, and drives
 * repainting, moving outlines and idle compression from window timers. Commands and posted
 * messages end in StartTicking, which arms the repaint or tick timer when a view has work; OnTimer
 * then does one step at a time and stops a timer that finds nothing left. Paths arriving over DDE
 * enter a queue that a posted message empties later. OnClose stores the window's place and the
 * panel state while the windows still exist, and OnDestroy stops the timers and the DDE service.
 */
#include "app/shell/TarvMainFrame.h"

#include "app/shell/RecordedCommand.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvToolBoxHost.h"
#include "app/shell/StatusValues.h"
#include "app/shell/TarvView.h"
#include "app/shell/TarvWindowHooks.h"
#include "app/shell/dialogs/CTarvSplashDlg.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/CacheView.h"
#include "engine/tools/Aid.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/Info.h"
#include "engine/tiles/TileGroupTable.h"
#include "framework/Doc.h"
#include "resources/TarvResource.h"
#include "ui/controls/PaletteDialog.h"

#include <algorithm>
#include <cstring>

namespace {
// The last two are phases of one job: kTimerIdleStart waits once, then kTimerIdleRun repeats until
// the compression has no more to do.
enum : UINT_PTR { kTimerRepaint = 1, kTimerTick = 2, kTimerIdleStart = 3, kTimerIdleRun = 4 };
// The position in this table is the pane number: 0 for the prompts, 1 to 4 for values.
// OnUpdatePane works the pane out from the id, so the four string ids must follow each other in
// this order.
const UINT kPaneIds[] = {fw::ID_SEPARATOR, IDS_STATUS_COLOR16, IDS_STATUS_COLOR_DOT, IDS_STATUS_COLOR8,
                         IDS_STATUS_MOVE};
// Status bar pane styles.
constexpr UINT kPaneNoBorders = 0x0100;
// Taken from pane 0 in OnCreate and given back by OnInitMenuPopup while a menu is open.
constexpr UINT kPaneStretch = 0x0800;

// The frame whose service runs; set before it starts, so that a start
// handing over before the frame is the program's main window is kept.
CTarvMainFrame* g_serviceFrame = nullptr;

// The service calls a plain function, so the frame is found through g_serviceFrame. Once OnDestroy
// has cleared that, a late path is dropped.
void openFromDde(const char* path)
{
    if (g_serviceFrame)
        g_serviceFrame->QueueHandedOver(path);
}
} // namespace

FW_MESSAGES(CTarvMainFrame)
{
    // The gradation, fractal, mapping and 3D string tools share OnUpdateToolGradation, so a change
    // to that handler affects the menu state of all four.
    return {
        fw::on<WM_CREATE>(&CTarvMainFrame::OnCreate),
        fw::on<WM_CLOSE>(&CTarvMainFrame::OnClose),
        fw::on<WM_DESTROY>(&CTarvMainFrame::OnDestroy),
        fw::on<WM_TIMER>(&CTarvMainFrame::OnTimer),
        fw::on<WM_GETMINMAXINFO>(&CTarvMainFrame::OnGetMinMaxInfo),
        fw::on<WM_SYSCOLORCHANGE>(&CTarvMainFrame::OnSysColorChange),
        fw::on<WM_INITMENUPOPUP>(&CTarvMainFrame::OnInitMenuPopup),
        fw::on<WM_MENUSELECT>(&CTarvMainFrame::OnMenuSelect),
        fw::command(ID_VIEW_TOOLBOX, &CTarvMainFrame::OnToggleToolbox),
        // The tool numbers are the tool box's command ids.
        fw::command_range(CTarvCmdPanel::ToolCutter, CTarvCmdPanel::ToolCutter, &CTarvMainFrame::OnToolCommand),
        fw::command_range(CTarvCmdPanel::ToolSelectRect, CTarvCmdPanel::ToolPan, &CTarvMainFrame::OnToolCommand),
        fw::command_range(CTarvCmdPanel::ToolStamp, CTarvCmdPanel::ToolPathConvert, &CTarvMainFrame::OnToolCommand),
        fw::command_range(CTarvCmdPanel::ToolLasso, CTarvCmdPanel::ToolLasso, &CTarvMainFrame::OnToolCommand),
        fw::update(ID_VIEW_TOOLBOX, &CTarvMainFrame::OnUpdateToolbox),
        fw::update(ID_VIEW_BOOKBAR, &CTarvMainFrame::OnUpdateBookBar),
        fw::update(IDS_STATUS_COLOR16, &CTarvMainFrame::OnUpdatePane),
        fw::update(IDS_STATUS_COLOR_DOT, &CTarvMainFrame::OnUpdatePane),
        fw::update(IDS_STATUS_COLOR8, &CTarvMainFrame::OnUpdatePane),
        fw::update(IDS_STATUS_MOVE, &CTarvMainFrame::OnUpdatePane),
        fw::on<WM_RENDERFORMAT>(&CTarvMainFrame::OnRenderFormat),
        fw::on<WM_RENDERALLFORMATS>(&CTarvMainFrame::OnRenderAllFormats),
        recordedCommand(ID_VIEW_VIEWER, &CTarvMainFrame::EnterViewerMode),
        recordedCommand(ID_VIEW_STANDARD, &CTarvMainFrame::LeaveViewerMode),
        recordedCommand(ID_EDIT_PASTE_NEW, &CTarvMainFrame::PasteToNewDocument),
        fw::update(ID_VIEW_VIEWER, &CTarvMainFrame::OnUpdateViewViewer),
        fw::update(ID_VIEW_STANDARD, &CTarvMainFrame::OnUpdateViewStandard),
        fw::update(ID_EDIT_PASTE_NEW, &CTarvMainFrame::OnUpdatePasteToNewDocument),
        fw::command(ID_TOOL_GRADATION, &CTarvMainFrame::OnToolGradation),
        fw::update(ID_TOOL_GRADATION, &CTarvMainFrame::OnUpdateToolGradation),
        fw::command(ID_TOOL_FRACTAL, &CTarvMainFrame::OnToolFractal),
        fw::update(ID_TOOL_FRACTAL, &CTarvMainFrame::OnUpdateToolGradation),
        fw::command(ID_TOOL_MAPPING, &CTarvMainFrame::OnTool3DMapping),
        fw::update(ID_TOOL_MAPPING, &CTarvMainFrame::OnUpdateToolGradation),
        fw::command(ID_TOOL_3DSTRING, &CTarvMainFrame::OnTool3DString),
        fw::update(ID_TOOL_3DSTRING, &CTarvMainFrame::OnUpdateToolGradation),
        // The Recorder menu's entries and the function keys.
        fw::command(34924, &CTarvMainFrame::OnBatch),
        fw::update(34924, &CTarvMainFrame::OnUpdateBatch),
        fw::command_range(34955, 34974, &CTarvMainFrame::OnRecorderMenu),
        fw::update_range(34955, 34974, &CTarvMainFrame::OnUpdateRecorderMenu),
        fw::command_range(35000, 35022, &CTarvMainFrame::OnRecorderKey),
    };
}

CTarvMainFrame::CTarvMainFrame()
{
    // Manual reset: the filter runner resets them itself.
    progressEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // A failed creation leaves a null handle, which the destructor skips.
    cancelEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    discardEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CTarvMainFrame::~CTarvMainFrame()
{
    // Nothing reaches this frame's engine and windows any more.
    if (appHooks().engine == &engine)
        windowHooks().uninstall();
    for (HANDLE h : {progressEvent, cancelEvent, discardEvent})
        if (h)
            ::CloseHandle(h);
}

// Chooses the first position and size: the maximized extent less the frame on both sides, replaced
// by the rectangle from the last OnClose if that still fits the screen.
bool CTarvMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style &= ~fw::FWS_ADDTOTITLE;
    int frame = ::GetSystemMetrics(SM_CXFRAME);
    int maxW = ::GetSystemMetrics(SM_CXMAXIMIZED);
    int maxH = ::GetSystemMetrics(SM_CYMAXIMIZED);
    cs.x = 0;
    cs.y = 0;
    // With a maximized width of 1928 and a frame of 4, the default width is 1928 - 8 = 1920.
    cs.cx = maxW - 2 * frame;
    cs.cy = maxH - 2 * frame;
    std::vector<uint8_t> rec;
    // The record is five 32-bit values, hence 20 bytes: left, top, width, height and a zero that
    // is not read here. OnClose writes the same layout, so the two must change together.
    if (CTarvApp* app = getTarvApp(); app && app->GetStateBlob(128, rec) && rec.size() == 20) {
        int32_t v[5];
        std::memcpy(v, rec.data(), sizeof v);
        // The record is taken whole or not at all: with a default width of 1920, a stored width of
        // 2560 from a larger screen also discards the stored position and height.
        if (v[2] <= cs.cx && v[3] <= cs.cy && v[0] < maxW && v[1] < maxH) {
            cs.x = v[0];
            cs.y = v[1];
            cs.cx = v[2];
            cs.cy = v[3];
        }
    }
    return CMDIFrameWnd::PreCreateWindow(cs);
}

// Each failure answers -1, which makes Windows give up creating the window, so later code can
// count on the status bar, the DDE service and both panels being there.
int CTarvMainFrame::OnCreate(LPCREATESTRUCTA cs)
{
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!statusBar.Create(this) || !statusBar.SetIndicators(kPaneIds, 5))
        return -1;
    g_serviceFrame = this;
    if (!dde_.start(openFromDde))
        return -1;
    UINT id, style;
    int width;
    statusBar.GetPaneInfo(0, id, style, width);
    paneIds_[0] = id;
    paneStyles_[0] = style;
    // Pane 0 gives up the bar's spare width, so the value panes keep their place until a menu
    // needs room for its prompts.
    statusBar.SetPaneInfo(0, id, style & ~kPaneStretch, 0);
    // The widths are all read before one is changed. The next loop gives each value pane the width
    // of pane 4, and UpdateStatusValues later picks from these stored widths the one that suits
    // the value shown.
    for (int i = 1; i < 5; ++i) {
        statusBar.GetPaneInfo(i, paneIds_[i], paneStyles_[i], paneWidths_[i]);
    }
    for (int i = 1; i < 5; ++i)
        statusBar.SetPaneInfo(i, paneIds_[i], 0, paneWidths_[4]);
    HDC dc = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
    ::ReleaseDC(nullptr, dc);
    // Made before the panel below, so that the panel's windows can be given it. The handle stays
    // with TarvHost.cpp, and OnDestroy has it deleted.
    createSharedUiFont(dpi);
    CPaletteDialog::SetPaletteFont(sharedUiFont());
    // The callbacks are set before cmdPanel.Create, so they are already in place if creation calls
    // them. Those that need the application look it up on each call and cope with its absence.
    cmdPanel.tellViewsPathMode = tellAllViewsPathMode;
    cmdPanel.applyToolBoxLayout = [] {
        if (CTarvApp* app = getTarvApp())
            app->ApplyToolBoxLayout();
    };
    cmdPanel.toolBoxCustomisation = [] {
        std::vector<uint8_t> rec;
        if (CTarvApp* app = getTarvApp())
            app->GetStateBlob(CTarvApp::kToolBoxLayoutId, rec);
        return rec;
    };
    cmdPanel.separateBookTools = [] {
        CTarvApp* app = getTarvApp();
        return app && app->bookBarMode != 0;
    };
    installToolBoxHost(cmdPanel.toolBox);
    if (!cmdPanel.Create(this))
        return -1;
    cmdPanel.BindEngine(&engine);
    CTarvSplashDlg::ShowSplashScreen(this);
    if (!bookBar.Create("ﾌﾞｯｸﾂｰﾙ", this, CSize(200, 100), true, ID_VIEW_BOOKBAR,
                        WS_CHILD | WS_VISIBLE | CBRS_TOP))
        return -1;
    bookBar.SetBarStyle(bookBar.GetBarStyle() | 0x34);
    bookBar.SetSizes(CSize(-1, 150), CSize(289, -1), CSize(280, 200));
    bookBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&bookBar, CBRS_ALIGN_RIGHT);
    // The bar is docked first and then hidden, so it has its place at the right edge when it is
    // first shown.
    ShowControlBar(&bookBar, false, false);
    // Last: a second start waits for this before it hands its files over.
    mainMutex_ = ::CreateMutexA(nullptr, FALSE, kMainMutexName);
    return 0;
}

// Only queues the path, so that opening, which may show boxes, does not run inside the DDE
// callback. Before the window exists no message can be posted, and the path waits for a later one.
void CTarvMainFrame::QueueHandedOver(const char* path)
{
    handedOver_.emplace_back(path);
    if (GetSafeHwnd())
        ::PostMessageA(GetSafeHwnd(), kMsgOpenHandedOver, 0, 0);
}

// Messages that arrive during a hold are used up without opening anything, so releasing the hold
// must post a new one; otherwise the waiting paths would stay until the next handover.
void CTarvMainFrame::HoldHandedOver(bool hold)
{
    handedOverHeld_ = hold;
    if (!hold && !handedOver_.empty() && GetSafeHwnd())
        ::PostMessageA(GetSafeHwnd(), kMsgOpenHandedOver, 0, 0);
}

int CTarvMainFrame::OpenHandedOver()
{
    if (handedOverHeld_)
        return 0;
    int tried = 0;
    // Taken off first: a box shown while opening may run this again.
    while (!handedOver_.empty()) {
        std::string path = std::move(handedOver_.front());
        handedOver_.pop_front();
        ++tried;
        if (CWinApp* app = AfxGetApp())
            app->OpenDocumentFile(path.c_str());
    }
    // Counts attempts, not opened documents: the result of OpenDocumentFile is not looked at, and
    // a path is counted even when there is no application.
    return tried;
}

LRESULT CTarvMainFrame::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == kMsgOpenHandedOver) {
        // An exception must not leave a window procedure. The path being opened is then lost, as
        // it was already off the queue, but those behind it stay there for the next message.
        try {
            OpenHandedOver();
        } catch (...) {
        }
        return 0;
    }
    // A command may end with this frame deleted (File > Exit): afterwards
    // the frame is looked up by its window, never read through this.
    const HWND self = m_hWnd;
    const LRESULT r = CMDIFrameWnd::WindowProc(msg, wp, lp);
    // A command's work is drawn whatever loop dispatched it; so is what a
    // modal dialog changes in the documents, each time its loop has
    // nothing left to do.
    if (msg == WM_COMMAND || msg >= WM_USER || msg == WM_ENTERIDLE)
        if (auto* frame = dynamic_cast<CTarvMainFrame*>(CWnd::FromHandlePermanent(self)))
            frame->StartTicking();
    return r;
}

void CTarvMainFrame::OnClose()
{
    if (CTarvApp* app = getTarvApp()) {
        CRect r;
        GetWindowRect(&r);
        // The viewer's rectangle is not the window's place.
        if (viewerMode)
            r = CRect(viewerSavedRect_.left, viewerSavedRect_.top, viewerSavedRect_.right, viewerSavedRect_.bottom);
        // Left, top, width and height as PreCreateWindow reads them back, for example 100, 50,
        // 1200, 800 and a closing 0.
        int32_t rec[5] = {r.left, r.top, r.Width(), r.Height(), 0};
        app->SetStateBlob(128, rec, sizeof rec);
        // Before any window goes.
        uint8_t state[ToolPanelState::kSize];
        cmdPanel.SaveToolState(state);
        app->SetStateBlob(CTarvApp::kPanelStateId, state, sizeof state);
        SaveRecorderFolder();
    }
    // The base class may still refuse to close, for instance over an unsaved document. The state
    // is then stored already, and the next attempt simply stores it again.
    CMDIFrameWnd::OnClose();
}

void CTarvMainFrame::OnDestroy()
{
    // The first instance writes the store while a failure can still be
    // shown over this window.
    if (CTarvApp* app = getTarvApp(); app && app->instanceMutex && app->m_pMainWnd == this)
        app->SaveStateStoreAtExit(this);
    if (mainMutex_) {
        ::ReleaseMutex(mainMutex_);
        ::CloseHandle(mainMutex_);
        mainMutex_ = nullptr;
    }
    // The timers go while the window still exists, because ArmTimer and ArmIdleCompression do
    // nothing without one.
    ArmRepaint(false);
    ArmTick(false);
    ArmIdleCompression(false);
    // The service stops before the pointer and the queue are cleared, so that no new path is
    // queued for a frame that is going away.
    dde_.stop();
    if (g_serviceFrame == this)
        g_serviceFrame = nullptr;
    handedOver_.clear();
    deleteSharedUiFont();
    CMDIFrameWnd::OnDestroy();
}

void CTarvMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = 300;
    info->ptMinTrackSize.y = 300;
    // The viewer's frame reaches past the screen on every side.
    if (viewerMode) {
        // The larger value wins, so the viewer can only raise the limit Windows proposed, never
        // lower it.
        info->ptMaxTrackSize.x = std::max<LONG>(info->ptMaxTrackSize.x, viewerTrack_.cx);
        info->ptMaxTrackSize.y = std::max<LONG>(info->ptMaxTrackSize.y, viewerTrack_.cy);
    }
}

void CTarvMainFrame::OnSysColorChange()
{
    CMDIFrameWnd::OnSysColorChange();
    // The screen's colour depth is read afresh here, as it may have changed together with the
    // system colours.
    if (CTarvApp* app = getTarvApp())
        app->settings.applyDisplayConversion(screenBitsPerPixel());
}

// Recorded only when there was a panel to toggle. Replay step 307 calls ToggleCommandPanel itself
// and so records nothing.
void CTarvMainFrame::OnToggleToolbox()
{
    if (ToggleCommandPanel())
        RecordMacroStep(ID_VIEW_TOOLBOX);
}

bool CTarvMainFrame::ToggleCommandPanel()
{
    if (!cmdPanel.GetSafeHwnd())
        return false;
    cmdPanel.ShowPanel(!cmdPanel.IsWindowVisible());
    return true;
}

void CTarvMainFrame::OnUpdateToolbox(CCmdUI* ui)
{
    ui->SetCheck(cmdPanel.GetSafeHwnd() && cmdPanel.IsWindowVisible() ? 1 : 0);
}

void CTarvMainFrame::OnToolCommand(UINT id)
{
    // The command table routes whole ranges of ids here; a number inside them that is not a tool
    // is ignored.
    if (CTarvCmdPanel::IsToolNumber(int(id)))
        cmdPanel.SelectTool(int(id), true);
}

void CTarvMainFrame::OnUpdateBookBar(CCmdUI* ui)
{
    CTarvApp* app = getTarvApp();
    ui->Enable(app && app->bookBarMode);
    ui->SetCheck(bookBar.GetSafeHwnd() && bookBar.IsWindowVisible() ? 1 : 0);
}

// Puts back the text that SetPaneValue stored last, so the framework's regular update does not
// lose it. IDS_STATUS_COLOR8, third of the four ids, gives pane 3 and thus statusText_[2].
void CTarvMainFrame::OnUpdatePane(CCmdUI* ui)
{
    ui->Enable(true);
    UINT id = ui->m_nID;
    int pane = int(id - IDS_STATUS_COLOR16) + 1;
    ui->SetText(statusText_[pane - 1].c_str());
}

void CTarvMainFrame::SetPaneValue(int pane, const char* text)
{
    // Pane 0 belongs to the menu prompts and has no entry in statusText_, so it is refused along
    // with numbers past 4.
    if (pane < 1 || pane > 4)
        return;
    // Stored even when there is no status bar yet, so OnUpdatePane can show it later.
    statusText_[pane - 1] = text;
    if (statusBar.GetSafeHwnd())
        statusBar.SetPaneText(pane, text, true);
}

void CTarvMainFrame::OnTimer(UINT_PTR id)
{
    // The warning box runs its own message loop, so timer messages keep coming while it is open.
    // The timers stay armed and their work resumes once memoryWarning has put the flag back.
    if (memoryWarningActive) {
        Default();
        return;
    }
    try {
        switch (id) {
        case kTimerRepaint:
            RepaintTick();
            if (!ViewsHaveDrawingToDo())
                ArmRepaint(false);
            // What was drawn may show an outline that moves.
            if (!tickOn_ && SomethingMoves())
                ArmTick(true);
            return;
        case kTimerTick:
            if (CMDIChildWnd* child = MDIGetActive())
                if (auto* view = dynamic_cast<CTarvView*>(child->GetActiveView()))
                    if (CTarvDoc* doc = view->GetDocument(); doc && !doc->busy && doc->image.root) {
                        // The outline and the engine move on first and the view is drawn
                        // afterwards, so one redraw shows both changes.
                        doc->image.root->tickOutline();
                        engine.timer(&doc->image);
                        // The outline's step at once, rather than on a
                        // repaint timer started for it.
                        view->RedrawStep(50, false);
                    }
            if (!SomethingMoves())
                ArmTick(false);
            // Whatever the single step above left undrawn is finished under the faster repaint
            // timer.
            if (ViewsHaveDrawingToDo())
                ArmRepaint(true);
            Default();
            return;
        case kTimerIdleStart:
            // A window timer repeats until it is killed, so this is what makes the waiting time
            // run out only once.
            KillTimer(kTimerIdleStart);
            timer3Armed_ = false;
            // The call with true begins the compression. If it answers that there is more,
            // kTimerIdleRun calls again every 30 ms with false until the answer is false, which
            // keeps each slice short and the window responsive.
            if (QV::idleCompress(true)) {
                SetTimer(kTimerIdleRun, 30, nullptr);
                timer4Running_ = true;
            }
            return;
        case kTimerIdleRun:
            if (!QV::idleCompress(false)) {
                KillTimer(kTimerIdleRun);
                timer4Running_ = false;
            }
            return;
        default:
            Default();
        }
    } catch (...) {
        // An engine error ends the tick.
    }
}

// Called after commands and whenever something may have changed. The armed flags are tested first,
// so the walk over all documents is skipped while the repaint timer already runs.
void CTarvMainFrame::StartTicking()
{
    if (!GetSafeHwnd())
        return;
    if (!repaintOn_ && ViewsHaveDrawingToDo())
        ArmRepaint(true);
    if (!tickOn_ && SomethingMoves())
        ArmTick(true);
}

void CTarvMainFrame::ArmRepaint(bool on) { ArmTimer(kTimerRepaint, 20, repaintOn_, on); }
void CTarvMainFrame::ArmTick(bool on) { ArmTimer(kTimerTick, 100, tickOn_, on); }

// Changes a timer only when its state differs from the one wanted. Without that test, repeated
// calls would set the same id again and restart its period, and under steady commands the timer
// might never fire.
void CTarvMainFrame::ArmTimer(UINT_PTR id, UINT ms, bool& armed, bool on)
{
    if (on == armed || !GetSafeHwnd())
        return;
    if (on) {
        // If Windows has no timer to give, the flag stays false and the next StartTicking tries
        // again.
        armed = SetTimer(id, ms, nullptr) != 0;
    } else {
        KillTimer(id);
        armed = false;
    }
}

// Looks through the documents of all templates, not just the active one, since a view in the
// background may also have parts left to draw.
bool CTarvMainFrame::ViewsHaveDrawingToDo() const
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    for (const auto& tmpl : app->GetTemplates())
        for (CDocument* d : tmpl->GetDocuments()) {
            // A busy document counts as work although RepaintTick does not draw while the active
            // one is busy: the timer has to stay alive to pick up the drawing once the document is
            // free.
            if (auto* doc = dynamic_cast<CTarvDoc*>(d); doc && doc->busy)
                return true;
            for (CView* v : d->GetViews())
                if (auto* tv = dynamic_cast<CTarvView*>(v); tv && tv->GetSafeHwnd() && tv->ViewCache() &&
                                                            tv->ViewCache()->hasDrawingToDo())
                    return true;
        }
    return false;
}

// Asks about the active view only, as kTimerTick moves nothing in the others.
bool CTarvMainFrame::SomethingMoves()
{
    CTarvView* view = getActiveView();
    if (!view || !view->GetSafeHwnd())
        return false;
    // A tool or aid at work, or one that waits on the tick: a pen
    // repeating at rest, a transform's preview after its handle is let go.
    if (engine.isBusy() || engine.waitsOnTimer())
        return true;
    // A drag in a view: the tools that wait on the tick while the button
    // is held.
    if (HWND capture = ::GetCapture())
        if (dynamic_cast<CTarvView*>(CWnd::FromHandlePermanent(capture)))
            return true;
    return view->ViewCache() && view->ViewCache()->showsMovingOutline();
}

// Draws for one view per tick, in order of importance: the active view, the other views of its
// document, then other documents of the same template. The first RedrawStep that answers true ends
// the tick, so later views wait until the earlier ones have nothing to do.
void CTarvMainFrame::RepaintTick()
{
    CMDIChildWnd* child = MDIGetActive();
    if (!child)
        return;
    auto* active = dynamic_cast<CTarvView*>(child->GetActiveView());
    // If the active view is of another kind, the document comes from the child window, and its
    // remaining views are still served below.
    CTarvDoc* doc = active ? active->GetDocument() : dynamic_cast<CTarvDoc*>(child->GetActiveDocument());
    if (!doc || doc->busy)
        return;
    if (active) {
        // Four ticks go on to draw and the fifth only resets the counter. At 20 ms a tick, that
        // leaves one tick free in every 100 ms.
        if (++skipCounter_ >= 5) {
            skipCounter_ = 0;
            return;
        }
        if (active->RedrawStep(50, false))
            return;
    }
    for (CView* v : doc->GetViews())
        if (auto* tv = dynamic_cast<CTarvView*>(v); tv && tv != active && tv->RedrawStep(10, false))
            return;
    if (CDocTemplate* tmpl = doc->GetDocTemplate())
        for (CDocument* other : tmpl->GetDocuments())
            if (other != doc)
                for (CView* v : other->GetViews())
                    if (auto* tv = dynamic_cast<CTarvView*>(v); tv && tv->RedrawStep(10, false))
                        return;
}

// Starts or stops the wait before idle compression. Stopping ends whichever phase is running, the
// wait or the compression itself.
void CTarvMainFrame::ArmIdleCompression(bool on)
{
    if (!GetSafeHwnd())
        return;
    if (!on) {
        if (timer3Armed_)
            KillTimer(kTimerIdleStart);
        if (timer4Running_)
            KillTimer(kTimerIdleRun);
        timer3Armed_ = timer4Running_ = false;
        return;
    }
    // A second call does not start the wait anew; a caller that wants the full delay again must
    // switch it off first.
    if (timer3Armed_ || timer4Running_)
        return;
    CTarvApp* app = getTarvApp();
    int delay = app ? app->settings.pressTime : 300;
    if (delay < 0)
        return;
    // The setting is in seconds: 3 waits 3000 ms, 0 waits 100 ms, and a negative value has already
    // returned above. Without an application, the 300 used instead makes five minutes.
    SetTimer(kTimerIdleStart, delay == 0 ? 100 : UINT(delay) * 1000, nullptr);
    timer3Armed_ = true;
}

// Gives the length of the bar in pixels, rounded down and at most width - 1. With a total of 200
// and a width of 101, 50 done gives 50 * 100 / 200 = 25 and 200 done gives 100.
int CTarvMainFrame::ProgressWidth(int total, int done, int width)
{
    if (total <= 0 || width <= 0)
        return 0;
    done = std::clamp(done, 0, total);
    // The product is formed in 64 bits, as a large count times the width can pass the range of
    // int.
    return int(int64_t(done) * (width - 1) / total);
}

// Paints straight onto pane 1 of the status bar, outside its normal painting, so the bar lasts
// only until the pane is next redrawn. A total of 0 ends the display, and a negative one is
// ignored.
void CTarvMainFrame::DrawStatusProgress(int total, int done)
{
    if (!statusBar.GetSafeHwnd() || total < 0)
        return;
    CRect r;
    statusBar.GetItemRect(1, &r);
    r.DeflateRect(1, 1);
    if (total == 0) {
        // The pane repaints itself with its own text, which wipes the progress bar away.
        statusBar.InvalidateRect(&r);
        return;
    }
    done = std::clamp(done, 0, total);
    int width = r.Width();
    HDC dc = ::GetDC(statusBar.GetSafeHwnd());
    RECT bar{r.left, r.top, r.left + ProgressWidth(total, done, width), r.bottom};
    ::FillRect(dc, &bar, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    if (done < total) {
        int from = int(int64_t(done) * width / total);
        int rest = int(int64_t(total - done) * width / total);
        RECT tail{r.left + from, r.top, r.left + from + rest, r.bottom};
        ::FillRect(dc, &tail, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    // The share in the middle of the pane: light on the bar, dark beside it.
    const std::string text = ProgressText(total, done);
    // Restored before the DC is released, so the status bar's font does not stay selected in it.
    const int saved = ::SaveDC(dc);
    if (HFONT font = reinterpret_cast<HFONT>(statusBar.SendMessage(WM_GETFONT)))
        ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    RECT all{r.left, r.top, r.right, r.bottom};
    // The same text is drawn twice in the same rectangle, each time clipped to one side of the
    // bar's end. A digit crossed by that edge is therefore white on its left part and dark on its
    // right.
    for (int part = 0; part < 2; ++part) {
        RECT clip = all;
        if (part == 0)
            clip.right = bar.right;
        else
            clip.left = bar.right;
        // With nothing done the bar has no width, so the light half is left out.
        if (clip.right <= clip.left)
            continue;
        ::SaveDC(dc);
        ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        ::SetTextColor(dc, part == 0 ? RGB(255, 255, 255) : ::GetSysColor(COLOR_BTNTEXT));
        ::DrawTextA(dc, text.c_str(), int(text.size()), &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::RestoreDC(dc, -1);
    }
    ::RestoreDC(dc, saved);
    ::ReleaseDC(statusBar.GetSafeHwnd(), dc);
}

std::string CTarvMainFrame::ProgressText(int total, int done)
{
    if (total <= 0)
        return std::string();
    done = std::clamp(done, 0, total);
    // Rounds down, so 100% appears only when everything is done: 199 of 200 gives 99%.
    return std::to_string(int64_t(done) * 100 / total) + "%";
}

// Shows the values the tools have reported: entry i goes to pane i + 1, and entries past the
// fourth have no pane.
void CTarvMainFrame::UpdateStatusValues(TvkPinsel& pinsel, DocImage* image)
{
    CTarvApp* app = getTarvApp();
    int format = app ? app->settings.valueFormat : 0;
    int depth = image ? image->depth : 1;
    int count = std::min(pinsel.infos.count(), 4);
    for (int i = 0; i < count; ++i) {
        QV::PinselInfo* info = pinsel.infos[i];
        if (!info || !info->show)
            continue;
        StatusText t = statusTextFor(*info, depth, format);
        if (!t.changed)
            continue;
        // The mark is cleared once the text has been taken over, so the same value is not shown
        // again, unless the text asks to be kept. An unchanged entry was skipped above with its
        // mark still set.
        info->show = t.keepShown ? 1 : 0;
        SetPaneValue(i + 1, t.text.c_str());
        if (statusBar.GetSafeHwnd())
            statusBar.SetPaneInfo(i + 1, paneIds_[i + 1], 0, paneWidths_[t.widthPane]);
    }
    // In this mode the first entry also sets the panel's colour, whether or not its pane text was
    // renewed above. The kind is tested before each cast, because the entry's real type depends on
    // it.
    if (cmdPanel.inputMode == 5 && pinsel.infos.count() > 0 && pinsel.infos[0]) {
        QV::PinselInfo* first = pinsel.infos[0];
        if (first->kind() == QV::PinselInfo::KindRGB) {
            auto* c = static_cast<QV::Pinsel::InfoRGB*>(first);
            cmdPanel.SetColor(QV::Color16{c->red, c->green, c->blue, c->alpha});
        } else if (first->kind() == QV::PinselInfo::KindGray) {
            // A grey value fills all three channels at full alpha: 0x8000 becomes 0x8000, 0x8000,
            // 0x8000, 0xFFFF.
            uint16_t g = static_cast<QV::Pinsel::InfoGray*>(first)->value;
            cmdPanel.SetColor(QV::Color16{g, g, g, 0xFFFF});
        }
    }
}

void CTarvMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    // Rebuilt before the base class runs, so that its update pass already sees the new entries.
    // The system menu is left alone.
    if (popup && !sysMenu)
        RebuildRecorderMenu(popup->m_hMenu);
    CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    // Pane 0 stretches over the bar while a menu is open, so that the
    // prompts show whole.
    if (savedPane0Width_ < 0 && menuSelected_ && statusBar.GetSafeHwnd()) {
        UINT id, style;
        int width;
        statusBar.GetPaneInfo(0, id, style, width);
        paneIds_[0] = id;
        paneStyles_[0] = style;
        // A width of 0 or more also marks the pane as stretched, so a submenu opened later does
        // not save the stretched width as the one to restore.
        savedPane0Width_ = width;
        statusBar.SetPaneInfo(0, id, kPaneStretch | kPaneNoBorders, 16384);
    }
}

void CTarvMainFrame::OnMenuSelect(UINT id, UINT flags, HMENU menu)
{
    CMDIFrameWnd::OnMenuSelect(id, flags, menu);
    // Windows reports a closed menu with flags of 0xFFFF and no menu handle; only then does pane 0
    // get its style and width back.
    if (flags == 0xFFFF && !menu && savedPane0Width_ >= 0) {
        if (statusBar.GetSafeHwnd())
            statusBar.SetPaneInfo(0, paneIds_[0], paneStyles_[0], savedPane0Width_);
        savedPane0Width_ = -1;
        menuSelected_ = false;
        return;
    }
    menuSelected_ = true;
}

// Tells the engine when the pointer is no longer over the active view. A view holding the capture
// is in a drag, which goes on outside its window and must not be cut short.
void CTarvMainFrame::PointerLeftCheck()
{
    CTarvView* view = getActiveView();
    if (!view || !view->GetSafeHwnd() || ::GetCapture() == view->GetSafeHwnd())
        return;
    QV::Pinsel::Aid* aid = engine.activeAid();
    // A tool or aid at work keeps its state even when the pointer has left the view.
    if ((aid && aid->isBusy()) || engine.busy || (engine.tool && engine.tool->isBusy()))
        return;
    POINT p;
    ::GetCursorPos(&p);
    // The client area is converted to screen coordinates, since that is what GetCursorPos returns.
    RECT r;
    ::GetClientRect(view->GetSafeHwnd(), &r);
    ::MapWindowPoints(view->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    // A panel or another window over the view hides it from the pointer.
    const HWND under = ::WindowFromPoint(p);
    // Being inside the rectangle is not enough: the topmost window at that point must be the view
    // or one of its children.
    const bool over = ::PtInRect(&r, p) && (under == view->GetSafeHwnd() || ::IsChild(view->GetSafeHwnd(), under));
    if (!over) {
        engine.idle(nullptr);
        // The pointer's outline it took away is drawn off only by the
        // repaint, which no message may come to start.
        StartTicking();
    }
}
