/*
 * Runs the palette window: creates and stacks its boxes, docks it to a screen edge and slides it
 * away when the hide timer finds the cursor outside. Docking arms the timer, OnTimer disarms it
 * and runs the slide, and a hit test on the docked panel in the active application docks it again,
 * which brings it back into view. The fields docked, dockSide, hideTimerArmed and sliding carry
 * this state between messages. Tool and colour changes arrive through the PanelEvents overrides
 * and are handed on to the boxes.
 */
#include "ui/palettes/TarvCmdPanel.h"

#include "framework/App.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/ToolBoxLayout.h"

namespace {
struct BoxPlace {
    int y, height;
};
// Each place starts where the one above ends: 16 + 137 = 153, + 144 = 297, + 137 = 434, + 144 =
// 578, which is kHeight. Changing one height means moving all those below it.
constexpr BoxPlace kColorPlace{16, 137}, kToolPlace{153, 144}, kPenPlace{297, 137}, kBookPlace{434, 144};
constexpr BoxPlace kSidePlace{0, 116};
constexpr int kBoxX = -3;
constexpr RECT kButtonRects[4] = {{202, 2, 215, 15}, {216, 2, 229, 15}, {230, 2, 243, 15}, {248, 2, 261, 15}};
constexpr int kIcons[4] = {407, 408, 409, 410};

void place(CWnd& box, const BoxPlace& p)
{
    ::SetWindowPos(box.m_hWnd, nullptr, kBoxX, p.y, CTarvCmdPanel::kWidth, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
}
} // namespace


FW_MESSAGES(CTarvCmdPanel)
{
    return {
        fw::on<WM_NCHITTEST>(&CTarvCmdPanel::OnNcHitTest),
        fw::on<WM_PAINT>(&CTarvCmdPanel::OnPaint),
        fw::on<WM_ACTIVATEAPP>(&CTarvCmdPanel::OnActivateApp),
        fw::on<WM_ERASEBKGND>(&CTarvCmdPanel::OnEraseBkgnd),
        fw::on<WM_SIZE>(&CTarvCmdPanel::OnSize),
        fw::on<WM_TIMER>(&CTarvCmdPanel::OnTimer),
        fw::on<WM_LBUTTONUP>(&CTarvCmdPanel::OnButtonUp),
        fw::on<WM_RBUTTONUP>(&CTarvCmdPanel::OnButtonUp),
        fw::raw(WM_NCLBUTTONUP, &CTarvCmdPanel::OnNcLButtonUpRaw),
        fw::on<WM_SYSCOLORCHANGE>(&CTarvCmdPanel::OnSysColorChange),
        fw::command(DockLeftId, &CTarvCmdPanel::OnDockLeft),
        fw::command(FloatId, &CTarvCmdPanel::OnFloat),
        fw::command(DockRightId, &CTarvCmdPanel::OnDockRight),
        fw::command(HideId, &CTarvCmdPanel::OnHidePanel),
        fw::tooltip(&CTarvCmdPanel::OnToolTipText),
        fw::on<fw::WM_HELPHITTEST>(&CTarvCmdPanel::OnHelpHitTest),
    };
}

CTarvCmdPanel::CTarvCmdPanel() : CmdPanelTools(nullptr)
{
    SetEvents(this);
}

CTarvCmdPanel::~CTarvCmdPanel()
{
    // The window goes first, while the box members still exist; they are destructed only after
    // this body.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    BindEngine(nullptr);
}

uint32_t CTarvCmdPanel::Now() const
{
    return clock ? clock() : ::GetTickCount();
}

int CTarvCmdPanel::ScreenWidth() const
{
    RECT r;
    ::GetWindowRect(::GetDesktopWindow(), &r);
    return r.right - r.left;
}

bool CTarvCmdPanel::Create(CWnd* parent)
{
    const RECT r{0, 0, 263, 300};
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "CmdPanel",
                                 WS_POPUP | WS_CLIPCHILDREN | MFS_MOVEFRAME | MFS_THICKFRAME | MFS_SYNCACTIVE, r,
                                 parent))
        return false;
    if (HFONT font = CPaletteDialog::PaletteFont())
        SetFont(font, false);
    // This resize can send WM_SIZE before any box exists, which is why OnSize checks the book
    // box's handle.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    colorBox.SetTools(this);
    toolBox.SetTools(this);
    struct {
        CPaletteDialog& box;
        BoxPlace at;
    } boxes[] = {{colorBox, kColorPlace}, {toolBox, kToolPlace}, {penBox, kPenPlace},
                 {bookBox, kBookPlace},   {brushBox, kSidePlace}, {optionBox, kSidePlace}};
    for (auto& b : boxes) {
        if (!b.box.Create(this))
            return false;
        place(b.box, b.at);
        b.box.ShowWindow(SW_SHOWNOACTIVATE);
    }
    // Both side boxes were created at the same place, so they stay hidden until something places
    // and shows them.
    brushBox.ShowWindow(SW_HIDE);
    optionBox.ShowWindow(SW_HIDE);
    penBox.SetBrushBox(&brushBox);
    // Button i takes the id DockLeftId + i, so the rectangles, the icons and the CaptionButton ids
    // must keep the same order.
    for (int i = 0; i < 4; ++i) {
        if (!captionButtons[i].Create("", WS_CHILD | WS_VISIBLE | BS_ICON, kButtonRects[i], this,
                                      UINT(DockLeftId) + UINT(i)))
            return false;
        captionButtons[i].CButton::SetIcon(loadProgramIcon(kIcons[i], 10, 10));
    }
    EnableToolTips(true);
    return true;
}

// Docking keeps the window's top and changes only its left edge. Floating also lines it up with
// the edge it was docked to, so a panel that had slid away is wholly visible again.
void CTarvCmdPanel::DockToEdge(int dock, int leftEdge)
{
    if (!m_hWnd)
        return;
    CRect w;
    GetWindowRect(&w);
    if (dock == 1) {
        // SlideOnce dispatches messages, so a hit test or a button can arrive here in the middle
        // of a slide; the slide then keeps control of the position.
        if (sliding == 1)
            return;
        docked = 1;
        dockSide = leftEdge ? 1 : 0;
        // On a screen 1920 wide a panel 272 wide docks right at 1648.
        const int x = dockSide ? 0 : ScreenWidth() - w.Width();
        SetWindowPos(nullptr, x, w.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Setting a timer that already runs restarts its period, so each docking gives a full
        // second before the next cursor check.
        SetTimer(kHideTimer, kHidePeriod);
        hideTimerArmed = 1;
        return;
    }
    if (docked != 1)
        return;
    docked = 0;
    if (hideTimerArmed) {
        KillTimer(kHideTimer);
        hideTimerArmed = 0;
    }
    const int x = dockSide ? 0 : ScreenWidth() - w.Width();
    SetWindowPos(nullptr, x, w.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CTarvCmdPanel::SlideOnce(SlideStep& slide)
{
    const uint32_t stamp = Now();
    const int32_t before = slide.position();
    const int32_t x = slide.step(stamp);
    if (x != before) {
        CRect w;
        GetWindowRect(&w);
        SetWindowPos(nullptr, x, w.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Waiting messages run between steps; a step that found no time waits.
    MSG msg;
    // With the real clock, messages are pumped until at least 8 ms have passed, about 4 pixels of
    // travel per step. A clock that was set from outside gets one pass, because it may not advance
    // while this loop waits.
    do {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (!clock && Now() == stamp)
            ::Sleep(1);
    } while (!clock && Now() - stamp < 8 && !slide.done());
    return !slide.done();
}

void CTarvCmdPanel::SlideOut()
{
    CRect w;
    GetWindowRect(&w);
    // Three pixels stay on screen for the mouse to find: a panel 272 wide stops at -269 on the
    // left, or at 1917 on a screen 1920 wide.
    const int to = dockSide ? 3 - w.Width() : ScreenWidth() - 3;
    SlideStep slide(w.left, to, Now());
    sliding = 1;
    // A dispatched message may destroy the window, so the handle is tested before each step; the
    // guard ends the loop if the clock never advances.
    for (int guard = 0; guard < 100000 && m_hWnd && SlideOnce(slide); ++guard) {
    }
    sliding = 0;
}

void CTarvCmdPanel::OnTimer(UINT_PTR id)
{
    if (id != kHideTimer) {
        Default();
        return;
    }
    POINT p;
    ::GetCursorPos(&p);
    CRect w;
    GetWindowRect(&w);
    // With the cursor over the panel the timer keeps running and asks again a period later.
    if (w.PtInRect(p))
        return;
    // Stopped before the slide, whose message loop would otherwise go on dispatching this timer.
    KillTimer(kHideTimer);
    hideTimerArmed = 0;
    SlideOut();
}

LRESULT CTarvCmdPanel::OnNcHitTest(CPoint pt)
{
    LRESULT r = CMiniFrameWnd::OnNcHitTest(pt);
    // The mouse over a docked panel pulls it back and restarts the hide timer. Answering HTCLIENT
    // keeps the docked window from being dragged or resized.
    if (docked && appActive) {
        DockToEdge(1, dockSide);
        return HTCLIENT;
    }
    // Client hits become caption hits so the panel can be dragged by the strip it paints. With the
    // book tools in their own bar, border hits do too, which leaves only the bottom edge for
    // resizing.
    if ((separateBookTools && separateBookTools()) || r == HTCLIENT)
        r = HTCAPTION;
    if (r != HTCAPTION)
        return r;
    CRect w;
    GetWindowRect(&w);
    return pt.y >= w.bottom - 3 ? HTBOTTOM : HTCAPTION;
}

void CTarvCmdPanel::OnPaint()
{
    CPaintDC dc(this);
    PaintCaption(&dc);
}

void CTarvCmdPanel::OnActivateApp(BOOL active, DWORD)
{
    Default();
    appActive = active ? 1 : 0;
    if (m_hWnd) {
        RECT strip{0, 0, kWidth, kCaptionHeight};
        ::RedrawWindow(m_hWnd, &strip, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

BOOL CTarvCmdPanel::OnEraseBkgnd(CDC*)
{
    // TRUE reports the background as erased, so Windows does not fill it before OnPaint.
    return TRUE;
}

void CTarvCmdPanel::OnSize(UINT, int, int cy)
{
    Default();
    if (!bookBox.m_hWnd)
        return;
    // The tool-box customisation's fourth and fifth rows.
    int fourth = -1, fifth = -1;
    // Without a record, or with one that does not decode, both rows stay -1 and the three-row
    // height applies.
    if (toolBoxCustomisation) {
        const std::vector<uint8_t> rec = toolBoxCustomisation();
        toolbox::ToolBoxLayoutRecord layout;
        if (toolbox::ToolBoxLayoutRecord::decode(rec.data(), rec.size(), layout)) {
            fourth = layout.row[3];
            fifth = layout.row[4];
        }
    }
    // Each extra row takes 116 pixels from the book: a client height of 700 leaves 269 with three
    // rows, 153 with four and 37 with five.
    const int height = fourth == -1 ? cy - 431 : fifth == -1 ? cy - 547 : cy - 663;
    ::SetWindowPos(bookBox.m_hWnd, nullptr, 0, 0, kWidth, height > 0 ? height : 0,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTarvCmdPanel::OnButtonUp(UINT, CPoint)
{
    Default();
    PaletteOnRButtonUp(this);
}

LRESULT CTarvCmdPanel::OnNcLButtonUpRaw(WPARAM, LPARAM)
{
    const LRESULT r = Default();
    // Once the frame has handled the release, focus left on the panel returns to the main window
    // so that keys go there.
    if (::GetFocus() == m_hWnd)
        if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
            ::SetFocus(main->m_hWnd);
    return r;
}

void CTarvCmdPanel::OnHidePanel()
{
    ShowPanel(false);
}

bool CTarvCmdPanel::OnToolTipText(NMHDR* nm, LRESULT* result)
{
    return showStringTableTip(nm, result);
}

LRESULT CTarvCmdPanel::OnHelpHitTest(WPARAM, LPARAM lp)
{
    // The casts to short keep the sign of negative coordinates.
    POINT p{short(LOWORD(lp)), short(HIWORD(lp))};
    HWND child = ::ChildWindowFromPointEx(m_hWnd, p, CWP_SKIPINVISIBLE);
    if (child && child != m_hWnd) {
        const int id = ::GetDlgCtrlID(child);
        // A child without a positive id falls through to the panel's own help context.
        if (id > 0)
            return 0x10000 + id;
    }
    return 0x200B2;
}

void CTarvCmdPanel::toolBoxTool(int tool)
{
    toolBox.PanelToolChanged(tool);
}

void CTarvCmdPanel::penBoxTool(int tool)
{
    // Stored before the pen box is told, so OptionPageTool already answers with the new tool
    // during SetTool.
    penBoxToolShown = tool;
    penBox.SetTool(tool);
}

void CTarvCmdPanel::drawColorShown(const QV::Color16& colour)
{
    colorBox.PanelColorChanged(colour);
    toolBox.PanelColorChanged(colour);
}

void CTarvCmdPanel::toneGradientShown(const tvcolor::CColorToneGrad& tone)
{
    toolBox.SetToneGrad(&tone);
}

void CTarvCmdPanel::toneTextureShown(const QV::FBitmap* image)
{
    toolBox.SetToneTexture(image);
}

int CTarvCmdPanel::colorBoxTab()
{
    return colorBox.CurrentTab();
}

void CTarvCmdPanel::pathModeChanged(int mode)
{
    if (tellViewsPathMode)
        tellViewsPathMode(mode);
}

PanelWindowPart CTarvCmdPanel::SaveWindowPart() const
{
    PanelWindowPart part;
    if (m_hWnd) {
        CRect w;
        GetWindowRect(&w);
        part.left = w.left;
        part.top = w.top;
        part.width = w.Width();
        part.height = w.Height();
        part.visible = IsWindowVisible() ? 1 : 0;
    }
    // The docking state is saved even without a window; the place then keeps the record's
    // defaults.
    part.docked = docked;
    part.dockSide = dockSide;
    return part;
}

void CTarvCmdPanel::ApplyToolBoxLayout()
{
    if (applyToolBoxLayout)
        applyToolBoxLayout();
}

void CTarvCmdPanel::ApplyWindowPart(const PanelWindowPart& part, bool present)
{
    if (!m_hWnd)
        return;
    if (present) {
        const int frame = ::GetSystemMetrics(SM_CXFRAME);
        const RECT screen{0, 0, ::GetSystemMetrics(SM_CXMAXIMIZED) - 2 * frame,
                          ::GetSystemMetrics(SM_CYMAXIMIZED) - 2 * frame};
        // One point near each end of the caption; either on screen is enough. A panel saved while
        // slid off to the left at -269 still passes, as its second point lies at x = 1.
        const POINT a{part.left + 2, part.top + 2}, b{part.left + 270, part.top + 14};
        if ((::PtInRect(&screen, a) || ::PtInRect(&screen, b)) && part.width > 0 && part.height > 0)
            SetWindowPos(nullptr, part.left, part.top, part.width, part.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A place saved on a larger screen, or next to a main window wider than
    // this one, would leave the book at the bottom out of reach.
    CRect w;
    GetWindowRect(&w);
    RECT work;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (HMONITOR monitor = ::MonitorFromRect(&w, MONITOR_DEFAULTTONEAREST); monitor && ::GetMonitorInfoA(monitor, &info))
        work = info.rcWork;
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const RECT fitted = FitIntoWorkArea(w, work);
    if (fitted.left != w.left || fitted.top != w.top)
        SetWindowPos(nullptr, fitted.left, fitted.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!present) {
        ShowPanel(true);
        return;
    }
    // Docking comes after the fitting because it sets the final left edge, and showing comes last
    // so the window appears in its final place.
    if (part.docked)
        DockToEdge(part.docked, part.dockSide);
    ShowPanel(part.visible != 0);
}

RECT CTarvCmdPanel::FitIntoWorkArea(const RECT& window, const RECT& work)
{
    // With a work area of 1920 by 1040, a window of 272 by 578 at (1800, 700) moves to (1648,
    // 462).
    const LONG w = window.right - window.left, h = window.bottom - window.top;
    LONG x = window.left, y = window.top;
    if (x + w > work.right)
        x = work.right - w;
    if (y + h > work.bottom)
        y = work.bottom - h;
    if (x < work.left)
        x = work.left;
    if (y < work.top)
        y = work.top;
    return RECT{x, y, x + w, y + h};
}

void CTarvCmdPanel::ShowPanel(bool show)
{
    if (!m_hWnd)
        return;
    if (!show) {
        ShowWindow(SW_HIDE);
        // A hidden panel is also disabled, so showing it has to enable it again.
        EnableWindow(false);
        return;
    }
    EnableWindow(true);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
