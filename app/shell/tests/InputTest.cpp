// A view's input in the started program: strokes, the activation guard,
// the right button's temporary tools, panning, scrolling, keys and the
// filter worker's messages.
#include "document/TreeOps.h"
#include "document/TvkUndoDraw.h"
#include "filters/runner/FilterBase.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "resources/TarvResource.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/host/TabletPressure.h"
#include "engine/host/WintabRecords.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/CmdCharPen.h"
#include "ui/palettes/ToolBoxLayout.h"
#include "framework/TestSeams.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>
#include <deque>
#include <string>
#include <thread>

namespace input_test {

using shell_test::pump;

// Rewrites the Shift and Ctrl entries of the calling thread's key table and leaves the other keys
// as read. Bit 0x80 is what GetKeyState reports as held. A message sent by hand does not touch
// this table, so a test that needs a held modifier sets it here as well as in the message's MK_
// flags, and lets it go afterwards.
void setKeys(bool shift, bool ctrl)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

// Fixture with one white document open in the started program. Messages are sent, not posted, so
// the view has handled them when Send returns and its state can be checked on the next line;
// pump() is for posted messages, timers and repainting. The helpers work through the view member,
// so a test that opens another document points it there first.
class Input : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        // A fatal failure in the base's SetUp only returns from that function, so it has to be
        // tested here before a view is opened in a program that may not have started.
        if (HasFatalFailure())
            return;
        view = OpenView();
        // A fatal failure in SetUp keeps the test body from running, so the tests use view without
        // a null check.
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // The key table belongs to the thread and outlives the test. A test that stopped between
        // its two setKeys calls would otherwise leave a modifier held for the next one.
        setKeys(false, false);
        StartedProgram::TearDown();
    }

    // A new 640 x 480 document painted white, at 1:1, its guard run out.
    CTarvView* OpenView(const int32_t* block = nullptr)
    {
        // The length is in bytes: a block is eight int32_t, 8 x 4 = 32, so a caller has to pass an
        // array of at least eight.
        if (block)
            app->NewDocument(false, true, block, 32);
        else
            app->NewDocument(false, false, nullptr, 0);   // File > New without its dialog
        CTarvView* v = getActiveView();
        if (!v)
            return nullptr;
        shell_test::paintWhite(v);
        // Without this the first press of a test would be taken as the one that activates the view
        // and would paint nothing.
        shell_test::settleAtFullSize(v);
        return v;
    }
    // Looked up through view at each call, so it follows a test that moves view to another
    // document.
    DocImage& Image() { return view->GetDocument()->image; }
    // Goes through the view's present zoom and scroll position, so a client point computed before
    // SetZoom or ScrollToPosition is stale after it.
    CPoint ClientOf(int x, int y) const
    {
        QV::Point c = view->ImageToClient(QV::Point(x, y));
        return CPoint(c.x, c.y);
    }
    // The point is in client pixels and is packed into two 16-bit halves. The modifier and button
    // flags in wp are not derived from setKeys; the caller states them.
    void Send(UINT msg, WPARAM wp, CPoint at)
    {
        view->SendMessage(msg, wp, MAKELPARAM(at.x, at.y));
    }
    // Reads the first child of the layer group, that is the document's own data. It says nothing
    // about what the screen shows.
    QV::Color16 Pixel(int x, int y)
    {
        QV::Color16 c;
        getPixelColor(c, (*Image().layerGroup())[0], QV::Point(x, y));
        return c;
    }
    ::testing::AssertionResult Shows(int x, int y, bool dark)
    {
        QV::Color16 c = Pixel(x, y);
        // Dark wants all three channels below 0x1000 of 0xFFFF, about 6 percent; white wants a
        // high byte of 0xFF, so 0xFF00 still passes. A half-covered edge pixel of 0x8000 is
        // neither, which means a failed IsWhite does not prove ink and a failed IsDark does not
        // prove paper.
        const bool ok = dark ? c.r < 0x1000 && c.g < 0x1000 && c.b < 0x1000
                             : c.r >> 8 == 0xFF && c.g >> 8 == 0xFF && c.b >> 8 == 0xFF;
        if (ok)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << std::hex << c.r << "," << c.g
                                             << "," << c.b;
    }
    ::testing::AssertionResult IsWhite(int x, int y) { return Shows(x, y, false); }
    ::testing::AssertionResult IsDark(int x, int y) { return Shows(x, y, true); }
    // Press, eight moves with the button held, release. Each move is computed from the start
    // point, so rounding does not add up and the last one is exactly the end: (100,100) to
    // (200,140) goes through (112,105), (125,110) and on to (200,140). With equal ends it is a
    // click with eight moves on the spot.
    void Stroke(QV::Point from, QV::Point to)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientOf(from.x, from.y));
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
            Send(WM_MOUSEMOVE, MK_LBUTTON,
                 ClientOf(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
        Send(WM_LBUTTONUP, 0, ClientOf(to.x, to.y));
    }

    // Set by SetUp and changed by tests that open another document. The fixture does not delete
    // it.
    CTarvView* view = nullptr;
};

TEST_F(Input, APressMovesAndAReleaseAreOneStrokeWithOneUndoRecord)
{
    // These hold the starting state the rest relies on: an active view, the brush, and input going
    // to the engine.
    ASSERT_TRUE(view->active);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolBrush);
    ASSERT_EQ(main->cmdPanel.inputMode, CTarvCmdPanel::InputEngine);
    EXPECT_TRUE(Image().undo.empty());
    Stroke(QV::Point(100, 100), QV::Point(200, 140));
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    EXPECT_EQ(Image().activeView, static_cast<DocViewHook*>(view));
    // Dabs along the line in image points, nothing far from it.
    EXPECT_TRUE(IsDark(100, 100));
    // (150,120) is halfway along the line from (100,100) to (200,140). (100,140) is a corner of
    // the same box but well off the line, so a filled box would fail there.
    EXPECT_TRUE(IsDark(150, 120));
    EXPECT_TRUE(IsDark(200, 140));
    EXPECT_TRUE(IsWhite(100, 140));
    EXPECT_TRUE(IsWhite(300, 300));
    EXPECT_TRUE(IsWhite(0, 0));
    // Painted on the screen during the stroke, not only at the next tick.
    HDC dc = ::GetDC(view->GetSafeHwnd());
    const CPoint mid = ClientOf(150, 120);
    // Read straight after the stroke with no pump() between, so ink can be seen here only if it
    // was drawn while the messages were handled.
    const COLORREF shown = ::GetPixel(dc, mid.x, mid.y);
    // The limit is on the sum, 3 x 0x40 = 192 of 765, so one channel may exceed 0x40 where the
    // others are lower.
    EXPECT_LT(GetRValue(shown) + GetGValue(shown) + GetBValue(shown), 3 * 0x40) << std::hex << shown;
    // The record takes the whole stroke back.
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_TRUE(IsWhite(100, 100));
    EXPECT_TRUE(IsWhite(150, 120));
    EXPECT_EQ(view->DoRedo(), 1);
    EXPECT_TRUE(IsDark(150, 120));
}

// A layer smaller than the document and moved in its group, as a file
// keeps it (640 x 480 at (100,60) here): each tool lands under the pointer,
// in the layer at the pointer's place less the layer's. A frame in the
// layer (document (240,130)-(320,190)) bounds the bucket and the wand; the
// same tool given the layer's own points would work 100 right and 60 down,
// outside the frame.
TEST_F(Input, EveryToolOnAMovedLayerLandsUnderThePointer)
{
    constexpr int kLeft = 100, kTop = 60;
    struct Row {
        const char* name;
        int tool;
        QV::Point from, to;   // a drag, or a click where equal
        // The bucket and the wand click the middle of the frame and are probed 10 pixels inside
        // two opposite corners, so the fill has to spread both ways. The line is probed 10 pixels
        // in from its ends, the rectangles 5 pixels in from their corners.
        QV::Point inked[2];   // document points the tool darkens (or selects)
        bool selects;
    } rows[] = {
        {"brush", CTarvCmdPanel::ToolBrush, {250, 150}, {330, 150}, {{250, 150}, {330, 150}}, false},
        {"line", CTarvCmdPanel::ToolLine, {250, 150}, {330, 150}, {{260, 150}, {320, 150}}, false},
        {"filled rectangle", CTarvCmdPanel::ToolFillRect, {250, 140}, {310, 180}, {{255, 145}, {305, 175}}, false},
        {"bucket", CTarvCmdPanel::ToolBucket, {280, 160}, {280, 160}, {{250, 140}, {310, 180}}, false},
        {"magic wand", CTarvCmdPanel::ToolMagicWand, {280, 160}, {280, 160}, {{250, 140}, {310, 180}}, true},
        {"selection rectangle", CTarvCmdPanel::ToolSelectRect, {250, 140}, {310, 180}, {{255, 145}, {305, 175}},
         true},
    };
    // The lambdas below take this by reference. The loop sets it for each row's new document
    // before either of them uses it.
    QV::FBitmap* layer = nullptr;
    auto darkAt = [&](QV::Point p) {
        QV::ChannelValues v;
        // The layer is read at its own points: document (250,150) is layer (150,90). The first
        // channel is enough, as these documents hold black ink on white.
        layer->valuesAt(QV::Point(p.x - kLeft, p.y - kTop), v);
        return *v.at(0) < 0x1000;
    };
    auto selectedAt = [&](QV::Point p) {
        // A document without a selection may have no channel yet, which counts as not selected.
        // The selection is read at document points, without taking off the layer's offset.
        QV::FBitmap* sel = Image().root->channelCount() > 0 ? Image().root->channel(0) : nullptr;
        return sel && sel->valueAt(p) > 0x8000;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new document for each row, so ink or a selection left by one tool cannot pass for the
        // next one's.
        view = OpenView();
        ASSERT_NE(view, nullptr);
        layer = (*Image().layerGroup())[0];
        layer->setOffset(QV::Point(kLeft, kTop));
        layer->invalidateAll(true);
        const QV::ChannelValues black(QV::Color16{0, 0, 0, 0xFFFF});
        // The two horizontal sides; the loop after it draws the vertical ones. They share their
        // corners, so the one-pixel outline is closed and a fill started inside has no gap to
        // leave by.
        for (int x = 240; x <= 320; ++x)
            for (int y : {130, 190}) {
                layer->setValuesAt(QV::Point(x - kLeft, y - kTop), black, false);
            }
        for (int y = 130; y <= 190; ++y)
            for (int x : {240, 320})
                layer->setValuesAt(QV::Point(x - kLeft, y - kTop), black, false);
        // Selects the target anew now that the layer has moved. The next line makes sure the
        // engine works on this very layer, as the probes read no other.
        Image().SelectTarget(-1, -1);
        ASSERT_EQ(main->engine.target, layer);
        main->cmdPanel.SelectTool(r.tool, true);
        // If the change were refused, the brush would go on drawing and the probes would blame the
        // wrong tool.
        ASSERT_EQ(main->cmdPanel.CurrentTool(), r.tool);
        Stroke(r.from, r.to);
        for (const QV::Point& p : r.inked)
            EXPECT_TRUE(r.selects ? selectedAt(p) : darkAt(p)) << "nothing at " << p.x << "," << p.y;
        // Where the layer's own points would have put it, and outside the frame.
        const QV::Point shifted(r.from.x + kLeft, r.from.y + kTop), outside(200, 300);
        // For the brush row the shifted point is (250+100, 150+60) = (350,210), outside the frame
        // and clear of the stroke. The shifted points of the other rows fall outside the frame
        // too.
        for (const QV::Point& p : {shifted, outside})
            EXPECT_FALSE(r.selects ? selectedAt(p) : darkAt(p)) << "reached " << p.x << "," << p.y;
        // The screen shows it under the pointer too (the wand draws no ink).
        if (!r.selects) {
            // Gives the window time to repaint before its pixel is read.
            pump(50);
            HDC dc = ::GetDC(view->GetSafeHwnd());
            const CPoint at = ClientOf(r.inked[0].x, r.inked[0].y);
            const COLORREF shown = ::GetPixel(dc, at.x, at.y);
            ::ReleaseDC(view->GetSafeHwnd(), dc);
            EXPECT_LT(GetRValue(shown) + GetGValue(shown) + GetBValue(shown), 3 * 0x40) << std::hex << shown;
        }
        main->cmdPanel.SelectTool(CTarvCmdPanel::ToolBrush, true);
        // Closing a modified document is where a program of this kind asks about saving, so the
        // flag is cleared before the close message goes out.
        view->GetDocument()->SetModifiedFlag(FALSE);
        view->GetParentFrame()->SendMessage(WM_CLOSE);
        pump(50);
    }
}

// The strokes are given in image points and sent as client points, so at 2:1 and scrolled the view
// has to map them back to the same image points. (110,100) lies 20 below the line and catches a
// wrong vertical offset.
TEST_F(Input, StrokesFollowTheZoomAndTheScrollPosition)
{
    view->SetZoom(2.0);
    view->ScrollToPosition(40, 30);
    Stroke(QV::Point(90, 80), QV::Point(130, 80));
    EXPECT_TRUE(IsDark(90, 80));
    EXPECT_TRUE(IsDark(110, 80));
    EXPECT_TRUE(IsDark(130, 80));
    EXPECT_TRUE(IsWhite(110, 100));
    EXPECT_EQ(Image().undo.undoableCount(), 1);
}

TEST_F(Input, TheEraserToolPaintsTheBackgroundBack)
{
    Stroke(QV::Point(50, 50), QV::Point(150, 50));
    ASSERT_TRUE(IsDark(100, 50));
    main->cmdPanel.SelectTool(CTarvCmdPanel::ToolEraser, true);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolEraser);
    // A click in the middle of the line: (100,50) goes back to white while (60,50), outside the
    // eraser's reach, keeps its ink.
    Stroke(QV::Point(100, 50), QV::Point(100, 50));
    EXPECT_TRUE(IsWhite(100, 50));
    EXPECT_TRUE(IsDark(60, 50));
    // Erasing is an edit like painting, with a record of its own next to the stroke's.
    EXPECT_EQ(Image().undo.undoableCount(), 2);
}

TEST_F(Input, ThePressThatActivatesAViewIsSwallowedTheNextOneTakes)
{
    CTarvView* first = view;
    // OpenView is not used here because it lets the guard run out, and this test needs it still
    // up.
    app->NewDocument(false, false, nullptr, 0);   // File > New without its dialog
    CTarvView* second = getActiveView();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    ASSERT_TRUE(second->activationGuard);
    // The helpers now act on the second document.
    view = second;
    // Zoom, scroll position and white paper are set by hand and without pumping messages, so the
    // guard cannot run out before the first stroke.
    view->SetZoom(1.0);
    view->ScrollToPosition(0, 0);
    (*Image().layerGroup())[0]->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
    // The whole stroke is swallowed, moves and release included: no ink and no record.
    Stroke(QV::Point(60, 60), QV::Point(80, 60));
    EXPECT_TRUE(Image().undo.empty());
    EXPECT_TRUE(IsWhite(60, 60));
    // Bounded to 200 rounds, so a guard that stays up ends in the assertion below and not in a
    // hang.
    for (int i = 0; i < 200 && view->activationGuard; ++i)
        pump(5);
    ASSERT_FALSE(view->activationGuard);
    EXPECT_EQ(CTarvView::lastActivatedView, view->GetSafeHwnd());
    Stroke(QV::Point(60, 60), QV::Point(80, 60));
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    EXPECT_TRUE(IsDark(60, 60));
    // The swallowed stroke did not reach the view that was active before, either.
    EXPECT_TRUE(first->GetDocument()->image.undo.empty());
}

TEST_F(Input, InputWaitsWhileTheDocumentIsBusyOrAMemoryWarningIsOpen)
{
    // Two separate gates, tried one after the other at the same place. Each is opened again before
    // the next is tried, so a stroke let through by either shows up in the checks at the end.
    view->GetDocument()->busy = true;
    Stroke(QV::Point(60, 60), QV::Point(80, 60));
    view->GetDocument()->busy = false;
    // This flag is global to the program. It is put back before the checks, so a failing check
    // cannot leave input blocked for later tests.
    memoryWarningActive = true;
    Stroke(QV::Point(60, 60), QV::Point(80, 60));
    memoryWarningActive = false;
    EXPECT_TRUE(Image().undo.empty());
    EXPECT_TRUE(IsWhite(60, 60));
}

TEST_F(Input, SnapClearsThePenSmoothingAtThePress)
{
    struct Case {
        bool snap;
        uint8_t smoothing;
    };
    // The order matters: the case with snap on leaves 0 behind, so finding 1 in the second case
    // shows that the press sets the smoothing anew each time.
    for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
        view->snapOn = c.snap;
        Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientOf(20, 20));
        // Read between press and release, while the gesture is under way.
        EXPECT_EQ(main->cmdPanel.penGesture.block.smoothing, c.smoothing) << c.snap;
        Send(WM_LBUTTONUP, 0, ClientOf(20, 20));
    }
}

TEST_F(Input, ARightClickPicksTheColourAndGivesTheToolBack)
{
    Stroke(QV::Point(100, 100), QV::Point(100, 100));
    ASSERT_TRUE(IsDark(100, 100));
    // Red first, so the white found at the end must have been picked from the paper at (300,300).
    main->cmdPanel.SetColor({0xFFFF, 0, 0, 0xFFFF});
    Send(WM_RBUTTONDOWN, MK_RBUTTON, ClientOf(300, 300));
    EXPECT_EQ(view->rightTempTool, int(CTarvCmdPanel::ToolEyedropper));
    EXPECT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolEyedropper);
    EXPECT_EQ(main->cmdPanel.inputMode, CTarvCmdPanel::InputEyedropperPressed);
    Send(WM_RBUTTONUP, 0, ClientOf(300, 300));
    EXPECT_EQ(view->rightTempTool, 0);
    EXPECT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolBrush);
    EXPECT_EQ(main->cmdPanel.inputMode, CTarvCmdPanel::InputEngine);
    // The release must also give up the mouse capture, or later clicks meant for other windows
    // would still come to the view.
    EXPECT_EQ(::GetCapture(), nullptr);
    const QV::Color16 c = main->cmdPanel.DrawColor();
    EXPECT_EQ(c.r >> 8, 0xFF);
    EXPECT_EQ(c.g >> 8, 0xFF);
    EXPECT_EQ(c.b >> 8, 0xFF);
    // The one record is the dot from the start of the test; picking a colour adds none.
    EXPECT_EQ(Image().undo.undoableCount(), 1);
}

TEST_F(Input, CtrlRightClickZoomsWithTheLoupeAndGivesTheToolBack)
{
    ASSERT_EQ(view->Zoom(), 1.0);
    // Ctrl is set in the key table as well as in the message flags, so the view sees the same
    // whichever of the two it reads.
    setKeys(false, true);
    Send(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, ClientOf(200, 200));
    EXPECT_EQ(view->rightTempTool, int(CTarvCmdPanel::ToolLoupe));
    Send(WM_RBUTTONUP, MK_CONTROL, ClientOf(200, 200));
    setKeys(false, false);
    EXPECT_EQ(view->rightTempTool, 0);
    EXPECT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolBrush);
    // One click of the loupe takes 1:1 to 2:1.
    EXPECT_EQ(view->Zoom(), 2.0);
    EXPECT_TRUE(Image().undo.empty());
}

// The counterpart of the right button's temporary tools: with the loupe already chosen nothing is
// switched, and the right click itself zooms out, 4:1 to 3:1.
TEST_F(Input, WithTheLoupeCurrentTheRightButtonGoesToTheEngine)
{
    view->SetZoom(4.0);
    main->cmdPanel.SelectTool(CTarvCmdPanel::ToolLoupe, true);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolLoupe);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, ClientOf(100, 100));
    EXPECT_EQ(view->rightTempTool, 0);
    Send(WM_RBUTTONUP, 0, ClientOf(100, 100));
    EXPECT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolLoupe);
    EXPECT_EQ(view->Zoom(), 3.0);
}

TEST_F(Input, ShiftRightDragPansAndGivesTheToolBack)
{
    // At 8:1 the 640 x 480 image is 5120 x 3840 pixels, far larger than the window, so both
    // directions can scroll. The two assertions make sure that (400,300) was not cut short, as the
    // sums below start from it.
    view->SetZoom(8.0);
    view->ScrollToPosition(400, 300);
    ASSERT_EQ(view->map.scrollX, 400);
    ASSERT_EQ(view->map.scrollY, 300);
    setKeys(true, false);
    Send(WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, CPoint(200, 200));
    EXPECT_EQ(view->rightTempTool, int(CTarvCmdPanel::ToolPan));
    EXPECT_TRUE(view->panning);
    // The pointer goes 50 left and 30 up, so the view scrolls on by as much: 400 + 50 = 450 and
    // 300 + 30 = 330. Raw client points are used because panning is counted in client pixels, not
    // image points.
    Send(WM_MOUSEMOVE, MK_RBUTTON | MK_SHIFT, CPoint(150, 170));
    EXPECT_EQ(view->map.scrollX, 450);
    EXPECT_EQ(view->map.scrollY, 330);
    // The image follows the pointer no further than the edge.
    Send(WM_MOUSEMOVE, MK_RBUTTON | MK_SHIFT, CPoint(900, 900));
    // 700 pixels to the right of the press would give 400 - 700 = -300; the position stops at 0.
    EXPECT_EQ(view->map.scrollX, 0);
    EXPECT_EQ(view->map.scrollY, 0);
    Send(WM_RBUTTONUP, MK_SHIFT, CPoint(900, 900));
    setKeys(false, false);
    EXPECT_FALSE(view->panning);
    EXPECT_EQ(view->rightTempTool, 0);
    EXPECT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolBrush);
    EXPECT_TRUE(Image().undo.empty());
}

TEST_F(Input, ThePanningToolDragsTheImage)
{
    view->SetZoom(8.0);
    view->ScrollToPosition(100, 100);
    main->cmdPanel.SelectTool(CTarvCmdPanel::ToolPan, true);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolPan);
    ASSERT_EQ(main->cmdPanel.inputMode, CTarvCmdPanel::InputPan);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(100, 100));
    // The capture keeps the moves coming when the pointer leaves the window during a drag.
    EXPECT_EQ(::GetCapture(), view->GetSafeHwnd());
    Send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(80, 60));
    // From (100,100) to (80,60) is 20 left and 40 up: 100 + 20 = 120 and 100 + 40 = 140.
    EXPECT_EQ(view->map.scrollX, 120);
    EXPECT_EQ(view->map.scrollY, 140);
    Send(WM_LBUTTONUP, 0, CPoint(80, 60));
    EXPECT_FALSE(view->panning);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(Input, ScrollBarStepsAndTheWheel)
{
    view->SetZoom(8.0);
    view->ScrollToPosition(0, 0);
    SCROLLINFO si{};
    view->GetScrollInfo(SB_VERT, &si);
    // The page depends on the window's size on this display, so the expected steps are worked out
    // from it and not written as fixed numbers.
    const int page = int(si.nPage);
    // Above 40 a line step, page / 40, is at least 1 and can be told from no movement, and a page
    // step is at least 10, which the case from 10 back to 0 counts on.
    ASSERT_GT(page, 40);
    const int limit = view->ScrollLimit(SB_VERT);
    struct Case {
        UINT code;
        int from, to;
    };
    // A line step is a fortieth of the page and a page step a quarter: a page of 400 gives 10 and
    // 100. The cases that start at an end must stay there, and SB_ENDSCROLL, which merely reports
    // that the bar was let go, must leave 77 alone.
    const Case cases[] = {
        {SB_LINEDOWN, 0, page / 40},
        {SB_PAGEDOWN, 0, page / 4},
        {SB_PAGEUP, 10, 0},
        {SB_LINEUP, 0, 0},
        {SB_BOTTOM, 0, limit},
        {SB_PAGEDOWN, limit, limit},
        {SB_TOP, 500, 0},
        {SB_ENDSCROLL, 77, 77},
    };
    for (const Case& c : cases) {
        // The start is set for each case, so no case depends on the one before.
        view->ScrollToPosition(0, c.from);
        view->SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, 0), 0);
        EXPECT_EQ(view->map.scrollY, c.to) << c.code << " from " << c.from;
    }
    // One wheel notch is one page step; Shift or Ctrl held does nothing.
    view->ScrollToPosition(0, 0);
    // The notch is in the high word, 120 for one step away from the user and -120 for one towards
    // them, which scrolls down. The low word holds the key flags.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_EQ(view->map.scrollY, page / 4);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(120)), 0);
    EXPECT_EQ(view->map.scrollY, 0);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WORD(-120)), 0);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WORD(-120)), 0);
    EXPECT_EQ(view->map.scrollY, 0);
    // Shift does not turn the wheel sideways here either.
    EXPECT_EQ(view->map.scrollX, 0);
}

TEST_F(Input, TheWheelScrollsSidewaysWhenOnlyTheHorizontalBarShows)
{
    // A wide, low image: a horizontal bar only.
    const int32_t block[8] = {8000, 16, 0, 0, 72, 0, 0, 0};
    view = OpenView(block);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetDocument()->image.root->width, 8000);
    // A new window fits the image at its first zoom (1:9 here); at 1:1
    // the horizontal bar alone needs a window of some height.
    view->GetParentFrame()->SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    pump(10);
    // This pair is the condition under test: nothing to scroll vertically, something to scroll
    // horizontally. The same wheel message then moves a quarter of the horizontal page.
    ASSERT_EQ(view->ScrollLimit(SB_VERT), 0);
    ASSERT_GT(view->ScrollLimit(SB_HORZ), 0);
    SCROLLINFO si{};
    view->GetScrollInfo(SB_HORZ, &si);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_EQ(view->map.scrollX, int(si.nPage) / 4);
    EXPECT_LE(view->map.scrollY, 0);
}

TEST_F(Input, DraggingOutsideScrollsByTheDistanceFromTheEdge)
{
    view->SetZoom(8.0);
    view->ScrollToPosition(100, 100);
    CRect client;
    view->GetClientRect(&client);
    // 30 pixels beyond the right edge at half height, so one axis is outside and the other is not.
    POINT outside{client.right + 30, client.bottom / 2};
    ::ClientToScreen(view->GetSafeHwnd(), &outside);
    ::SetCursorPos(outside.x, outside.y);
    POINT now;
    ::GetCursorPos(&now);
    // SetCursorPos can have no effect on some displays, so the place is read back. The timer
    // message sent later carries no point, so the real pointer has to stand where the move message
    // says it is.
    if (now.x != outside.x || now.y != outside.y)
        GTEST_SKIP() << "the pointer cannot be placed on this display";
    main->cmdPanel.SelectTool(CTarvCmdPanel::ToolLoupe, true);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolLoupe);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(10, 10));
    ::SetCapture(view->GetSafeHwnd());
    Send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(client.right + 30, client.bottom / 2));
    EXPECT_TRUE(view->autoScrollOn);
    // Sent by hand and not waited for, so exactly one step is taken: 30 pixels outside scrolls by
    // 30, to 130, and the axis that is not outside keeps its 100.
    view->SendMessage(WM_TIMER, CTarvView::kTimerAutoScroll, 0);
    EXPECT_EQ(view->map.scrollX, 100 + 30);
    EXPECT_EQ(view->map.scrollY, 100);
    Send(WM_LBUTTONUP, 0, CPoint(client.right + 30, client.bottom / 2));
    // The release has to end the scrolling, or the timer would go on moving the view with no
    // button held.
    EXPECT_FALSE(view->autoScrollOn);
}

TEST_F(Input, KeysReachTheEngineAndActivationLetsModifiersGo)
{
    view->SendMessage(WM_KEYDOWN, VK_SHIFT, 1);
    EXPECT_TRUE(main->engine.modifiers & QV::Pinsel::ShiftHeld);
    view->SendMessage(WM_KEYUP, VK_SHIFT, 1);
    EXPECT_FALSE(main->engine.modifiers & QV::Pinsel::ShiftHeld);
    view->SendMessage(WM_KEYDOWN, VK_CONTROL, 1);
    ASSERT_TRUE(main->engine.modifiers & QV::Pinsel::CtrlHeld);
    // No key-up was sent for Ctrl, as happens when the key is let go in another window. Activation
    // alone has to clear the flag, or the engine would go on taking the key as held.
    view->OnActivateView(true, view, view);
    EXPECT_FALSE(main->engine.modifiers & QV::Pinsel::CtrlHeld);
}

TEST(ViewCursor, ResourcesByKindAndTool)
{
    struct Case {
        int kind, tool, resource;
    };
    // Each entry is kind, tool and expected resource. Under kind 0 the result is the tool's own
    // number, except for 1130 and 1150, which give 0; the other kinds listed give one fixed result
    // of their own.
    const Case cases[] = {
        {0, 1113, 1113}, {0, 1099, 1099}, {0, 1109, 1109}, {0, 1129, 1129}, {0, 1130, 0},  {0, 1134, 1134},
        {0, 1139, 1139}, {0, 1149, 1149}, {0, 1150, 0},    {0, 1956, 1956}, {2, 1113, 520}, {3, 1113, 521},
        {4, 1113, -1},   {7, 1113, 1122}, {8, 1113, 1122}, {9, 0, 1954},    {10, 0, 1955},  {1026, 0, 1952},
        {1027, 0, 1953}, {1028, 0, 1951}, {1029, 0, 1950}, {1, 1113, 0},    {5, 1113, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTarvView::CursorResourceFor(c.kind, c.tool), c.resource) << c.kind << "/" << c.tool;
    // Every resource the view asks for is in the program.
    for (const Case& c : cases) {
        // 0 and -1 name no resource, so there is nothing to load for them.
        if (c.resource > 0) {
            EXPECT_NE(::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.resource)), nullptr)
                << c.resource;
        }
    }
}

// The filter worker's side of the handshake, on its own thread.
struct StubWorker {
    HWND view;
    HANDLE progress;
    bool sawProgressAnswer = false;
    // SendMessage returns once the view's thread has handled the message, so this must run on
    // another thread while the view's thread keeps pumping.
    void run(int steps)
    {
        ::SendMessageA(view, kMsgFilterStarted, 0, 1);
        // The total goes in wParam and the step in lParam: three steps send (3,1), (3,2) and
        // (3,3).
        for (int i = 1; i <= steps; ++i) {
            ::SendMessageA(view, kMsgFilterProgress, WPARAM(steps), LPARAM(i));
            // Overwritten at each step, so it tells of the last one. The event is reset after the
            // wait, so the next step needs a new answer and cannot pass on an old one. The wait
            // gives up after 5 seconds.
            sawProgressAnswer = ::WaitForSingleObject(progress, 5000) == WAIT_OBJECT_0;
            ::ResetEvent(progress);
        }
        ::SendMessageA(view, kMsgFilterFinished, 0, 0);
    }
};

// Puts the view in the state of a running filter without a real one. StartFilter builds that
// state; RunWorker, or messages the test sends itself, then take the view through the run. The
// finish message is the point where the view keeps the pending undo as a record or uses it to put
// the pixels back.
class FilterRun : public Input {
protected:
    // A filter that blackened a square under its pending undo.
    void StartFilter()
    {
        QV::FBitmap* layer = (*Image().layerGroup())[0];
        auto* undo = new QV::FBitmap::Undo(layer, true);
        // While this is set, writes to the layer go into the pending undo, so it knows the white
        // that was there. It is taken off after the square, or later edits would be recorded into
        // the filter's undo as well.
        layer->undoRecorder = undo;
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x)
                layer->setValuesAt(QV::Point(x, y), QV::ChannelValues(QV::Color16{0, 0, 0, 0xFFFF}), false);
        layer->undoRecorder = nullptr;
        auto* filter = new CFilterBase;
        filter->pinsel.held = undo;
        // Set up front, since the stub worker sends messages but does not touch the filter object.
        filter->finished = 1;
        // From here the view holds the filter, and through it the pending undo. The fixture
        // deletes neither.
        view->runningFilter = filter;
    }
    void RunWorker(StubWorker& worker, int steps)
    {
        bool done = false;
        std::thread t([&] {
            worker.run(steps);
            done = true;
        });
        // The worker's sends are handled on this thread. Joining at once would leave the two
        // threads waiting for each other, so messages are pumped until the worker is through.
        for (int i = 0; i < 1000 && !done; ++i)
            pump(2);
        t.join();
    }
};

TEST_F(FilterRun, AFinishedRunBecomesOneUndoRecord)
{
    StartFilter();
    ASSERT_TRUE(IsDark(15, 15));
    // The worker waits on the main frame's own progress event, the one that has to be set in
    // answer to each progress message.
    StubWorker worker{view->GetSafeHwnd(), main->progressEvent};
    RunWorker(worker, 3);
    EXPECT_TRUE(worker.sawProgressAnswer);
    EXPECT_EQ(view->runningFilter, nullptr);
    EXPECT_FALSE(view->GetDocument()->busy);
    // The record is the undo that StartFilter prepared, so undoing it brings the white square
    // back.
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    EXPECT_TRUE(view->GetDocument()->IsModified());
    EXPECT_TRUE(IsDark(15, 15));
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_TRUE(IsWhite(15, 15));
}

TEST_F(FilterRun, ADiscardedRunLeavesNoRecordAndThePixelsRestored)
{
    StartFilter();
    ::SetEvent(main->discardEvent);
    StubWorker worker{view->GetSafeHwnd(), main->progressEvent};
    RunWorker(worker, 2);
    EXPECT_EQ(view->runningFilter, nullptr);
    // The pixels are back without a DoUndo call, and nothing is left for the user to undo or redo.
    EXPECT_TRUE(Image().undo.empty());
    EXPECT_TRUE(IsWhite(15, 15));
    // The zero-time test reset the discard event.
    EXPECT_NE(::WaitForSingleObject(main->discardEvent, 0), WAIT_OBJECT_0);
}

TEST_F(FilterRun, EscapeCancelsARunningFilter)
{
    ::ResetEvent(main->cancelEvent);
    // Without a running filter ESC must leave the event alone, or the next run would find itself
    // cancelled already.
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_NE(::WaitForSingleObject(main->cancelEvent, 0), WAIT_OBJECT_0) << "no filter runs";
    StartFilter();
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(::WaitForSingleObject(main->cancelEvent, 0), WAIT_OBJECT_0);
    // ESC in the view throws the render away.
    EXPECT_EQ(::WaitForSingleObject(main->discardEvent, 0), WAIT_OBJECT_0);
    ::ResetEvent(main->cancelEvent);
    // Plays the worker's last message after ESC: the square is white again and the run leaves no
    // record.
    view->SendMessage(kMsgFilterFinished, 0, 0);
    EXPECT_TRUE(IsWhite(15, 15));
    EXPECT_TRUE(Image().undo.empty());
}

TEST_F(FilterRun, TheDocumentIsBusyBetweenStartAndFinishAndInputWaits)
{
    StartFilter();
    view->SendMessage(kMsgFilterStarted, 0, 1);
    EXPECT_TRUE(view->GetDocument()->busy);
    // Sent between start and finish, so it is dropped and not kept for later: the line is still
    // white, and the one record at the end is the filter's own.
    Stroke(QV::Point(100, 100), QV::Point(120, 100));
    EXPECT_TRUE(IsWhite(110, 100));
    view->SendMessage(kMsgFilterFinished, 0, 0);
    EXPECT_FALSE(view->GetDocument()->busy);
    EXPECT_EQ(Image().undo.undoableCount(), 1);
}

// Selection and shape tools through the view: clicks, a double click that
// ends, the right button's take-back and a freehand lasso.
class ShapeInput : public Input {
protected:
    // A move without a button comes first, as with a real mouse, so the tool has seen the pointer
    // arrive before the press.
    void Click(int x, int y)
    {
        Send(WM_MOUSEMOVE, 0, ClientOf(x, y));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientOf(x, y));
        Send(WM_LBUTTONUP, 0, ClientOf(x, y));
    }
    // Windows reports a double click as press, release, double-click message, release. The second
    // press does not arrive as WM_LBUTTONDOWN, so a full click has to go before it.
    void DoubleClick(int x, int y)
    {
        Click(x, y);
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON, ClientOf(x, y));
        Send(WM_LBUTTONUP, 0, ClientOf(x, y));
    }
    void RightClick(int x, int y)
    {
        Send(WM_RBUTTONDOWN, MK_RBUTTON, ClientOf(x, y));
        Send(WM_RBUTTONUP, 0, ClientOf(x, y));
    }
    // From 0 for unselected to 0xFFFF for fully selected. A missing selection reads as 0, so a
    // test needs a point expected to be selected beside those expected at 0.
    uint16_t Selected(int x, int y)
    {
        QV::FBitmap* sel = Image().root->channel(0);
        return sel ? sel->valueAt(QV::Point(x, y)) : 0;
    }
    // True while the current tool has a gesture under way, between clicks as well. A tool without
    // a command or a gesture counts as not busy.
    bool Busy()
    {
        QV::Pinsel::Cmd* cmd = main->cmdPanel.CurrentCommand();
        return cmd && cmd->gesture() && cmd->gesture()->isBusy();
    }
};

TEST_F(ShapeInput, PolygonAndLassoSelectionsEndedByADoubleClick)
{
    struct Case {
        int tool;
        int input;   // 0 clicks, 1 freehand
        bool takeBack;
    } cases[] = {
        {CTarvCmdPanel::ToolSelectPolygon, 0, false},
        {CTarvCmdPanel::ToolSelectPolygon, 0, true},
        {CTarvCmdPanel::ToolSelectPolygon, 1, false},
        {CTarvCmdPanel::ToolLasso, 0, false},
        {CTarvCmdPanel::ToolLasso, 1, false},
    };
    for (const Case& c : cases) {
        // Packs the row into one number for the failure trace: the tool, then the input digit,
        // plus 100000 for the take-back row.
        SCOPED_TRACE(c.tool * 10 + c.input + (c.takeBack ? 100000 : 0));
        // All rows share one document, so the selection of the row before is emptied first.
        if (QV::FBitmap* sel = Image().root->channel(0))
            sel->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0), false);
        main->cmdPanel.options.polygonInput = c.input;
        main->cmdPanel.options.lassoInput = c.input;
        main->cmdPanel.ApplyOptions();
        // Going by way of the brush makes this a real change of tool, even where the row before
        // used the same one.
        main->cmdPanel.SelectTool(CTarvCmdPanel::ToolBrush, true);
        main->cmdPanel.SelectTool(c.tool, true);
        ASSERT_EQ(main->cmdPanel.CurrentTool(), c.tool);
        // The records add up over the rows, so the growth is checked and not the total.
        const size_t before = Image().undo.undoableCount();
        if (c.input == 1) {
            // One press, a drag around the square, a release.
            Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientOf(100, 100));
            for (int i = 1; i <= 40; ++i) {
                // k is the distance travelled around the square, 100 to a side: 50 gives
                // (150,100), 150 gives (200,150), 250 gives (150,200), 350 gives (100,150), and
                // 400 is back at (100,100).
                const int k = i * 10;
                const QV::Point p = k <= 100 ? QV::Point(100 + k, 100)
                                  : k <= 200 ? QV::Point(200, k)
                                  : k <= 300 ? QV::Point(400 - k, 200)
                                             : QV::Point(100, 500 - k);
                Send(WM_MOUSEMOVE, MK_LBUTTON, ClientOf(p.x, p.y));
            }
            Send(WM_LBUTTONUP, 0, ClientOf(100, 100));
        } else {
            Click(100, 100);
            Click(200, 100);
            if (c.takeBack) {
                Click(300, 300);   // far off, then taken back
                ASSERT_TRUE(Busy());
                // Takes back the last point and not the whole shape: the gesture must still be
                // busy after it.
                RightClick(300, 300);
                ASSERT_TRUE(Busy());
            }
            Click(200, 200);
            // Adds the fourth corner and ends the polygon there.
            DoubleClick(100, 200);
        }
        EXPECT_FALSE(Busy());
        // One record for the whole selection, however many clicks or moves went into it.
        EXPECT_EQ(Image().undo.undoableCount(), before + 1);
        EXPECT_GT(Selected(150, 150), 0x8000);
        EXPECT_EQ(Selected(50, 50), 0);
        EXPECT_EQ(Selected(250, 250), 0) << "the taken-back point is not in the polygon";
        EXPECT_TRUE(IsWhite(150, 150)) << "a selection paints no pixels";
    }
    // The options belong to the panel and not to the document, so they would outlast this one if
    // they were not put back.
    main->cmdPanel.options.polygonInput = 0;
    main->cmdPanel.options.lassoInput = ToolOptions().lassoInput;
    main->cmdPanel.ApplyOptions();
}

TEST_F(ShapeInput, AnArcChainEndedByADoubleClickIsOneStroke)
{
    main->cmdPanel.options.arcConnected = 1;
    main->cmdPanel.ApplyOptions();
    main->cmdPanel.SelectTool(CTarvCmdPanel::ToolArc, true);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolArc);
    Click(100, 200);
    // Each arc is a press at its end point and a drag to its middle point. For x = 200 the arc
    // runs from (100,200) to (200,200) by way of (150,150); the next starts where it ended and
    // goes by way of (250,150) to (300,200).
    for (int x : {200, 300}) {
        Send(WM_MOUSEMOVE, 0, ClientOf(x, 200));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientOf(x, 200));
        Send(WM_MOUSEMOVE, MK_LBUTTON, ClientOf(x - 50, 150));
        Send(WM_LBUTTONUP, 0, ClientOf(x - 50, 150));
    }
    EXPECT_TRUE(Busy());
    EXPECT_TRUE(Image().undo.empty()) << "nothing is painted before the chain ends";
    // On the last end point, so the double click ends the chain without adding another arc.
    DoubleClick(300, 200);
    EXPECT_FALSE(Busy());
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    // Both arcs run through their middle points; the chords stay white.
    EXPECT_TRUE(IsDark(150, 150));
    EXPECT_TRUE(IsDark(250, 150));
    EXPECT_TRUE(IsWhite(150, 200));
    EXPECT_TRUE(IsWhite(250, 200));
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_TRUE(IsWhite(150, 150));
}

TEST_F(ShapeInput, AHoseStrokePaintsItsPicturesAfterTheFirstPressPreparesThem)
{
    CTarvCmdPanel& panel = main->cmdPanel;
    ASSERT_NE(panel.charPen, nullptr);
    // A black picture as the source, owned by the panel.
    QV::FBitmapRoot* pictures = QV::newDocumentTree(24, 24, true, 8);
    // The new tree is a root holding a group, and the group holds one layer. That layer gives way
    // to the black picture.
    QV::FBitmap* group = (*pictures)[0];
    QV::FBitmap* plain = (*group)[0];
    // Taken out of the group before it is deleted, so the group does not keep a pointer to a dead
    // child.
    group->removeChildAt(0, false);
    delete plain;
    QV::FBitmap* picture = QV::FBitmapRGB::create(24, 24, true, false, 8);
    picture->fill(QV::ChannelValues(QV::Color16{0, 0, 0, 0xFFFF}), false);
    // Black colour alone is not enough: the mask is filled too, so that the whole picture paints.
    picture->mask->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
    group->addChild(picture, false);
    // The panel gives up its old tree here and takes the new one. The pen gets its new source two
    // lines down and must not be used before that, as its former one may be the tree just deleted.
    delete panel.hoseImage;
    panel.hoseImage = pictures;
    panel.charPen->setSource(pictures);
    panel.SelectTool(CTarvCmdPanel::ToolImageHose, true);
    ASSERT_EQ(panel.CurrentTool(), CTarvCmdPanel::ToolImageHose);
    // The cursor tells the states apart: 1957 until the picture copies exist, 1139 once they do.
    // The first stroke makes them and paints nothing.
    EXPECT_EQ(CTarvView::HoseCursor(panel.charPen), 1957);
    Stroke(QV::Point(100, 100), QV::Point(300, 100));
    EXPECT_TRUE(Image().undo.empty()) << "the first press only prepares";
    EXPECT_EQ(CTarvView::HoseCursor(panel.charPen), 1139);
    Stroke(QV::Point(100, 100), QV::Point(300, 100));
    EXPECT_FALSE(panel.charPen->isBusy());
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    // The copies land around the stroke at their drawn sizes and offsets.
    int touched = 0, minX = 640, maxX = 0;
    // Samples every second pixel both ways. The limits start at the wrong ends, 640 and 0, so a
    // blank page fails the checks on minX and maxX as well as the count.
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; x += 2)
            if (!IsWhite(x, y)) {
                ++touched;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(touched, 20);
    EXPECT_LT(minX, 150);
    EXPECT_GT(maxX, 250);
    EXPECT_TRUE(IsWhite(200, 300));
    EXPECT_EQ(view->DoUndo(), 1);
    int left = 0;
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; x += 2)
            left += IsWhite(x, y) ? 0 : 1;
    // Not one sampled pixel may differ from white, so copies far from the stroke have to be taken
    // back too.
    EXPECT_EQ(left, 0);
}


} // namespace input_test

namespace input_test {

TEST_F(Input, PaneZeroStretchesWhileAMenuIsOpen)
{
    // Returns the width and gives the style through its argument; both change while a menu is open
    // and both have to come back.
    auto pane0 = [&](UINT& style) {
        UINT id;
        int width;
        main->statusBar.GetPaneInfo(0, id, style, width);
        return width;
    };
    UINT style0;
    const int width0 = pane0(style0);
    main->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_VIEW_ZOOMIN, MF_STRING), 0);
    EXPECT_TRUE(main->MenuSelected());
    HMENU menu = ::GetSubMenu(::GetMenu(main->GetSafeHwnd()), 0);
    main->SendMessage(WM_INITMENUPOPUP, WPARAM(menu), 0);
    UINT style;
    EXPECT_EQ(pane0(style), 16384);
    EXPECT_EQ(main->SavedPane0Width(), width0);
    // A second popup keeps the first saved width.
    main->SendMessage(WM_INITMENUPOPUP, WPARAM(menu), 1);
    // Saving again would store the stretched 16384 and lose the real width.
    EXPECT_EQ(main->SavedPane0Width(), width0);
    // Flags of 0xFFFF with no menu handle are how Windows says that the menu has closed.
    main->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(pane0(style), width0);
    EXPECT_EQ(style, style0);
    // -1 means that no width is saved, so the next popup may save one.
    EXPECT_EQ(main->SavedPane0Width(), -1);
    EXPECT_FALSE(main->MenuSelected());
}

TEST_F(Input, StatusPanesFollowThePointerThroughTheEngine)
{
    Send(WM_MOUSEMOVE, 0, ClientOf(123, 45));
    // The engine's first values: the pixel's colour, then the point.
    bool sawPoint = false;
    // Searched over four panes, so the test does not depend on which one holds the point. The
    // numbers are padded to four places: 123 gets one space before it and 45 gets two.
    for (int pane = 1; pane <= 4; ++pane)
        sawPoint = sawPoint || main->PaneText(pane).find("X: 123,Y:  45") != std::string::npos;
    EXPECT_TRUE(sawPoint) << main->PaneText(1) << " | " << main->PaneText(2) << " | " << main->PaneText(3);
    // The white paper shown as 8-bit values.
    EXPECT_NE(main->PaneText(1).find("R:255,G:255,B:255"), std::string::npos) << main->PaneText(1);
}

} // namespace input_test

namespace input_test {

// What the program looked like while a memory warning box was open.
struct DuringBox {
    int boxes = 0;
    // Starts true and is ANDed at each box, so one box without the flag makes it false for good.
    // The next field works the other way round: it starts false and is ORed.
    bool activeEveryTime = true;
    bool repaintedWhileOpen = false;
    CTarvView* view = nullptr;
};
// Global because the message box hook is a plain function and has no argument to carry the test's
// state.
DuringBox g_during;

// Stands for exhausted memory: the pair below refuses new blocks and changes of size alike by
// returning null.
void* refuseAll(size_t) { return nullptr; }
void* refuseAllAgain(void*, size_t) { return nullptr; }

// Takes the place of the message box and answers OK at once, so nothing waits for a user. While it
// runs the program is in the state of an open warning, and that is when it probes painting and
// input.
int answerMemoryBox(const char*, UINT)
{
    ++g_during.boxes;
    g_during.activeEveryTime = g_during.activeEveryTime && memoryWarningActive;
    if (g_during.view) {
        // Marks everything for redrawing first, so a step that reports nothing done was held back
        // and not merely idle.
        g_during.view->layerCache->markAll(true);
        g_during.repaintedWhileOpen = g_during.repaintedWhileOpen || g_during.view->RedrawStep(50, false);
        // A stroke arriving meanwhile is dropped.
        g_during.view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        g_during.view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    return IDOK;
}

TEST_F(Input, MemoryWarningsGiveBackAWorkBufferAndStopPaintingWhileOpen)
{
    // Clears what an earlier run may have counted.
    g_during = DuringBox{};
    g_during.view = view;
    auto* saved = fw::detail::g_messageBoxHook;
    fw::detail::g_messageBoxHook = answerMemoryBox;
    const int held = heldWorkBuffers();
    // One buffer is about to be given up, so there must be one to give.
    ASSERT_GT(held, 0);
    programHost().memoryWarning(1, 1, 3);
    EXPECT_EQ(heldWorkBuffers(), held - 1);
    EXPECT_EQ(g_during.boxes, 1);
    // Out of memory for real: the work buffers go first, then each reserve
    // block given up is one warning, then the last one.
    const QV::RawAllocator old = QV::setRawAllocator({refuseAll, refuseAllAgain});
    bool thrown = false;
    try {
        QV::memAlloc(64);
    } catch (const QV::OutOfMemory&) {
        thrown = true;
    }
    // The allocator goes back before the reserve is built again, which needs memory that can be
    // had. The checks wait until everything is restored.
    QV::setRawAllocator(old);
    fw::detail::g_messageBoxHook = saved;
    QV::allocReserve();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(heldWorkBuffers(), 0);
    // One box from the direct warning, three for the reserve blocks given up and one for the last:
    // 5.
    EXPECT_EQ(g_during.boxes, 1 + 3 + 1);
    EXPECT_TRUE(g_during.activeEveryTime);
    EXPECT_FALSE(g_during.repaintedWhileOpen);
    EXPECT_FALSE(memoryWarningActive);
    // The press sent at (5,5) during the boxes left no stroke behind.
    EXPECT_TRUE(Image().undo.empty());
    // Painting goes on once the boxes are closed.
    view->layerCache->markAll(true);
    EXPECT_TRUE(view->RedrawStep(1000, true));
}

} // namespace input_test

namespace input_test {

// The layer's mask view: selecting channel 4 of an unlisted layer shows its
// mask-view node with a renderer of its own, at the view's zoom; channel 0
// brings the layer group back. Repeating a mode builds nothing new.
TEST_F(Input, MaskViewShowsTheLayersMaskNodeAndSwitchesBack)
{
    DocImage& image = Image();
    QV::FBitmap* layer = (*image.layerGroup())[0];
    layer->setMask(QV::FBitmap::createNBit(640, 480, 1, 8, nullptr), false);
    // The secondary node is what the mask view shows, so one is made if the layer has none.
    if (!layer->secondary)
        layer->setSecondary(QV::FBitmap::createNBit(640, 480, 1, 8, nullptr), false);
    layer->listed = 0;
    // The mask was set on the layer directly, so the title is brought up to date by hand.
    view->UpdateTitle();
    // A layer with a mask is no background.
    const std::string title = view->GetDocument()->GetTitle().c_str();
    EXPECT_EQ(title, "名称未設定1 (新規ﾚｲﾔ,1:1)");
    // ViewCache() is the renderer now on show: the layer group's here, the mask's while the mask
    // view is on.
    ASSERT_EQ(view->ViewCache(), view->layerCache.get());

    image.SelectTarget(0, 4);
    ASSERT_EQ(image.maskView, 1);
    EXPECT_EQ(view->maskNode, layer->secondary);
    ASSERT_NE(view->maskCache, nullptr);
    EXPECT_EQ(view->ViewCache(), view->maskCache.get());
    EXPECT_EQ(view->ViewCache()->node(), layer->secondary);
    EXPECT_EQ(view->maskCache->zoomFactor(), 1.0);
    EXPECT_EQ(std::string(view->GetDocument()->GetTitle().c_str()), title);
    view->RedrawStep(1000, true);
    // Kept to compare addresses: selecting the same target again must leave the same renderer in
    // place.
    QV::FBitmap::CacheView* shown = view->maskCache.get();
    image.SelectTarget(0, 4);
    EXPECT_EQ(view->maskCache.get(), shown);

    view->SetZoom(2.0);
    // The hidden renderer has to follow the zoom as well, or switching back would show the layers
    // at the old one.
    EXPECT_EQ(view->maskCache->zoomFactor(), 2.0);
    EXPECT_EQ(view->layerCache->zoomFactor(), 2.0);
    EXPECT_EQ(std::string(view->GetDocument()->GetTitle().c_str()), "名称未設定1 (新規ﾚｲﾔ,2:1)");

    image.SelectTarget(0, 0);
    EXPECT_EQ(image.maskView, 0);
    EXPECT_EQ(view->maskNode, nullptr);
    // The mask's renderer goes away with its mode. The redraw at the end then runs with the layer
    // renderer alone.
    EXPECT_EQ(view->maskCache, nullptr);
    EXPECT_EQ(view->ViewCache(), view->layerCache.get());
    view->RedrawStep(1000, true);
}

TEST_F(Input, ColourUnderAScreenPoint)
{
    QV::FBitmap* layer = (*Image().layerGroup())[0];
    // Three different channel values, so a swapped order would show.
    layer->setValuesAt(QV::Point(40, 30), QV::ChannelValues(QV::Color16{0x1234, 0x5678, 0x9ABC, 0xFFFF}), true);
    auto screenOf = [&](int x, int y) {
        POINT p{ClientOf(x, y).x, ClientOf(x, y).y};
        ::ClientToScreen(view->GetSafeHwnd(), &p);
        return p;
    };
    uint32_t c = 1;
    POINT p = screenOf(40, 30);
    view->ColorAtScreenPoint(c, p.x, p.y);
    // Each channel gives its high byte, with red lowest as in a COLORREF: 0x1234, 0x5678 and
    // 0x9ABC become 0x12, 0x56 and 0x9A, packed as 0x9A5612.
    EXPECT_EQ(c, 0x9A5612u);
    p = screenOf(41, 30);
    view->ColorAtScreenPoint(c, p.x, p.y);
    // One pixel to the right is still paper, so the point is not off by one.
    EXPECT_EQ(c, 0xFFFFFFu);
    CRect client;
    view->GetClientRect(&client);
    // Five pixels right of the client area. c still holds white from the call before, so the 0 has
    // to be written by this one.
    p = {client.right + 5, 10};
    ::ClientToScreen(view->GetSafeHwnd(), &p);
    view->ColorAtScreenPoint(c, p.x, p.y);
    EXPECT_EQ(c, 0u);
}

} // namespace input_test

#ifdef TV_WINTAB_DLL
namespace input_test {

// The stand-in tablet library's script; only the fields before the queue
// are used here, in the stand-in's layout.
struct TabletScript {
    // The order and types must match the library's own struct, as the address it returns is cast
    // to this type unchecked.
    UINT serviceAnswer;
    bool openFails;
    QV::wintab::Axis pressure, x, y;
    QV::wintab::ContextA defaults;
    // TabletInput::Packet appends here, so both sides also have to agree on the layout of
    // std::deque.
    std::deque<QV::wintab::Packet> queue;
};

// Loads the stand-in by its path before the program starts, so that the
// views' tablet finds it loaded; Wine is told to prefer it for that load.
HMODULE loadStandInTablet()
{
    HKEY key;
    // The key stays open until the value is deleted after the load, so the override is in force
    // for that load and does not stay in the registry.
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", 0, nullptr, 0, KEY_SET_VALUE,
                          nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    ::RegSetValueExA(key, "wintab32", 0, REG_SZ, reinterpret_cast<const BYTE*>("native"), 7);
    std::string path = TV_WINTAB_DLL;
    // LoadLibrary wants backslashes in a path, while the build may hand it over with forward
    // slashes.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    HMODULE library = ::LoadLibraryA(path.c_str());
    ::RegDeleteValueA(key, "wintab32");
    ::RegCloseKey(key);
    // Null if the load failed; SetUp then skips the test.
    return library;
}

class TabletInput : public Input {
protected:
    void SetUp() override
    {
        library = loadStandInTablet();
        auto get = library ? reinterpret_cast<void* (*)()>(
                                 reinterpret_cast<void*>(::GetProcAddress(library, "TvTabletScript")))
                           : nullptr;
        // Leaves before Input::SetUp, with script still null; TearDown relies on that.
        if (!get)
            GTEST_SKIP() << "the stand-in tablet library did not load";
        script = static_cast<TabletScript*>(get());
        script->serviceAnswer = 1;
        script->openFails = false;
        // Raw pressure runs from 0 to 1023. The scaling checked in the pressure test follows from
        // this range.
        script->pressure = {0, 1023, 0, 0};
        script->queue.clear();
        // A pressure an earlier test's last packet left lasts until the
        // tablet has been silent a while.
        QV::TabletPressure::sharedPressure = QV::TabletPressure::kFull;
        Input::SetUp();
    }
    void TearDown() override
    {
        // Null means that SetUp skipped before the program was started, so there is nothing of
        // Input's to tear down.
        if (script)
            Input::TearDown();
        if (library)
            ::FreeLibrary(library);
    }
    // Fields not set here are zero. A packet waits in the queue, so it is pushed before the press
    // it belongs to.
    void Packet(uint32_t cursor, uint32_t pressure)
    {
        QV::wintab::Packet p{};
        p.cursor = cursor;
        p.normalPressure = pressure;
        script->queue.push_back(p);
    }
    HMODULE library = nullptr;
    TabletScript* script = nullptr;
};

TEST_F(TabletInput, TheEraserEndErasesForOneStrokeOnly)
{
    ASSERT_TRUE(view->tablet.isOpen());
    Stroke(QV::Point(50, 60), QV::Point(150, 60));
    ASSERT_TRUE(IsDark(100, 60));
    Packet(QV::TabletPressure::kCursorEraser, 1023);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientOf(100, 60));
    // The packet's cursor alone makes the switch, at the press; the release gives the brush back.
    EXPECT_TRUE(view->eraserSwitched);
    EXPECT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolEraser);
    Send(WM_LBUTTONUP, 0, ClientOf(100, 60));
    EXPECT_FALSE(view->eraserSwitched);
    EXPECT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolBrush);
    EXPECT_TRUE(IsWhite(100, 60));
    EXPECT_TRUE(IsDark(60, 60));
    // The pen's tip paints again.
    Packet(1, 1023);
    Stroke(QV::Point(100, 60), QV::Point(100, 60));
    EXPECT_TRUE(IsDark(100, 60));
    // The line, the erasing and the dot painted by the tip: three strokes, three records.
    EXPECT_EQ(Image().undo.undoableCount(), 3);
}

TEST_F(TabletInput, PenPressureReachesTheGesture)
{
    struct Case {
        uint32_t raw;
        uint16_t scaled;
    };
    // Raw pressure is scaled so that 1023 becomes 0xFFFF: 100 x 65535 / 1023 = 6406, with the rest
    // dropped. The ends, 0 and 1023, have to come out exact.
    for (const Case& c : {Case{100, uint16_t(100 * 65535 / 1023)}, Case{1023, 0xFFFF}, Case{0, 0}}) {
        Packet(1, c.raw);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientOf(100, 100));
        // Read before the release, while the value belongs to this press.
        EXPECT_EQ(main->cmdPanel.penGesture.lastPressure, c.scaled) << c.raw;
        Send(WM_LBUTTONUP, 0, ClientOf(100, 100));
    }
}


TEST_F(Input, ToolIdsPostedToTheMainFrameSelectTheirTools)
{
    EXPECT_TRUE(main->cmdPanel.IsWindowVisible());
    struct Case {
        int id;
        bool selects;
        // Whether the tool has an engine command. Panning has none, so there both the engine's
        // tool and the panel's current command are null.
        bool command;
    } cases[] = {
        {CTarvCmdPanel::ToolEraser, true, true},   {CTarvCmdPanel::ToolSelectRect, true, true},
        {CTarvCmdPanel::ToolPan, true, false},     {CTarvCmdPanel::ToolLoupe, true, true},
        {CTarvCmdPanel::ToolLasso, true, true},    {CTarvCmdPanel::ToolCutter, true, true},
        {CTarvCmdPanel::ToolPathDirect, true, true}, {CTarvCmdPanel::ToolPathPen, true, true},
        {CTarvCmdPanel::ToolPathRect, true, true}, {CTarvCmdPanel::ToolPathConvert, true, true},
        {CTarvCmdPanel::ToolStamp, true, true},    {1100, false, false},
        {1130, false, false},                      {1150, false, false},
        {CTarvCmdPanel::ToolBrush, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starts from a tool that is not in the table and a cleared mark, so both a change and the
        // lack of one can be seen.
        main->cmdPanel.SelectTool(CTarvCmdPanel::ToolFillRect, false);
        main->cmdPanel.penBoxToolShown = 0;
        ::PostMessageA(main->GetSafeHwnd(), WM_COMMAND, WPARAM(c.id), 0);
        // The command is posted, not sent, so it is handled only once messages are pumped.
        pump(20);
        if (!c.selects) {
            EXPECT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolFillRect);
            EXPECT_EQ(main->cmdPanel.penBoxToolShown, 0);
            continue;
        }
        EXPECT_EQ(main->cmdPanel.CurrentTool(), c.id);
        EXPECT_EQ(main->cmdPanel.penBoxToolShown, c.id);
        EXPECT_EQ(main->engine.tool, main->cmdPanel.CurrentCommand());
        EXPECT_EQ(main->cmdPanel.CurrentCommand() != nullptr, c.command);
    }
}

TEST_F(Input, ThePathModeReachesEveryViewAndNewRenderers)
{
    CTarvView* second = OpenView();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, view);
    // The field stays at 0 while the change is announced with 1, so the highlight in both views
    // has to come from the announcement.
    main->cmdPanel.pathMode = 0;
    main->cmdPanel.pathModeChanged(1);
    EXPECT_TRUE(view->ViewCache()->pathHighlight());
    EXPECT_TRUE(second->ViewCache()->pathHighlight());
    // A renderer built after the change copies the panel's mode.
    main->cmdPanel.pathMode = 1;
    // The field is now 1 and no change is announced, so the rebuilt renderer has to take the mode
    // from the panel.
    view->ResetCaches(false);
    EXPECT_TRUE(view->ViewCache()->pathHighlight());
    main->cmdPanel.pathMode = 0;
    main->cmdPanel.pathModeChanged(0);
    EXPECT_FALSE(view->ViewCache()->pathHighlight());
    EXPECT_FALSE(second->ViewCache()->pathHighlight());
}


TEST_F(Input, ThePanelStateIsTakenOnlyAtItsTwoLengths)
{
    CTarvCmdPanel& panel = main->cmdPanel;
    // 16 serves as a marker: resetting the tools gives 4, so the divisor tells whether a blob was
    // taken.
    panel.SetMosaicSettings(MosaicSettings{16, 0xFFFF});
    uint8_t saved[ToolPanelState::kSize];
    panel.SaveToolState(saved);
    panel.ResetAllToolSettings();
    // Empty, then one byte either side of each accepted length. A longer blob is filled up with
    // 0x5A and a shorter one is cut.
    for (size_t length : {size_t(0), size_t(443), size_t(445), size_t(499), size_t(501)}) {
        std::vector<uint8_t> blob(saved, saved + sizeof saved);
        blob.resize(length, 0x5A);
        app->SetStateBlob(CTarvApp::kPanelStateId, blob.data(), blob.size());
        app->RestorePanelState(*main);
        EXPECT_EQ(panel.options.mosaicDivisor, 4) << length;
        EXPECT_TRUE(panel.IsWindowVisible()) << length;
    }
    // The first 444 bytes of the same state are accepted on their own and already hold the
    // divisor.
    app->SetStateBlob(CTarvApp::kPanelStateId, saved, 444);
    app->RestorePanelState(*main);
    EXPECT_EQ(panel.options.mosaicDivisor, 16);
    // Back to 4, so the full-length restore cannot pass on what the short one left.
    panel.ResetAllToolSettings();
    app->SetStateBlob(CTarvApp::kPanelStateId, saved, sizeof saved);
    app->RestorePanelState(*main);
    EXPECT_EQ(panel.options.mosaicDivisor, 16);
    EXPECT_EQ(panel.CurrentTool(), CTarvCmdPanel::ToolBrush);
}

// Without a panel state the default tool layout puts the panel at the right
// edge of the work area below a main window's caption and menu, its boxes
// stacked as the stored customisation says; the expected place comes from
// the same metrics. Where the maximised height exceeds the work area (Wine
// answers 1,062 on a 1,024-high screen) the panel still ends at the work
// area's bottom and keeps its top, not lifted over the caption.
TEST_F(Input, WithoutAPanelStateThePanelTakesTheRightEdgeAndTheStoredRows)
{
    CTarvCmdPanel& panel = main->cmdPanel;
    // Starts from the record's defaults and replaces the fourth row entry and the row count, then
    // stores it encoded, as a saved customisation would be.
    auto storeRows = [this](int rowCount, int fourth) {
        toolbox::ToolBoxLayoutRecord r;
        r.row[3] = fourth;
        r.rowCount = rowCount;
        uint8_t bytes[toolbox::ToolBoxLayoutRecord::kSize];
        r.encode(bytes);
        app->SetStateBlob(CTarvApp::kToolBoxLayoutId, bytes, sizeof bytes);
    };
    // Three bytes are no valid state, so the restore falls back to the default layout. The same
    // bytes later stand for a damaged customisation.
    const uint8_t damaged[3] = {1, 2, 3};
    app->SetStateBlob(CTarvApp::kPanelStateId, damaged, sizeof damaged);
    storeRows(1, 3);   // colour, tool, brush, pen
    // Puts the panel somewhere else first, so the expected place cannot be left over from the
    // start.
    panel.SetWindowPos(nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    app->RestorePanelState(*main);

    RECT window{0, 100, 100, 200};
    ::AdjustWindowRectEx(&window, WS_OVERLAPPEDWINDOW, TRUE, 0);
    // The client area starts at 100 and the call moves the window's top up by caption, border and
    // menu, so the difference is their height: a window top of 50 gives 50.
    const int frame = ::GetSystemMetrics(SM_CXFRAME), top = 100 - window.top;
    RECT work;
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // The smaller of two heights. With a maximised height of 1062, a work area ending at 1024, a
    // frame of 4 and a top of 50, the first is 1062 - 8 - 50 = 1004 and the second 1024 - 50 =
    // 974, so 974 holds and the panel ends at the work area's bottom.
    const int height = std::min(::GetSystemMetrics(SM_CYMAXIMIZED) - 2 * frame - top, int(work.bottom) - top);
    CRect at;
    panel.GetWindowRect(&at);
    EXPECT_EQ(at.left, ::GetSystemMetrics(SM_CXMAXIMIZED) - 2 * frame - 272);
    EXPECT_EQ(at.top, top);
    EXPECT_EQ(at.Width(), 272);
    EXPECT_EQ(at.Height(), height);
    EXPECT_LE(at.bottom, work.bottom);
    EXPECT_TRUE(panel.IsWindowVisible());
    EXPECT_TRUE(panel.brushBox.IsWindowVisible());
    // Four tabs while the brush box has a place of its own; the default layout below hides that
    // box and the pen box has five.
    EXPECT_EQ(panel.penBox.Tabs().GetItemCount(), 4);

    // The customisation's defaults: three rows, the brush box gone again.
    app->SetStateBlob(CTarvApp::kToolBoxLayoutId, damaged, sizeof damaged);
    app->ApplyDefaultToolLayout();
    EXPECT_FALSE(panel.brushBox.IsWindowVisible());
    EXPECT_EQ(panel.penBox.Tabs().GetItemCount(), 5);
}

} // namespace input_test
#endif

// Follows the cursor through the hose's states without a started program: no hose, no source, a
// source without copies, copies made, and copies gone stale.
TEST(ViewCursor, TheHoseShowsPreparationUntilItsCopiesExist)
{
    QV::Pinsel::CmdCharPen hose;
    EXPECT_EQ(CTarvView::HoseCursor(nullptr), 1957);
    EXPECT_EQ(CTarvView::HoseCursor(&hose), 1957);   // no source
    std::unique_ptr<QV::FBitmapRoot> pictures(QV::newDocumentTree(12, 8, true, 8));
    hose.setSource(pictures.get());
    EXPECT_EQ(CTarvView::HoseCursor(&hose), 1957);   // copies not made yet
    ASSERT_TRUE(hose.preparePictures(nullptr, false));
    EXPECT_EQ(CTarvView::HoseCursor(&hose), 1139);
    // The copies were made for the former scale range, so changing it calls for preparing again,
    // and the cursor goes back to 1957.
    hose.setMinScale(0.5f);   // another range: stale again
    EXPECT_EQ(CTarvView::HoseCursor(&hose), 1957);
    // The table in the other cursor test loads 1139 but not 1957, so that one is looked for here.
    EXPECT_NE(::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1957)), nullptr);
}
