// The engine's own Aids in the started program, with the factories
// installed as at start-up: the selection rectangle's drag floats and
// moves the selection as one record, the arrow keys nudge it, a click
// deselects; an interactive transform previews on the frame's timer and
// commits on a click; closing a document under a running transform; Caps
// Lock moving the outline alone; a float dropped on the frame's empty area
// or on another document; the feather through the defocus filter the
// program installs.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/GStroke.h"
#include "engine/tools/aids/AidGrad.h"
#include "engine/tools/aids/AidResize.h"
#include "engine/tools/aids/AidSelection.h"
#include "filters/framework/FilterOutFocus3.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace aids_test {

using shell_test::pump;

class Aids : public shell_test::StartedDocument {
protected:
    void Opened() override
    {
        ViewAtFullSize();
        // A pattern, so that moved pixels show.
        QV::FBitmap* l = Layer();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                l->setValuesAt(QV::Point(x, y),
                               QV::ChannelValues(QV::Color16{uint16_t(x * 200), uint16_t(y * 300), 0x4000, 0xFFFF}),
                               false);
    }
    DocImage& Image() { return view->GetDocument()->image; }
    QV::FBitmapRoot* Root() { return Image().root; }
    QV::FBitmap* Layer() { return (*(*Root())[0])[0]; }
    std::vector<uint16_t> Pixels()
    {
        std::vector<uint16_t> out;
        QV::ChannelValues v;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                Layer()->valuesAt(QV::Point(x, y), v);
                for (int c = 0; c < v.count(); ++c)
                    out.push_back(*v.at(c));
            }
        return out;
    }
    void Drag(CPoint from, CPoint to)
    {
        Send(WM_MOUSEMOVE, 0, from);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from);
        for (int i = 1; i <= 4; ++i)
            Send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
        Send(WM_LBUTTONUP, 0, to);
    }
    QV::Rect Selection()
    {
        QV::Rect r;
        QV::FBitmap* c = Root()->channelCount() > 0 ? Root()->channel(0) : nullptr;
        if (c)
            c->getContentRect(r, 0);
        // The outline moves by the channel's offset.
        return c && r.isSet() ? r - QV::Point(-c->offset.x, -c->offset.y) : r;
    }
    // The selection channel's values over the document, row by row.
    std::vector<uint16_t> SelectionValues() { return ValuesOf(Root()->channel(0)); }
    std::vector<uint16_t> ValuesOf(QV::FBitmap* c)
    {
        std::vector<uint16_t> out;
        for (int y = 0; y < Root()->height; ++y)
            for (int x = 0; x < Root()->width; ++x)
                out.push_back(c->valueAt(QV::Point(x, y)));
        return out;
    }
    bool Selected()
    {
        QV::FBitmap* c = Root()->channelCount() > 0 ? Root()->channel(0) : nullptr;
        if (!c)
            return false;
        QV::Rect r;
        c->getContentRect(r, 0);
        return r.isSet();
    }
    // A drag of the rectangle tool from `from` to `to`; the box of the
    // selection it made in `sel`.
    void SelectByDrag(CPoint from, CPoint to, QV::Rect& sel)
    {
        Drag(from, to);
        ASSERT_TRUE(Selected());
        Root()->channel(0)->getContentRect(sel, 0);
    }
    // One float over the document, moved by (dx, dy) from the box `sel`.
    void ExpectFloatMovedBy(const QV::Rect& sel, int dx, int dy)
    {
        ASSERT_EQ(Root()->activeNodes.count(), 1);
        EXPECT_EQ(Root()->activeNodes[0]->offset, QV::Point(sel.left + dx, sel.top + dy));
    }

};

TEST_F(Aids, ADragInTheSelectionMovesItAsOneRecordAndTheKeysNudgeIt)
{
    const std::vector<uint16_t> fixture = Pixels();
    Choose(CTarvCmdPanel::ToolSelectRect);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), int(CTarvCmdPanel::ToolSelectRect));
    QV::Rect sel;
    ASSERT_NO_FATAL_FAILURE(SelectByDrag(ClientOf(100, 100), ClientOf(200, 160), sel));
    const int records = Image().undo.undoableCount();
    Drag(ClientOf(150, 130), ClientOf(180, 150));
    ASSERT_NO_FATAL_FAILURE(ExpectFloatMovedBy(sel, 30, 20));
    QV::FBitmap* f = Root()->activeNodes[0];
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);
    for (int i = 0; i < 3; ++i) {
        view->SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
        view->SendMessage(WM_KEYUP, VK_RIGHT, 1);
    }
    EXPECT_EQ(f->offset, QV::Point(sel.left + 33, sel.top + 20));
    EXPECT_NE(Pixels(), fixture);
    // The ring joins successive moves of the floats into the newest record:
    // the selection and the moves come back in at most five steps.
    int steps = 0;
    while (steps < 6 && view->DoUndo() == 1)
        ++steps;
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 5);
    EXPECT_EQ(Root()->activeNodes.count(), 0);
    EXPECT_FALSE(Selected());
    EXPECT_EQ(Pixels(), fixture);
}

// At 1:2 a small selection around a dot, as a user draws it at that zoom.
TEST_F(Aids, AtHalfSizeADragInASmallSelectionFloatsAndMovesIt)
{
    view->SetZoom(0.5);
    view->ScrollToPosition(0, 0);
    pump(10);
    Choose(CTarvCmdPanel::ToolSelectRect);
    QV::Rect sel;
    ASSERT_NO_FATAL_FAILURE(SelectByDrag(ClientOf(80, 60), ClientOf(120, 100), sel));
    Drag(ClientOf(100, 80), ClientOf(130, 100));
    ExpectFloatMovedBy(sel, 30, 20);
}

TEST_F(Aids, ACtrlReleasedOverAnotherWindowDoesNotStopTheNextDragFromMovingTheSelection)
{
    Choose(CTarvCmdPanel::ToolSelectRect);
    QV::Rect sel;
    ASSERT_NO_FATAL_FAILURE(SelectByDrag(ClientOf(100, 100), ClientOf(200, 160), sel));
    // Ctrl went down over the view; its release went elsewhere.
    view->SendMessage(WM_KEYDOWN, VK_CONTROL, 1);
    Drag(ClientOf(150, 130), ClientOf(180, 150));
    ExpectFloatMovedBy(sel, 30, 20);
}

TEST_F(Aids, AClickInTheSelectionWithoutAMoveDeselects)
{
    Choose(CTarvCmdPanel::ToolSelectRect);
    Drag(ClientOf(100, 100), ClientOf(200, 160));
    ASSERT_TRUE(Selected());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientOf(150, 130));
    Send(WM_LBUTTONUP, 0, ClientOf(150, 130));
    EXPECT_FALSE(Selected());
    EXPECT_EQ(Root()->activeNodes.count(), 0);
}

TEST_F(Aids, ATransformPreviewsOnTheTimerAndCommitsOnAClick)
{
    Choose(CTarvCmdPanel::ToolSelectRect);
    Drag(ClientOf(100, 100), ClientOf(200, 160));
    ASSERT_TRUE(Selected());
    const int records = Image().undo.undoableCount();
    auto* resize = new QV::Pinsel::AidResize(&Image());
    main->engine.startAid(resize);
    ASSERT_EQ(Root()->activeNodes.count(), 1);
    QV::FBitmap* f = Root()->activeNodes[0];
    const int w = f->width;
    QV::TmpPolygon<float> handles;
    resize->handlePoints(handles);
    const QV::TmpPoint<float> corner = handles[2];
    const QV::TmpPoint<float> to(corner.x + 40, corner.y + 20);
    main->engine.mouseDown(&Image(), corner, 0xFFFF, false, 2);
    main->engine.mouseMove(&Image(), to, 0xFFFF, false, 2);
    main->engine.mouseUp(&Image(), to, 0xFFFF, false, 2);
    EXPECT_EQ(f->width, w);
    // The frame's timer drives the preview once a second has passed.
    pump(1600);
    const int previewed = f->width;
    EXPECT_GE(previewed, w + 39);
    main->engine.mouseDown(&Image(), QV::TmpPoint<float>(corner.x - 5, corner.y - 5), 0xFFFF, false, -1);
    main->engine.mouseUp(&Image(), QV::TmpPoint<float>(corner.x - 5, corner.y - 5), 0xFFFF, false, -1);
    EXPECT_EQ(f->width, previewed);
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(Root()->activeNodes.count(), 0);
    EXPECT_TRUE(Selected());
}

TEST_F(Aids, ClosingADocumentUnderATransformLeavesTheEngineWithoutIt)
{
    Choose(CTarvCmdPanel::ToolSelectRect);
    Drag(ClientOf(100, 100), ClientOf(200, 160));
    main->engine.startAid(new QV::Pinsel::AidResize(&Image()));
    ASSERT_NE(main->engine.activeAid(), nullptr);
    CTarvDoc* doc = view->GetDocument();
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    pump(50);
    EXPECT_EQ(main->engine.activeAid(), nullptr);
    EXPECT_EQ(main->engine.root(), nullptr);
}

// Caps Lock's toggle as the keyboard state holds it; put back after.
class CapsLockOn {
public:
    CapsLockOn() { set(true); }
    ~CapsLockOn() { set(false); }

private:
    static void set(bool on)
    {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CAPITAL] = BYTE(on ? (keys[VK_CAPITAL] | 1) : (keys[VK_CAPITAL] & ~1));
        ::SetKeyboardState(keys);
    }
};

TEST_F(Aids, WithCapsLockTheDragAndTheKeysMoveTheOutlineAlone)
{
    const std::vector<uint16_t> fixture = Pixels();
    Choose(CTarvCmdPanel::ToolSelectRect);
    Drag(ClientOf(100, 100), ClientOf(200, 160));
    const QV::Rect sel = Selection();
    ASSERT_TRUE(sel.isSet());
    CapsLockOn caps;
    ASSERT_NE(::GetKeyState(VK_CAPITAL) & 1, 0);
    Drag(ClientOf(150, 130), ClientOf(180, 150));
    EXPECT_EQ(Root()->activeNodes.count(), 0);
    EXPECT_EQ(Selection(), sel - QV::Point(-30, -20));
    for (int i = 0; i < 3; ++i) {
        view->SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
        view->SendMessage(WM_KEYUP, VK_RIGHT, 1);
    }
    EXPECT_EQ(Root()->activeNodes.count(), 0);
    EXPECT_EQ(Selection(), sel - QV::Point(-33, -20));
    EXPECT_EQ(Pixels(), fixture);
}

// The brush with a gradient source and a tone gradient: the stroke shows
// its preview and waits; the label follows the pointer, the first drag
// places the colour, the second the transparency, and the whole is one
// record.
TEST_F(Aids, AGradientStrokeIsFinishedByTwoDragsThroughTheView)
{
    const std::vector<uint16_t> fixture = Pixels();
    Choose(CTarvCmdPanel::ToolBrush);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), int(CTarvCmdPanel::ToolBrush));
    main->cmdPanel.SetGradientRamp(QV::Color16{0, 0, 0, 0xFFFF}, QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
                                   QV::FBitmapGrad::ShapeLinear);
    main->cmdPanel.SetPatternSource(CmdPanelTools::PatternToneGrad);
    const int records = Image().undo.undoableCount();
    QV::Pinsel& engine = main->engine;
    Drag(ClientOf(40, 100), ClientOf(260, 100));
    pump(5);
    ASSERT_NE(dynamic_cast<QV::Pinsel::AidGrad*>(engine.activeAid()), nullptr);
    EXPECT_EQ(Image().undo.undoableCount(), records);
    EXPECT_EQ(Pixels(), fixture);

    // The label: its text and where it is anchored.
    auto label = [&]() -> std::pair<std::string, QV::TmpPoint<float>> {
        QV::Array<QV::OverlayItem*>* row = engine.display ? engine.display->overlayRow(0) : nullptr;
        for (int i = 0; row && i < row->count(); ++i)
            if (auto* s = dynamic_cast<QV::GStrokeString*>((*row)[i]))
                return {s->text(), s->anchor};
        return {"", QV::TmpPoint<float>(-1, -1)};
    };
    const struct {
        QV::Point at;
    } hover[] = {{{60, 70}}, {{90, 80}}};
    for (const auto& h : hover) {
        Send(WM_MOUSEMOVE, 0, ClientOf(h.at.x, h.at.y));
        const auto [text, anchor] = label();
        EXPECT_EQ(text, "ｸﾞﾗﾃﾞｰｼｮﾝ") << h.at.x;
        EXPECT_EQ(anchor.x, float(h.at.x));
        EXPECT_EQ(anchor.y, float(h.at.y));
    }
    Drag(ClientOf(40, 100), ClientOf(260, 100));
    ASSERT_NE(dynamic_cast<QV::Pinsel::AidGrad*>(engine.activeAid()), nullptr);
    EXPECT_EQ(Image().undo.undoableCount(), records);
    Send(WM_MOUSEMOVE, 0, ClientOf(120, 60));
    {
        const auto [text, anchor] = label();
        EXPECT_EQ(text, "Tｸﾞﾗﾃﾞｰｼｮﾝ");
        EXPECT_EQ(anchor.x, 120.0f);
        EXPECT_EQ(anchor.y, 60.0f);
    }
    Drag(ClientOf(150, 20), ClientOf(150, 180));
    // Finished; the engine drops it at its next entry.
    EXPECT_EQ(engine.currentAid(), nullptr);
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);
    const std::vector<uint16_t> painted = Pixels();
    EXPECT_NE(painted, fixture);
    // The fixture's blue is the same everywhere: one end of the colour line
    // paints it darker, the other lighter.
    const size_t n = fixture.size() / (300 * 200);
    const uint16_t blueLeft = painted[(size_t(100) * 300 + 45) * n + 2];
    const uint16_t blueRight = painted[(size_t(100) * 300 + 255) * n + 2];
    const int blue = fixture[(size_t(100) * 300 + 45) * n + 2];
    EXPECT_EQ(fixture[(size_t(100) * 300 + 255) * n + 2], blue);
    EXPECT_LT(std::min(blueLeft, blueRight), blue - 0x1000);
    EXPECT_GT(std::max(blueLeft, blueRight), blue + 0x1000);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(Pixels(), fixture);
}

// Whatever tool was used before, the selection rectangle's drag inside
// its selection floats and moves it: each tool's own gesture, then the drag.
struct EarlierTool {
    const char* name;
    int tool;
    void (*gesture)(Aids& t);
};

class AfterEarlierTool : public Aids, public ::testing::WithParamInterface<EarlierTool> {
public:
    void Click(CPoint at, bool twice = false)
    {
        Send(WM_MOUSEMOVE, 0, at);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(WM_LBUTTONUP, 0, at);
        if (twice) {
            Send(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            Send(WM_LBUTTONUP, 0, at);
        }
        pump(5);
    }
    void Clicks(std::initializer_list<QV::Point> points)
    {
        for (const QV::Point& p : points)
            Click(ClientOf(p.x, p.y));
    }
    void Stroke(int x0, int y0, int x1, int y1)
    {
        Drag(ClientOf(x0, y0), ClientOf(x1, y1));
        pump(5);
    }
    // Corners (20, 20), (right, 20), (right, 60) clicked, and a double
    // click at (20, 60) closing the outline.
    void ClosedOutline(int right)
    {
        Clicks({{20, 20}, {right, 20}, {right, 60}});
        Click(ClientOf(20, 60), true);
    }
    // A path rectangle drawn, then `tool` chosen to work on it.
    void OnPathRect(int tool)
    {
        Choose(CTarvCmdPanel::ToolPathRect);
        Stroke(220, 120, 280, 180);
        Choose(tool);
    }
    void CtrlClick(int x, int y)
    {
        const CPoint at = ClientOf(x, y);
        view->SendMessage(WM_KEYDOWN, VK_CONTROL, 1);
        Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at);
        Send(WM_LBUTTONUP, MK_CONTROL, at);
        view->SendMessage(WM_KEYUP, VK_CONTROL, 1);
        pump(5);
    }
    using Aids::Choose;
    using Aids::ClientOf;
    int UndoOnce() { return view->DoUndo(); }
};

const EarlierTool kEarlierTools[] = {
    {"Brush", CTarvCmdPanel::ToolBrush, [](Aids& a) { static_cast<AfterEarlierTool&>(a).Stroke(10, 10, 60, 10); }},
    {"OutlinePolygon", CTarvCmdPanel::ToolPolygon, [](Aids& a) { static_cast<AfterEarlierTool&>(a).ClosedOutline(60); }},
    {"Bucket", CTarvCmdPanel::ToolBucket, [](Aids& a) { static_cast<AfterEarlierTool&>(a).Clicks({{5, 190}}); }},
    {"QuarterArc", CTarvCmdPanel::ToolQuarterArc,
     [](Aids& a) { static_cast<AfterEarlierTool&>(a).Stroke(220, 20, 280, 60); }},
    {"Arc", CTarvCmdPanel::ToolArc, [](Aids& a) { static_cast<AfterEarlierTool&>(a).Stroke(220, 80, 280, 120); }},
    {"Smudge", CTarvCmdPanel::ToolSmudge, [](Aids& a) { static_cast<AfterEarlierTool&>(a).Stroke(20, 180, 80, 180); }},
    {"Stamp", CTarvCmdPanel::ToolStamp,
     [](Aids& a) {
         auto& t = static_cast<AfterEarlierTool&>(a);
         t.CtrlClick(250, 150);
         t.Stroke(20, 120, 60, 120);
     }},
    {"PolygonSelection", CTarvCmdPanel::ToolSelectPolygon,
     [](Aids& a) { static_cast<AfterEarlierTool&>(a).ClosedOutline(80); }},
    {"Lasso", CTarvCmdPanel::ToolLasso, [](Aids& a) { static_cast<AfterEarlierTool&>(a).ClosedOutline(80); }},
    {"MagicWand", CTarvCmdPanel::ToolMagicWand, [](Aids& a) { static_cast<AfterEarlierTool&>(a).Clicks({{250, 180}}); }},
    {"PathRect", CTarvCmdPanel::ToolPathRect,
     [](Aids& a) { static_cast<AfterEarlierTool&>(a).Stroke(220, 120, 280, 180); }},
    {"PathDirect", CTarvCmdPanel::ToolPathDirect,
     [](Aids& a) {
         auto& t = static_cast<AfterEarlierTool&>(a);
         t.OnPathRect(CTarvCmdPanel::ToolPathDirect);
         t.Clicks({{290, 190}});
         t.Stroke(280, 180, 285, 185);
     }},
    {"PathDelete", CTarvCmdPanel::ToolPathDelete,
     [](Aids& a) {
         auto& t = static_cast<AfterEarlierTool&>(a);
         t.OnPathRect(CTarvCmdPanel::ToolPathDelete);
         t.Clicks({{220, 120}});
         t.UndoOnce();
     }},
};

TEST_P(AfterEarlierTool, ADragInTheSelectionStillFloatsAndMovesIt)
{
    Choose(GetParam().tool);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), GetParam().tool);
    GetParam().gesture(*this);
    Choose(CTarvCmdPanel::ToolBrush);
    Choose(CTarvCmdPanel::ToolSelectRect);
    QV::Rect sel;
    ASSERT_NO_FATAL_FAILURE(SelectByDrag(ClientOf(100, 100), ClientOf(200, 160), sel));
    Drag(ClientOf(150, 130), ClientOf(180, 150));
    ExpectFloatMovedBy(sel, 30, 20);
}

INSTANTIATE_TEST_SUITE_P(Tools, AfterEarlierTool, ::testing::ValuesIn(kEarlierTools),
                         [](const ::testing::TestParamInfo<EarlierTool>& i) { return std::string(i.param.name); });

// Drops of a float dragged out of its view: on the frame's empty area a new
// document gets its pixels, on another document's view that document is
// brought forward; either way the float goes back where it was here.
class Drops : public Aids {
protected:
    void SetUp() override
    {
        Aids::SetUp();
        if (HasFatalFailure())
            return;
        // Windows side by side, with empty frame area to their right.
        ::SendMessageA(main->m_hWndMDIClient, WM_MDIRESTORE, WPARAM(view->GetParentFrame()->GetSafeHwnd()), 0);
        Place(view, 0);
        Choose(CTarvCmdPanel::ToolSelectRect);
        Drag(ClientOf(20, 20), ClientOf(59, 39));
        ASSERT_TRUE(Selected());
        // Floated by a first drag inside, so the drop below is its own record.
        Drag(ClientOf(30, 30), ClientOf(31, 30));
        ASSERT_EQ(Root()->activeNodes.count(), 1);
        floatAt = Root()->activeNodes[0]->offset;
        records = Image().undo.undoableCount();
    }
    void Place(CTarvView* v, int left)
    {
        ::MoveWindow(v->GetParentFrame()->GetSafeHwnd(), left, 0, 260, 220, TRUE);
        pump(20);
    }
    // A client point of this view at the screen point of another window's
    // client point.
    CPoint Over(HWND w, int x, int y)
    {
        POINT p{x, y};
        ::ClientToScreen(w, &p);
        ::ScreenToClient(view->GetSafeHwnd(), &p);
        return CPoint(p.x, p.y);
    }
    void ExpectFloatBackUnrecorded()
    {
        ASSERT_EQ(Root()->activeNodes.count(), 1);
        EXPECT_EQ(Root()->activeNodes[0]->offset, floatAt);
        EXPECT_EQ(Image().undo.undoableCount(), records);
    }

    QV::Point floatAt;
    int records = 0;
};

TEST_F(Drops, OnTheEmptyAreaTheFloatBecomesANewDocument)
{
    CTarvDoc* source = view->GetDocument();
    RECT client{};
    ::GetClientRect(main->m_hWndMDIClient, &client);
    ASSERT_GT(client.right, 400) << "no empty area right of the view";
    const CPoint empty = Over(main->m_hWndMDIClient, 380, 100);
    ASSERT_EQ(::WindowFromPoint([&] {
                  POINT p{empty.x, empty.y};
                  ::ClientToScreen(view->GetSafeHwnd(), &p);
                  return p;
              }()),
              main->m_hWndMDIClient);
    Drag(ClientOf(40, 30), empty);
    pump(50);
    ExpectFloatBackUnrecorded();
    CTarvDoc* made = getActiveDoc();
    ASSERT_NE(made, source);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->image.root->width, 39);   // the drag's end is outside
    EXPECT_EQ(made->image.root->height, 19);
    // The float's top left pixel is the new layer's.
    QV::ChannelValues want, got;
    Root()->activeNodes[0]->valuesAt(QV::Point(0, 0), want);
    made->image.activeLayerNode()->valuesAt(QV::Point(0, 0), got);
    ASSERT_EQ(got.count(), want.count());
    for (int c = 0; c < got.count(); ++c)
        EXPECT_EQ(*got.at(c), *want.at(c)) << c;
}

TEST_F(Drops, OnAnotherDocumentsViewThatDocumentComesForward)
{
    CTarvView* first = view;
    CTarvDoc* source = first->GetDocument();
    app->NewDocument(false, false, nullptr, 0);
    CTarvView* other = getActiveView();
    ASSERT_NE(other, first);
    Place(other, 270);
    first->GetParentFrame()->ActivateFrame();
    pump(20);
    ASSERT_EQ(getActiveView(), first);
    const int otherRecords = other->GetDocument()->image.undo.undoableCount();
    Drag(ClientOf(40, 30), Over(other->GetSafeHwnd(), 60, 60));
    pump(50);
    ExpectFloatBackUnrecorded();
    EXPECT_EQ(getActiveView(), other);
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);
    // The dropped copy floats at that document's centre, one step there.
    EXPECT_EQ(other->GetDocument()->image.undo.undoableCount(), otherRecords + 1);
    EXPECT_EQ(source->image.root->activeNodes.count(), 1);
}

// The soft edge of the defocus filter run straight over the selection.
TEST_F(Aids, TheFeatherAndTheSelectionToolsFeatherUseTheInstalledDefocus)
{
    ASSERT_NE(QV::Pinsel::focusMask(), nullptr);
    constexpr int radius = 6;
    Choose(CTarvCmdPanel::ToolSelectRect);
    Drag(ClientOf(100, 100), ClientOf(200, 160));
    const QV::Rect sel = Selection();
    ASSERT_TRUE(sel.isSet());
    QV::FBitmap* channel = Root()->channel(0);
    std::unique_ptr<QV::FBitmap> expected(channel->cloneAs(channel->width, channel->height, channel->creationFlag, false));
    expected->copyContent(channel);
    {
        QV::Pinsel::FilterOutFocus3 f(float(radius), radius / 10, 1);
        QV::Pinsel plain(expected.get(), nullptr);
        const QV::Array<QV::FBitmap*> none;
        QV::Rect tiles;
        tiles.set((sel.left - radius) / 64, (sel.top - radius) / 64, (sel.right + radius) / 64,
                  (sel.bottom + radius) / 64, false);
        ASSERT_TRUE(f.beginApply(nullptr, &plain));
        f.progressOn = 0;
        f.runOn(&plain, none, &tiles);
        f.endApply(nullptr, &plain);
        ASSERT_EQ(f.lastError, 0);
    }
    const std::vector<uint16_t> soft = ValuesOf(expected.get());
    ASSERT_NE(soft, SelectionValues());
    const int records = Image().undo.undoableCount();
    main->engine.startAid(new QV::Pinsel::AidSelectionOutFocus(&Image(), 0, radius));
    EXPECT_EQ(SelectionValues(), soft);
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);

    // The rectangle tool with its feather option: soft on both sides of
    // the edge, untouched beyond the radius.
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(view->DoUndo(), 1);
    ASSERT_FALSE(Selected());
    main->cmdPanel.options.selectionFeather = radius;
    main->cmdPanel.ApplyOptions();
    Drag(ClientOf(100, 100), ClientOf(200, 160));
    channel = Root()->channel(0);
    const int mid = (sel.top + sel.bottom) / 2;
    const uint16_t inside = channel->valueAt(QV::Point(sel.left, mid));
    const uint16_t outside = channel->valueAt(QV::Point(sel.left - 1, mid));
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, 0xFFFF);
    EXPECT_GT(outside, 0);
    EXPECT_LT(outside, inside);
    EXPECT_EQ(channel->valueAt(QV::Point(sel.left - radius - 1, mid)), 0);
    EXPECT_EQ(channel->valueAt(QV::Point((sel.left + sel.right) / 2, mid)), 0xFFFF);
}

} // namespace aids_test
