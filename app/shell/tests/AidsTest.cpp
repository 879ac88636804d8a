// The engine's own Aids in the started program, with the factories
// installed as at start-up: the selection rectangle's drag floats and
// moves the selection as one record, the arrow keys nudge it, a click
// deselects; an interactive transform previews on the frame's timer and
// commits on a click; closing a document under a running transform.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/aids/AidResize.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <vector>

namespace aids_test {

using shell_test::pump;

class Aids : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (HasFatalFailure())
            return;
        app->NewDocument(false, false, nullptr, 0);   // File > New without its dialog
        view = getActiveView();
        ASSERT_NE(view, nullptr);
        view->SetZoom(1.0);
        view->ScrollToPosition(0, 0);
        for (int i = 0; i < 200 && view->activationGuard; ++i)
            pump(5);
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
    void Choose(int id)
    {
        ::PostMessageA(main->GetSafeHwnd(), WM_COMMAND, WPARAM(id), 0);
        pump(20);
    }
    CPoint ClientOf(int x, int y) const
    {
        QV::Point c = view->ImageToClient(QV::Point(x, y));
        return CPoint(c.x, c.y);
    }
    void Send(UINT msg, WPARAM wp, CPoint at) { view->SendMessage(msg, wp, MAKELPARAM(at.x, at.y)); }
    void Drag(CPoint from, CPoint to)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from);
        for (int i = 1; i <= 4; ++i)
            Send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
        Send(WM_LBUTTONUP, 0, to);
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

    CTarvView* view = nullptr;
};

TEST_F(Aids, ADragInTheSelectionMovesItAsOneRecordAndTheKeysNudgeIt)
{
    const std::vector<uint16_t> fixture = Pixels();
    Choose(CTarvCmdPanel::ToolSelectRect);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), int(CTarvCmdPanel::ToolSelectRect));
    Drag(ClientOf(100, 100), ClientOf(200, 160));
    ASSERT_TRUE(Selected());
    QV::Rect sel;
    Root()->channel(0)->getContentRect(sel, 0);
    const int records = Image().undo.undoableCount();
    Drag(ClientOf(150, 130), ClientOf(180, 150));
    ASSERT_EQ(Root()->activeNodes.count(), 1);
    QV::FBitmap* f = Root()->activeNodes[0];
    EXPECT_EQ(f->offset, QV::Point(sel.left + 30, sel.top + 20));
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

} // namespace aids_test
