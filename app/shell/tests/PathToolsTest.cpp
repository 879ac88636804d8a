// The path tools in the started program: chosen by their tool ids, the path
// highlight in every view, gestures through the view as undo records, a
// capture taken away in the middle of a drag, and the arrow keys.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/tools/CmdPath.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace path_tools_test {

using shell_test::pump;

// Fixture with one document open. Tools are chosen by posted commands that the pump lets through,
// while mouse and key messages are sent straight to the view, so each has been handled by the time
// the next line runs.
class PathTools : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        // A fatal assertion in the base only returns from the base's SetUp, so it has to be asked
        // for here before app is used.
        if (HasFatalFailure())
            return;
        view = OpenView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(Paths(), nullptr);
    }
    void TearDown() override
    {
        // Stays null except in the capture test; the window goes before the program it was made
        // beside is shut down.
        if (other)
            ::DestroyWindow(other);
        StartedProgram::TearDown();
    }

    // A new document at 1:1, its activation guard run out.
    CTarvView* OpenView()
    {
        app->NewDocument(false, false, nullptr, 0);   // File > New without its dialog
        CTarvView* v = getActiveView();
        if (!v)
            return nullptr;
        shell_test::settleAtFullSize(v);
        return v;
    }
    DocImage& Image() { return view->GetDocument()->image; }
    // Null when there is no active path or it is of another type. SetUp asserts it once, and the
    // tests then use the result unchecked.
    QV::FStroke::Basis* Paths() { return dynamic_cast<QV::FStroke::Basis*>(Image().root->activePath); }
    // Posted rather than sent, so the command takes the way of a real menu or button command
    // through the message loop; the pump is what lets it arrive before Choose returns.
    void Choose(int id)
    {
        ::PostMessageA(main->GetSafeHwnd(), WM_COMMAND, WPARAM(id), 0);
        pump(20);
    }
    // Takes a point of the picture, cut to whole pixels, and gives the client point that the mouse
    // messages need.
    CPoint ClientOf(float x, float y) const
    {
        QV::Point c = view->ImageToClient(QV::Point(int(x), int(y)));
        return CPoint(c.x, c.y);
    }
    void Send(UINT msg, WPARAM wp, CPoint at) { view->SendMessage(msg, wp, MAKELPARAM(at.x, at.y)); }
    // A press, four moves at the quarters of the way, and the release. From client x 100 to 200
    // the moves come at 125, 150, 175 and 200, so the last move already lies where the button is
    // let go.
    void Drag(CPoint from, CPoint to)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from);
        for (int i = 1; i <= 4; ++i)
            Send(WM_MOUSEMOVE, MK_LBUTTON,
                 CPoint(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
        Send(WM_LBUTTONUP, 0, to);
    }

    CTarvView* view = nullptr;
    HWND other = nullptr;
};

// The type is held by reference because type_info cannot be copied; the objects typeid names live
// as long as the program.
struct ToolCase {
    int id;
    const std::type_info& wrapper;
};

TEST_F(PathTools, EachToolIdMakesItsPathToolAndEveryViewHighlightsPaths)
{
    // Opening it makes it the active view and leaves the first one behind, so the checks below
    // cover a view in front and one that is not.
    CTarvView* second = OpenView();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, view);
    const ToolCase cases[] = {
        {CTarvCmdPanel::ToolCutter, typeid(QV::Pinsel::CmdPathBezCut)},
        {CTarvCmdPanel::ToolPathDirect, typeid(QV::Pinsel::CmdPathEdit)},
        {CTarvCmdPanel::ToolPathObject, typeid(QV::Pinsel::CmdPathEditObject)},
        {CTarvCmdPanel::ToolPathRect, typeid(QV::Pinsel::CmdPathRect)},
        {CTarvCmdPanel::ToolPathOval, typeid(QV::Pinsel::CmdPathOval)},
        {CTarvCmdPanel::ToolPathPen, typeid(QV::Pinsel::CmdPathBezIn)},
        {CTarvCmdPanel::ToolPathAdd, typeid(QV::Pinsel::CmdPathPtIns)},
        {CTarvCmdPanel::ToolPathDelete, typeid(QV::Pinsel::CmdPathPtDel)},
        {CTarvCmdPanel::ToolPathConvert, typeid(QV::Pinsel::CmdPathEditHandle)},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.id);
        // The brush clears the highlight before each case, so a highlight seen afterwards comes
        // from this tool and not from the one before.
        Choose(CTarvCmdPanel::ToolBrush);
        EXPECT_FALSE(view->ViewCache()->pathHighlight());
        EXPECT_FALSE(second->ViewCache()->pathHighlight());
        Choose(c.id);
        ASSERT_EQ(main->cmdPanel.CurrentTool(), c.id);
        QV::Pinsel::Cmd* tool = main->cmdPanel.CurrentCommand();
        ASSERT_NE(tool, nullptr);
        // Compares the exact dynamic type: a class derived from the expected one would fail. The
        // null check above must come first, since typeid throws on a dereferenced null pointer.
        EXPECT_EQ(typeid(*tool), c.wrapper);
        // The panel and the engine have to hold the same command object, or gestures would run a
        // different tool from the one shown as chosen.
        EXPECT_EQ(main->engine.tool, tool);
        EXPECT_NE(tool->pathObject(), nullptr);
        EXPECT_TRUE(view->ViewCache()->pathHighlight());
        EXPECT_TRUE(second->ViewCache()->pathHighlight());
        // The loupe in between leaves the highlight as it was.
        Choose(CTarvCmdPanel::ToolLoupe);
        EXPECT_TRUE(view->ViewCache()->pathHighlight());
        EXPECT_TRUE(second->ViewCache()->pathHighlight());
    }
    // The last round ended on the loupe with the highlight still on, so this shows it going off
    // after a loupe as well.
    Choose(CTarvCmdPanel::ToolBrush);
    EXPECT_FALSE(view->ViewCache()->pathHighlight());
    EXPECT_FALSE(second->ViewCache()->pathHighlight());
}

TEST_F(PathTools, ARectangleDragIsOneUndoRecordThatUndoAndRedoWalk)
{
    Choose(CTarvCmdPanel::ToolPathRect);
    // Starting from an empty list makes the count of one below the drag's own.
    ASSERT_TRUE(Image().undo.empty());
    Drag(ClientOf(100, 100), ClientOf(200, 160));
    EXPECT_FALSE(main->engine.isBusy());
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    // Twelve points and four units.
    EXPECT_EQ(Paths()->elementCount(), 16);
    EXPECT_EQ(view->DoUndo(), 1);
    // Back to nothing, so all sixteen elements came from that one record.
    EXPECT_EQ(Paths()->elementCount(), 0);
    EXPECT_EQ(view->DoRedo(), 1);
    EXPECT_EQ(Paths()->elementCount(), 16);
}

TEST_F(PathTools, CaptureTakenByAnotherWindowEndsTheGestureAsOneUndoStep)
{
    other = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    for (int id : {int(CTarvCmdPanel::ToolPathRect), int(CTarvCmdPanel::ToolPathOval), int(CTarvCmdPanel::ToolPathPen)}) {
        SCOPED_TRACE(id);
        Choose(id);
        // Both counts are taken anew for each tool, because the records and path elements of the
        // earlier rounds stay in the document.
        const int before = Image().undo.undoableCount();
        const int elements = Paths()->elementCount();
        Send(WM_LBUTTONDOWN, MK_LBUTTON, ClientOf(300, 100));
        Send(WM_MOUSEMOVE, MK_LBUTTON, ClientOf(340, 140));
        // Without a gesture running here, the check that it has ended would prove nothing.
        ASSERT_TRUE(main->engine.isBusy());
        // When the view does hold the capture, SetCapture makes the system itself send
        // WM_CAPTURECHANGED to it.
        if (::GetCapture() == view->GetSafeHwnd())
            ::SetCapture(other);
        else // the view holds no capture here: tell it as the system would
            view->SendMessage(WM_CAPTURECHANGED, 0, LPARAM(other));
        EXPECT_FALSE(main->engine.isBusy());
        EXPECT_EQ(Image().undo.undoableCount(), before + 1);
        // The path has grown, so the broken-off gesture keeps what it had drawn instead of
        // dropping it.
        EXPECT_GT(Paths()->elementCount(), elements);
        // The release that follows finds nothing running.
        ::ReleaseCapture();
        Send(WM_LBUTTONUP, 0, ClientOf(340, 140));
        EXPECT_EQ(Image().undo.undoableCount(), before + 1);
        // Another tool: the pen's contour ends.
        Choose(CTarvCmdPanel::ToolBrush);
    }
    // Our own release ends a drag once; the capture it lets go changes nothing.
    Choose(CTarvCmdPanel::ToolPathRect);
    const int before = Image().undo.undoableCount();
    Drag(ClientOf(100, 300), ClientOf(150, 350));
    view->SendMessage(WM_CAPTURECHANGED, 0, LPARAM(other));
    EXPECT_EQ(Image().undo.undoableCount(), before + 1);
}

TEST_F(PathTools, ArrowKeysMoveTheSelectedPointsOneStepAndTenWithShiftAsOneRecord)
{
    QV::FStroke::Basis* paths = Paths();
    // The test reads both points through these pointers after undo and redo too, so undo has to
    // move these very objects and not put others in their place.
    auto* a = new QV::FStroke::Pt(QV::TmpPoint<float>(50, 50), paths);
    paths->attach(a);
    auto* b = new QV::FStroke::Pt(QV::TmpPoint<float>(80, 80), paths);
    paths->attach(b);
    // What activate returns is deleted instead of going onto the document's undo list, so choosing
    // the point adds no record and the count of one below belongs to the moves.
    delete paths->activate(a, false, true);
    Choose(CTarvCmdPanel::ToolPathDirect);
    // Each position is the one after that step, counted on from the step before: from (50, 50) one
    // right, one down, ten left, ten up, ending at (41, 41).
    struct Step {
        UINT key;
        bool shift;
        QV::TmpPoint<float> at;
    } steps[] = {
        {VK_RIGHT, false, {51, 50}},
        {VK_DOWN, false, {51, 51}},
        {VK_LEFT, true, {41, 51}},
        {VK_UP, true, {41, 41}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        // Shift goes to the view as key messages of its own, because a sent message does not
        // change the key state that the system keeps.
        if (s.shift)
            view->SendMessage(WM_KEYDOWN, VK_SHIFT, 1);
        view->SendMessage(WM_KEYDOWN, s.key, 1);
        view->SendMessage(WM_KEYUP, s.key, 1);
        if (s.shift)
            view->SendMessage(WM_KEYUP, VK_SHIFT, 1);
        EXPECT_EQ(a->basePos, s.at);
        // The second point is not selected and must stay where it is.
        EXPECT_EQ(b->basePos, QV::TmpPoint<float>(80, 80));
        // Successive moves join the newest record.
        EXPECT_EQ(Image().undo.undoableCount(), 1);
    }
    // One undo takes back all four moves at once, to (50, 50) and not to the position before the
    // last key.
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(a->basePos, QV::TmpPoint<float>(50, 50));
    EXPECT_EQ(view->DoRedo(), 1);
    EXPECT_EQ(a->basePos, QV::TmpPoint<float>(41, 41));
}

} // namespace path_tools_test
