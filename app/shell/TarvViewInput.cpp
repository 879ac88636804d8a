// What comes into a view: pointer, tablet, wheel, keys, its two timers,
// activation and the filter worker's messages.
#include "app/shell/TarvView.h"
#include "app/shell/TarvChildFrame.h"

#include "document/TreeOps.h"
#include "document/TvkUndoDraw.h"
#include "filters/runner/FilterBase.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/CmdCharPen.h"
#include "engine/tools/UI.h"

#include <algorithm>

// Shared by the views as a static member. It is set when a view's activation guard runs out, and
// OnActivateView compares its own window with it, so activating the same view again raises no new
// guard.
HWND CTarvView::lastActivatedView = nullptr;

namespace {

// The engine is a member of the main frame, so the views share this one engine. Null while there
// is no main frame.
TvkPinsel* mainEngine()
{
    CTarvMainFrame* main = getMainFrame();
    return main ? &main->engine : nullptr;
}

CTarvCmdPanel* cmdPanel()
{
    CTarvMainFrame* main = getMainFrame();
    return main ? &main->cmdPanel : nullptr;
}

// Without a panel this answers InputNone, which matches no branch of the pointer handlers.
int inputMode()
{
    CTarvCmdPanel* panel = cmdPanel();
    return panel ? panel->inputMode : CTarvCmdPanel::InputNone;
}

int currentTool()
{
    CTarvCmdPanel* panel = cmdPanel();
    return panel ? panel->CurrentTool() : 0;
}

// An active aid takes the pointer whatever mode the panel is in. The handlers therefore ask this
// before they look at the pan and eyedropper modes.
bool engineTakesInput(TvkPinsel* engine)
{
    return inputMode() == CTarvCmdPanel::InputEngine || (engine && engine->activeAid());
}

// The high bit of GetKeyState says the key is down; the low bit is the toggle state and is masked
// off.
bool keyHeld(int key)
{
    return (::GetKeyState(key) & 0x8000) != 0;
}

// The press's own flags say which of Shift and Ctrl are down: a key-up that
// went to another window must not leave the engine holding one.
void takeModifiers(QV::Pinsel* engine, UINT flags)
{
    // Both bits are cleared first and then set from the flags, so a stale one cannot survive. The
    // other bits of modifiers stay as they were.
    uint8_t m = engine->modifiers & uint8_t(~(QV::Pinsel::ShiftHeld | QV::Pinsel::CtrlHeld));
    if (flags & MK_SHIFT)
        m |= QV::Pinsel::ShiftHeld;
    if (flags & MK_CONTROL)
        m |= QV::Pinsel::CtrlHeld;
    engine->modifiers = m;
}

} // namespace

// The gate of the pointer handlers. Once it answers true they use ViewCache(), mainEngine() and
// cmdPanel() without null tests; the panel is covered because it lives in the same main frame as
// the engine.
bool CTarvView::PointerAllowed() const
{
    if (memoryWarningActive || !active)
        return false;
    CTarvDoc* doc = GetDocument();
    return doc && !doc->busy && ViewCache() && mainEngine();
}

// Keeps the fraction of an image pixel that the integer reading drops, so strokes on a magnified
// view can start between pixels.
QV::TmpPoint<float> CTarvView::ClientToImageF(const CPoint& p) const
{
    // The scroll position counts view pixels, so it is added before scaling. With scrollX 100 and
    // client x 22, magnification 4 gives 122 / 4 = 30.5, while reduction 3 gives 122 * 3 = 366.
    const float x = static_cast<float>(p.x + map.scrollX), y = static_cast<float>(p.y + map.scrollY);
    const int m = map.mag(), r = map.red();
    if (m > 1)
        return QV::TmpPoint<float>(x / static_cast<float>(m), y / static_cast<float>(m));
    return QV::TmpPoint<float>(x * static_cast<float>(r), y * static_cast<float>(r));
}

// For button presses only: moves and releases go through ReadPointer, which leaves the press point
// and its scroll position alone, so PanTo can measure from them for the whole drag.
CTarvView::PointerInput CTarvView::ReadPress(const CPoint& pt, bool integer)
{
    // A drag of the hand scrolls from where the press found the view.
    pressPoint = pt;
    pressScrollX = map.scrollX;
    pressScrollY = map.scrollY;
    return ReadPointer(pt, integer);
}

CTarvView::PointerInput CTarvView::ReadPointer(const CPoint& pt, bool integer)
{
    PointerInput in;
    // The right button and the double click ask for whole image pixels, the left button and moves
    // for fractional ones.
    if (integer) {
        QV::Point p = map.clientToImage(QV::Point(pt.x, pt.y));
        in.at = QV::TmpPoint<float>(static_cast<float>(p.x), static_cast<float>(p.y));
    } else {
        in.at = ClientToImageF(pt);
    }
    // Without a tablet the pressure is full.
    if (tablet.isOpen()) {
        // Full pressure and no eraser are the starting values, and they stand if the tablet writes
        // nothing into them.
        uint16_t pressure = 0xFFFF;
        bool eraser = false;
        tablet.readPressure(pressure, eraser);
        in.pressure = pressure;
        in.eraser = eraser;
    }
    // A side effect of reading the pointer: the image learns which of its views the input came
    // through. Moves do this as well as presses.
    if (DocImage* image = GetDocImage())
        image->activeView = this;
    return in;
}

void CTarvView::SelectToolOnPanel(int tool)
{
    if (CTarvCmdPanel* panel = cmdPanel())
        panel->SelectTool(tool, true);
}

void CTarvView::UpdateStatus()
{
    CTarvMainFrame* main = getMainFrame();
    if (main)
        main->UpdateStatusValues(main->engine, GetDocImage());
}

void CTarvView::captureMouse()
{
    if (GetSafeHwnd())
        ::SetCapture(GetSafeHwnd());
}

// Capture is given up only if this window holds it, so a capture that has passed to another window
// is left alone.
void CTarvView::releaseMouse()
{
    if (GetSafeHwnd() && ::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
}

void CTarvView::floatBitmapAtCentre(QV::FBitmap* bitmap) { FloatBitmapAtCentre(bitmap); }

void CTarvView::activateFrame()
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->ActivateFrame();
}

// Sends the press to the engine, the hand or the eyedropper, in that order of preference. The
// state set here (eraserSwitched, panning, the pressed eyedropper mode) is what OnMouseMove and
// OnLButtonUp go by later.
void CTarvView::OnLButtonDown(UINT flags, CPoint pt)
{
    // While the guard is up, shortly after another view was activated, a press is dropped, so the
    // click that brings a view forward does not also paint. Moves and releases are not held back
    // by the guard.
    if (activationGuard || !PointerAllowed())
        return;
    PointerInput in = ReadPress(pt, false);
    TvkPinsel* engine = mainEngine();
    CTarvCmdPanel* panel = cmdPanel();
    // Snap bends no stroke through a curve.
    panel->SetPenSmoothing(!snapOn);
    DocImage* image = GetDocImage();
    if (engineTakesInput(engine)) {
        // The tablet's eraser end switches the panel to the eraser tool for this stroke. The flag
        // keeps a second press before the release from saving the eraser itself as the tool to
        // return to.
        if (in.eraser && !eraserSwitched) {
            eraserSwitched = true;
            toolBeforeEraser = panel->CurrentTool();
            panel->SelectTool(CTarvCmdPanel::ToolEraser, true);
        }
        if (CTarvMainFrame* main = getMainFrame())
            main->ArmIdleCompression(false);
        // Set before mouseDown, so that the stroke starts with the keys of its own press.
        takeModifiers(engine, flags);
        ViewCache()->mouseDown(engine, image, in.at, in.pressure, in.eraser);
        // The colour painted with enters the picker's history at its next change.
        panel->colorBox.picker.MarkColorUsed();
    } else if (panel->inputMode == CTarvCmdPanel::InputPan) {
        // The hand is down from here to EndPanning; without this flag a mere hover in pan mode
        // would scroll. Capture keeps the moves coming when the pointer leaves the window.
        panning = true;
        ::SetCapture(GetSafeHwnd());
    } else if (panel->inputMode == CTarvCmdPanel::InputEyedropper) {
        ::SetCapture(GetSafeHwnd());
        // The pressed mode marks a pick in progress. OnLButtonUp finishes the pick only if it
        // finds this mode, and then sets the plain one again.
        panel->inputMode = CTarvCmdPanel::InputEyedropperPressed;
        ViewCache()->mouseDown(engine, image, in.at, in.pressure, in.eraser);
        UpdateStatus();
    }
}

// The position is worked out from the press, not from the previous move, so clamping at an edge
// adds up no error. Pressed at x 200 with scroll 50, a pointer now at 170 gives 50 + 200 - 170 =
// 80: the image follows the hand.
void CTarvView::PanTo(const CPoint& pt)
{
    const int x = pressScrollX + pressPoint.x - pt.x;
    const int y = pressScrollY + pressPoint.y - pt.y;
    ScrollToPosition(std::clamp(x, 0, ScrollLimit(SB_HORZ)), std::clamp(y, 0, ScrollLimit(SB_VERT)));
}

// Shared by the left release in pan mode and the right release of the temporary hand.
void CTarvView::EndPanning()
{
    panning = false;
    releaseMouse();
}

void CTarvView::OnMouseMove(UINT, CPoint pt)
{
    if (memoryWarningActive)
        return;
    // Comes before the PointerAllowed test, so a busy document or an inactive view still gets its
    // own cursor.
    UpdateCursor();
    if (!PointerAllowed())
        return;
    const int mode = inputMode();
    // A captured pointer that leaves the client area starts the auto-scroll timer. The hand is
    // left out because it scrolls by itself. The flag matters too: calling SetTimer again on later
    // moves would restart the 100 ms wait and could hold off the tick.
    if (mode != CTarvCmdPanel::InputPan && ::GetCapture() == GetSafeHwnd() && !autoScrollOn) {
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(pt)) {
            SetTimer(kTimerAutoScroll, 100, nullptr);
            autoScrollOn = true;
        }
    }
    PointerInput in = ReadPointer(pt, false);
    if (CTarvChildFrame* frame = ChildFrame())
        frame->TrackRulerMarkers();
    TvkPinsel* engine = mainEngine();
    // The engine gets moves with or without a button down, and so does the eyedropper below. The
    // hand reacts only between press and release.
    if (engineTakesInput(engine)) {
        ViewCache()->mouseMove(engine, GetDocImage(), in.at, in.pressure, in.eraser);
    } else if (mode == CTarvCmdPanel::InputPan) {
        if (panning)
            PanTo(pt);
    } else if (mode == CTarvCmdPanel::InputEyedropper || mode == CTarvCmdPanel::InputEyedropperPressed) {
        ViewCache()->mouseMove(engine, GetDocImage(), in.at, in.pressure, in.eraser);
    } else {
        // In any other mode nothing was tracked, so the status values are left as they are.
        return;
    }
    UpdateStatus();
}

void CTarvView::OnLButtonUp(UINT, CPoint pt)
{
    if (!PointerAllowed())
        return;
    // The timer stops before the gesture ends, so no tick scrolls the view after the release.
    if (autoScrollOn) {
        KillTimer(kTimerAutoScroll);
        autoScrollOn = false;
    }
    PointerInput in = ReadPointer(pt, false);
    TvkPinsel* engine = mainEngine();
    CTarvCmdPanel* panel = cmdPanel();
    if (engineTakesInput(engine)) {
        ViewCache()->mouseUp(engine, GetDocImage(), in.at, in.pressure, in.eraser);
        // The former tool comes back after mouseUp, so the stroke is finished by the eraser that
        // began it.
        if (eraserSwitched) {
            panel->SelectTool(toolBeforeEraser, true);
            eraserSwitched = false;
        }
    } else if (panel->inputMode == CTarvCmdPanel::InputPan) {
        EndPanning();
    } else if (panel->inputMode == CTarvCmdPanel::InputEyedropperPressed) {
        ViewCache()->mouseUp(engine, GetDocImage(), in.at, in.pressure, in.eraser);
        UpdateStatus();
        // Capture goes and the mode falls back to hovering, ready for another pick with the same
        // tool.
        releaseMouse();
        panel->inputMode = CTarvCmdPanel::InputEyedropper;
    }
}

void CTarvView::OnLButtonDblClk(UINT, CPoint pt)
{
    if (!PointerAllowed())
        return;
    PointerInput in = ReadPointer(pt, true);
    // Asks for the engine mode itself, not engineTakesInput: an active aid under another mode gets
    // no double click.
    if (inputMode() == CTarvCmdPanel::InputEngine)
        mainEngine()->doubleClick(GetDocImage(), in.at, in.pressure, in.eraser, -1);
}

// The right button either belongs to the engine or borrows a tool until its release: the loupe
// with Ctrl, the hand with Shift, otherwise the eyedropper. rightTempTool tells OnRButtonUp which
// one was borrowed.
void CTarvView::OnRButtonDown(UINT, CPoint pt)
{
    if (!PointerAllowed())
        return;
    PointerInput in = ReadPress(pt, true);
    TvkPinsel* engine = mainEngine();
    CTarvCmdPanel* panel = cmdPanel();
    DocImage* image = GetDocImage();
    // A tool may have no gesture, and the engine may have no tool.
    QV::Pinsel::UI* gesture = engine->tool ? engine->tool->gesture() : nullptr;
    const bool gestureBusy = panel->inputMode == CTarvCmdPanel::InputEngine && gesture && gesture->isBusy();
    // A gesture under way needs the click for itself, and the loupe has its own use for the right
    // button. No tool is borrowed here, so rightTempTool is not set.
    if (gestureBusy || panel->CurrentTool() == CTarvCmdPanel::ToolLoupe) {
        engine->rightDown(image, in.at, in.pressure, in.eraser, -1);
        return;
    }
    const bool shift = keyHeld(VK_SHIFT), ctrl = keyHeld(VK_CONTROL);
    // Read before SelectTool changes the current tool. Ctrl is tested first and wins when both
    // keys are held.
    toolBeforeTemp = panel->CurrentTool();
    if (ctrl) {
        rightTempTool = CTarvCmdPanel::ToolLoupe;
        panel->SelectTool(CTarvCmdPanel::ToolLoupe, true);
        ViewCache()->mouseDown(engine, image, in.at, in.pressure, in.eraser);
    } else if (shift) {
        rightTempTool = CTarvCmdPanel::ToolPan;
        panel->SelectTool(CTarvCmdPanel::ToolPan, true);
        panel->inputMode = CTarvCmdPanel::InputPan;
        panning = true;
        ::SetCapture(GetSafeHwnd());
    } else {
        rightTempTool = CTarvCmdPanel::ToolEyedropper;
        panel->SelectTool(CTarvCmdPanel::ToolEyedropper, true);
        ::SetCapture(GetSafeHwnd());
        // The button is already down, so the mode goes straight to pressed. The move sent after
        // the press, at the same point, gives the tool a position before the pointer has really
        // moved.
        panel->inputMode = CTarvCmdPanel::InputEyedropperPressed;
        ViewCache()->mouseDown(engine, image, in.at, in.pressure, in.eraser);
        ViewCache()->mouseMove(engine, image, in.at, in.pressure, in.eraser);
        UpdateStatus();
    }
    if (rightTempTool)
        UpdateCursor();
}

// Ends what OnRButtonDown began. The borrowed tool gets its own release first, and after that the
// panel goes back to the tool in use before.
void CTarvView::OnRButtonUp(UINT, CPoint pt)
{
    if (!PointerAllowed())
        return;
    PointerInput in = ReadPointer(pt, true);
    TvkPinsel* engine = mainEngine();
    CTarvCmdPanel* panel = cmdPanel();
    DocImage* image = GetDocImage();
    switch (rightTempTool) {
    // No tool was borrowed, so there is none to restore; the release goes on to the engine if the
    // panel is in engine mode.
    case 0:
        if (panel->inputMode == CTarvCmdPanel::InputEngine)
            engine->rightUp(image, in.at, in.pressure, in.eraser, -1);
        return;
    case CTarvCmdPanel::ToolEyedropper:
        ViewCache()->mouseUp(engine, image, in.at, in.pressure, in.eraser);
        UpdateStatus();
        releaseMouse();
        panel->inputMode = CTarvCmdPanel::InputEyedropper;
        break;
    case CTarvCmdPanel::ToolLoupe:
        ViewCache()->mouseUp(engine, image, in.at, in.pressure, in.eraser);
        UpdateStatus();
        break;
    case CTarvCmdPanel::ToolPan:
        EndPanning();
        break;
    default:
        return;
    }
    panel->SelectTool(toolBeforeTemp, true);
    // Cleared last, so the next release without a borrowed tool takes the first case.
    rightTempTool = 0;
}

// Keys do not pass the PointerAllowed test: they reach the engine even when the document is busy,
// as long as there is a view cache. Escape goes to the engine first and then stops the render too.
void CTarvView::OnKeyDown(UINT ch, UINT repeat, UINT)
{
    TvkPinsel* engine = mainEngine();
    if (ViewCache() && engine)
        ViewCache()->keyDown(engine, GetDocImage(), QV::QVGlobal::engineKey(int(ch)), int(repeat));
    // ESC stops a background render and throws its pixels away.
    if (ch == VK_ESCAPE)
        StopBackgroundRender();
}

void CTarvView::OnKeyUp(UINT ch, UINT repeat, UINT)
{
    TvkPinsel* engine = mainEngine();
    if (ViewCache() && engine)
        ViewCache()->keyUp(engine, GetDocImage(), QV::QVGlobal::engineKey(int(ch)), int(repeat));
}

// The largest scroll position of a bar, and the upper bound that callers clamp to. A view image
// 1000 wide in a client area of 600 gives 400; one 500 wide fits and gives 0.
int CTarvView::ScrollLimit(int bar) const
{
    QV::Point size = map.imageToViewSize(ImageSize());
    QV::Point client = ClientSize();
    const int total = bar == SB_HORZ ? size.x : size.y;
    const int page = bar == SB_HORZ ? client.x : client.y;
    return total > page ? total - page : 0;
}

// Does not clamp: callers pass a position already within 0 and ScrollLimit.
void CTarvView::ScrollToPosition(int x, int y)
{
    const int oldX = map.scrollX, oldY = map.scrollY;
    map.scrollX = x;
    map.scrollY = y;
    UpdateScrollBars();
    // Read back from map after UpdateScrollBars, so a position it has adjusted counts as well.
    // Going from 100 to 130 gives dx -30: the pixels move left by 30, and SW_INVALIDATE marks the
    // uncovered strip for painting.
    const int dx = oldX - map.scrollX, dy = oldY - map.scrollY;
    if ((dx || dy) && GetSafeHwnd())
        ::ScrollWindowEx(GetSafeHwnd(), dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
}

// Where a scroll code moves a bar's position (the line, page and end codes
// are the same numbers for both bars), kept within the bar's range; false
// for a code that does not move it.
static bool scrollCodePosition(UINT code, const SCROLLINFO& si, int limit, int& pos)
{
    // A line step is a fortieth of the page and a page step a quarter of it: with a page of 800
    // that is 20 and 200.
    const int page = int(si.nPage);
    switch (code) {
    case SB_LINEUP: pos -= page / 40; break;
    case SB_LINEDOWN: pos += page / 40; break;
    case SB_PAGEUP: pos -= page / 4; break;
    case SB_PAGEDOWN: pos += page / 4; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = si.nMax; break;
    case SB_THUMBPOSITION:
    // SCROLLINFO holds the thumb in 32 bits, while the scroll message itself carries only 16, so
    // long ranges need this field.
    case SB_THUMBTRACK: pos = si.nTrackPos; break;
    default: return false;
    }
    // The lower bound comes first and the limit last, so the limit wins if they conflict.
    // SB_BOTTOM relies on this: with nMax 999 and a limit of 400 it ends at 400.
    pos = std::min(std::max(pos, si.nMin), limit);
    return true;
}

void CTarvView::OnHScroll(UINT code, UINT, CScrollBar*)
{
    SCROLLINFO si{};
    GetScrollInfo(SB_HORZ, &si);
    // The view's own scroll position is the starting point, not the one stored in the bar.
    int x = map.scrollX;
    if (scrollCodePosition(code, si, ScrollLimit(SB_HORZ), x))
        ScrollToPosition(x, map.scrollY);
}

void CTarvView::OnVScroll(UINT code, UINT, CScrollBar*)
{
    SCROLLINFO si{};
    GetScrollInfo(SB_VERT, &si);
    int y = map.scrollY;
    if (scrollCodePosition(code, si, ScrollLimit(SB_VERT), y))
        ScrollToPosition(map.scrollX, y);
}

// The wheel chooses only a direction; each message that counts moves a quarter page through the
// scroll bar handlers. The vertical bar is preferred, and the horizontal one serves when there is
// no vertical.
BOOL CTarvView::OnMouseWheel(UINT flags, short delta, CPoint)
{
    if (flags & (MK_SHIFT | MK_CONTROL))
        return FALSE;
    const LONG style = ::GetWindowLongA(GetSafeHwnd(), GWL_STYLE);
    const bool vertical = (style & WS_VSCROLL) != 0;
    if (!vertical && !(style & WS_HSCROLL))
        return FALSE;
    UINT lines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // MulDiv rounds to the nearest whole number. With 3 lines, a delta of 120 gives -3, a delta of
    // 30 gives -0.75 and so -1, and a delta of 10 rounds to 0 and scrolls nothing.
    const int n = ::MulDiv(-delta, int(lines), 120);
    bool towardsStart;
    // WHEEL_PAGESCROLL is the largest UINT and turns into -1 as an int, which flips the sign of n.
    // The direction is therefore taken from delta itself.
    if (n == -1 || lines == WHEEL_PAGESCROLL)
        towardsStart = delta > 0;
    else if (n == 0)
        return vertical;
    else
        towardsStart = n < 0;
    if (vertical) {
        OnVScroll(towardsStart ? SB_PAGEUP : SB_PAGEDOWN, 0, nullptr);
        return TRUE;
    }
    OnHScroll(towardsStart ? SB_PAGELEFT : SB_PAGERIGHT, 0, nullptr);
    return FALSE;
}

// Runs on the timer because a pointer held still outside the window sends no moves. It asks the
// system for the position instead.
void CTarvView::AutoScrollTick()
{
    POINT p;
    ::GetCursorPos(&p);
    ::ScreenToClient(GetSafeHwnd(), &p);
    CRect client;
    GetClientRect(&client);
    // Back inside the client area, the timer stops; OnMouseMove starts it again if the pointer
    // leaves once more.
    if (client.PtInRect(CPoint(p.x, p.y))) {
        KillTimer(kTimerAutoScroll);
        autoScrollOn = false;
        return;
    }
    // The distance outside the edge is the step for this tick, so pulling further out scrolls
    // faster. With the right edge at 800 and the pointer at 830, the view moves 30 pixels.
    const int dx = p.x < client.left ? p.x - client.left : p.x >= client.right ? p.x - client.right : 0;
    const int dy = p.y < client.top ? p.y - client.top : p.y >= client.bottom ? p.y - client.bottom : 0;
    ScrollToPosition(std::clamp(map.scrollX + dx, 0, ScrollLimit(SB_HORZ)),
                     std::clamp(map.scrollY + dy, 0, ScrollLimit(SB_VERT)));
}

void CTarvView::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTimerAutoScroll:
        AutoScrollTick();
        return;
    case kTimerActivationGuard:
        // Lifting the guard also records this window as the last activated one. A window timer
        // repeats until it is killed, so it has to be stopped here.
        activationGuard = false;
        lastActivatedView = GetSafeHwnd();
        KillTimer(kTimerActivationGuard);
        return;
    default:
        Default();
    }
}

// Activation points the document, the pickers, the tablet and the engine at this view.
// Deactivation merely clears active, which is enough to make PointerAllowed refuse input. The
// title and the base class follow in both cases.
void CTarvView::OnActivateView(bool activate, CView* activated, CView* deactivated)
{
    if (activate && activated == this) {
        DocImage* image = GetDocImage();
        if (image) {
            image->Activate();
            // The engine works on this document's current layer now.
            if (image->root)
                image->SelectTarget(image->activeLayer, image->activeChannel);
        }
        active = true;
        if (CTarvMainFrame* frame = getMainFrame())
            frame->StartTicking();
        // 48-bit documents show and take the pickers' full 16-bit values.
        if (CTarvCmdPanel* panel = cmdPanel()) {
            const int deep = image && image->depth == 2 ? 1 : 0;
            panel->colorBox.picker.Refresh(deep);
            panel->colorBox.bandPicker.Refresh(deep);
        }
        TvkPinsel* engine = mainEngine();
        if (ViewCache() && engine) {
            // These two codes go to the engine as they are, without the engineKey translation that
            // OnKeyUp applies.
            ViewCache()->keyUp(engine, image, 2000, 0);
            ViewCache()->keyUp(engine, image, 2001, 0);
        }
        if (GetSafeHwnd()) {
            tablet.open(GetSafeHwnd());
            // The guard goes up only when a window other than the last one is activated, and not
            // again while it is already up. The timer takes it down after about 10 ms.
            if (GetSafeHwnd() != lastActivatedView && !activationGuard) {
                activationGuard = true;
                SetTimer(kTimerActivationGuard, 10, nullptr);
            }
        }
    } else if (!activate && deactivated == this) {
        active = false;
    }
    UpdateTitle();
    CView::OnActivateView(activate, activated, deactivated);
}

// Answers a cursor resource of the program, -1 for the cursor a busy document shows, or 0 for the
// default. For kind 0 the tool number is itself the resource number: tool 1115 gives 1115, while
// 1131 lies between the ranges and gives 0.
int CTarvView::CursorResourceFor(int kind, int tool)
{
    switch (kind) {
    case 0:
        if (tool == 1099 || (tool >= 1109 && tool <= 1129) || (tool >= 1134 && tool <= 1149) || tool == 1956)
            return tool;
        return 0;
    case 2: return 520;
    case 3: return 521;
    case 4: return -1;
    case 7:
    case 8: return 1122;
    case 9: return 1954;
    case 10: return 1955;
    case 1026: return 1952;
    case 1027: return 1953;
    case 1028: return 1951;
    case 1029: return 1950;
    default: return 0;
    }
}

// Called when the tool's cursor is 1139. That one is kept only for a CmdCharPen that has a source
// and for which preparePictures answers false; otherwise, a null command included, 1957 is shown.
int CTarvView::HoseCursor(QV::Pinsel::Cmd* command)
{
    auto* hose = dynamic_cast<QV::Pinsel::CmdCharPen*>(command);
    if (!hose || !hose->source || hose->preparePictures(nullptr, true))
        return 1957;
    return 1139;
}

// Busy comes first, then inactive, and the engine and tool are asked only after both.
void CTarvView::UpdateCursor()
{
    CTarvDoc* doc = GetDocument();
    HCURSOR cursor = nullptr;
    if (doc && doc->busy) {
        cursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));
    } else if (!active) {
        cursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    } else {
        TvkPinsel* engine = mainEngine();
        int id = CursorResourceFor(engine ? engine->cursorKind() : 0, currentTool());
        if (id == 1139) {
            CTarvCmdPanel* panel = cmdPanel();
            id = HoseCursor(panel ? panel->CurrentCommand() : nullptr);
        }
        if (id == -1)
            cursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));
        else if (id > 0)
            cursor = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
        // Catches both id 0 and a resource that could not be loaded, since LoadCursor answers null
        // for a missing one.
        if (!cursor)
            cursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    }
    ::SetCursor(cursor);
}

BOOL CTarvView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // Borders and scroll bars keep the cursors of the default handling. In the client area TRUE
    // tells the system that the cursor has been set.
    if (hitTest != HTCLIENT)
        return BOOL(Default());
    (void)wnd;
    (void)message;
    UpdateCursor();
    return TRUE;
}

void CTarvView::OnRenderFormat(UINT)
{
    // Windows sends this with the clipboard already open for the requester, so no window is passed
    // on for opening it.
    if (CTarvMainFrame* main = getMainFrame())
        main->engine.renderClipboardFormat(nullptr);
}

void CTarvView::OnRenderAllFormats()
{
    // Here the clipboard owner has to open the clipboard itself, so the window handle goes along.
    if (CTarvMainFrame* main = getMainFrame())
        main->engine.renderAllClipboardFormats(GetSafeHwnd());
}

// Reads the image's layer group under a screen position, not the pixels on screen. Outside the
// client area or without an image the answer is 0, the same value as black.
void CTarvView::ColorAtScreenPoint(uint32_t& out, int screenX, int screenY)
{
    out = 0;
    POINT p{screenX, screenY};
    ::ScreenToClient(GetSafeHwnd(), &p);
    CRect client;
    GetClientRect(&client);
    DocImage* image = GetDocImage();
    if (!client.PtInRect(CPoint(p.x, p.y)) || !image || !image->layerGroup())
        return;
    QV::Point at = map.clientToImage(QV::Point(p.x, p.y));
    QV::Color16 c;
    getPixelColor(c, image->layerGroup(), at);
    // Takes the high byte of each 16-bit channel, with red lowest: r 0xFFFF, g 0x8000 and b 0 give
    // 0x0080FF.
    out = uint32_t(c.r >> 8) | uint32_t(c.g >> 8) << 8 | uint32_t(c.b >> 8) << 16;
}

// Progress and start messages end here, while the finished message goes on to the base class and
// the StartTicking call below.
LRESULT CTarvView::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case kMsgFilterProgress:
        OnFilterProgress(wp, lp);
        return 0;
    case kMsgFilterStarted:
        OnFilterStarted(lp);
        return 0;
    case kMsgFilterFinished:
        OnFilterFinished();
        break;
    case WM_CAPTURECHANGED: {
        // Another window took the pointer in the middle of a drag: the
        // gesture ends as its release would, as one undo step. Our own
        // release has already ended it.
        const HWND owner = reinterpret_cast<HWND>(lp);
        TvkPinsel* engine = mainEngine();
        // The owner is null when capture was simply released, and then nothing is to be ended.
        // PointerAllowed is what lets the code below use ViewCache() without a test.
        if (owner && owner != GetSafeHwnd() && engine && engine->isBusy() && engineTakesInput(engine) &&
            PointerAllowed()) {
            // This message carries no pointer position, so the current one is fetched and
            // converted to client coordinates.
            POINT cursor{};
            ::GetCursorPos(&cursor);
            ::ScreenToClient(GetSafeHwnd(), &cursor);
            PointerInput in = ReadPointer(CPoint(cursor.x, cursor.y), false);
            if (autoScrollOn) {
                KillTimer(kTimerAutoScroll);
                autoScrollOn = false;
            }
            // A failure while ending the gesture stops here, so the status update and the base
            // class still get their turn.
            try {
                ViewCache()->mouseUp(engine, GetDocImage(), in.at, in.pressure, in.eraser);
            } catch (...) {
            }
            UpdateStatus();
        }
        break;
    }
    default:
        break;
    }
    LRESULT r = 0;
    // Exceptions must not travel out of a window procedure into the system's dispatcher. A handler
    // that throws counts as having answered 0, and StartTicking is skipped.
    try {
        r = CView::WindowProc(msg, wp, lp);
    } catch (...) {
        return 0;
    }
    // What the message gave the views to draw or set moving is taken up
    // at once, whatever loop dispatched it (a modal one runs no idle pass).
    if (msg != WM_DESTROY && msg != WM_NCDESTROY)
        if (CTarvMainFrame* frame = getMainFrame())
            try {
                frame->StartTicking();
            } catch (...) {
            }
    return r;
}
