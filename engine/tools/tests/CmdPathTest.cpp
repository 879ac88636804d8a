// The path tools as engine commands: each owns its path command, which the
// engine hands to its drafter; gestures through the real engine become one
// document record.
#include <typeinfo>

#include "ToolFixtures.h"
#include "engine/bitmap/undo/UndoPath.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/PathAids.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/CmdBezIn.h"
#include "engine/geometry/path/tools/CmdEdit.h"
#include "engine/geometry/path/tools/CmdPtDel.h"
#include "engine/geometry/path/tools/CmdPtIns.h"
#include "engine/geometry/path/tools/CmdRect.h"
#include "engine/tools/CmdPath.h"
#include "engine/tools/Info.h"

namespace QV::tooltest {
namespace {

// Logs the switch calls; busy as the test sets it.
class SwitchPathCmd : public LogPathCmd {
public:
    // The destructor writes through this pointer, so the flag must live longer than the command.
    SwitchPathCmd(Log* l, bool* gone) : LogPathCmd(l), deleted(gone) {}
    ~SwitchPathCmd() override { *deleted = true; }
    void activate(FStroke::Drafter&) override { log->push_back("activate"); }
    void deactivate(FStroke::Drafter&) override { log->push_back("deactivate"); }
    bool* deleted;
};

// A type_info object lasts for the whole program, which is why a row can hold a plain reference to
// one.
struct WrapperCase {
    const char* name;
    Pinsel::CmdPath* (*make)();
    const std::type_info& command;
    int objectMode, handleMode, cutMode;   // -1: not that class
};

// Gives each wrapper class a factory with the same signature, so the table can store it as a
// function pointer. The caller owns the new tool.
template <class T>
Pinsel::CmdPath* makeOf()
{
    return new T;
}

// The table itself is walked by the suite instantiation further down, one test per row.
class CmdPathWrappers : public ::testing::TestWithParam<WrapperCase> {};

TEST_P(CmdPathWrappers, HoldTheirPathCommandAndAnswerItsBusyByte)
{
    const WrapperCase& k = GetParam();
    std::unique_ptr<Pinsel::CmdPath> tool(k.make());
    ASSERT_TRUE(tool->pathCommand);
    EXPECT_EQ(tool->pathObject(), tool->pathCommand);
    // typeid of the dereferenced pointer gives the exact dynamic class. A dynamic_cast would also
    // accept a derived command, so it could not tell Edit from EditObject.
    EXPECT_EQ(typeid(*tool->pathCommand), k.command);
    EXPECT_EQ(tool->compose, nullptr);
    if (k.objectMode >= 0) {
        // The cast goes to the common base, as the object and handle variants differ from the
        // plain edit command in these two mode values.
        auto* e = dynamic_cast<FStroke::CmdEdit*>(tool->pathCommand);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->objectMode, k.objectMode);
        EXPECT_EQ(e->handleMode, k.handleMode);
    }
    if (k.cutMode >= 0) {
        auto* i = dynamic_cast<FStroke::CmdPtIns*>(tool->pathCommand);
        ASSERT_TRUE(i);
        EXPECT_EQ(i->cutMode, k.cutMode);
    }
    EXPECT_FALSE(tool->isBusy());
    // The byte is set by hand, without a gesture, to show that the tool reads it from its command
    // and keeps no copy.
    tool->pathCommand->busy = 1;
    EXPECT_TRUE(tool->isBusy());
    tool->pathCommand->busy = 0;
}

// The last argument turns the row's name into the test name suffix. Googletest accepts only
// letters, digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(
    Tools, CmdPathWrappers,
    ::testing::Values(
        WrapperCase{"BezCut", makeOf<Pinsel::CmdPathBezCut>, typeid(FStroke::CmdBezCut), -1, -1, 1},
        WrapperCase{"Edit", makeOf<Pinsel::CmdPathEdit>, typeid(FStroke::CmdEdit), 0, 0, -1},
        WrapperCase{"EditObject", makeOf<Pinsel::CmdPathEditObject>, typeid(FStroke::CmdEditObject), 1, 0, -1},
        WrapperCase{"EditHandle", makeOf<Pinsel::CmdPathEditHandle>, typeid(FStroke::CmdEditHandle), 0, 1, -1},
        WrapperCase{"Rect", makeOf<Pinsel::CmdPathRect>, typeid(FStroke::CmdRect), -1, -1, -1},
        WrapperCase{"Oval", makeOf<Pinsel::CmdPathOval>, typeid(FStroke::CmdOval), -1, -1, -1},
        WrapperCase{"BezIn", makeOf<Pinsel::CmdPathBezIn>, typeid(FStroke::CmdBezIn), -1, -1, -1},
        WrapperCase{"PtIns", makeOf<Pinsel::CmdPathPtIns>, typeid(FStroke::CmdPtIns), -1, -1, 0},
        WrapperCase{"PtDel", makeOf<Pinsel::CmdPathPtDel>, typeid(FStroke::CmdPtDel), -1, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Lends the drafter a path basis that belongs to the fixture, so tests can count its elements
// directly.
class CmdPathEngine : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine->drafter->basis = &basis;
    }
    void TearDown() override
    {
        // The tool goes first, so that its deactivation still finds a basis in the drafter. The
        // pointer is cleared next, because the basis is a member of the fixture and not the
        // engine's to keep.
        engine->setTool(nullptr);
        engine->drafter->basis = nullptr;
        EngineTest::TearDown();
    }
    FStroke::Basis basis;
};

TEST_F(CmdPathEngine, TheWrapperDeletesItsCommandAndSwitchingCallsActivateAndDeactivate)
{
    bool gone = false;
    {
        Pinsel::CmdPath tool(new SwitchPathCmd(&log, &gone));
        engine->setTool(&tool);
        // Setting the tool that is already current must not activate it again: three setTool calls
        // leave just two log entries.
        engine->setTool(&tool);
        engine->setTool(nullptr);
        EXPECT_EQ(log, (Log{"activate", "deactivate"}));
    }
    // The command was passed in as a bare new, and leaving the inner block destroys only the
    // wrapper, so the flag proves that the wrapper owns it.
    EXPECT_TRUE(gone);
}

TEST_F(CmdPathEngine, AGestureBecomesOneDocumentRecordWithTheDistanceAsStatus)
{
    Pinsel::CmdPathRect tool;
    engine->setTool(&tool);
    // The fraction is cut off, not rounded: 10.7 becomes 10, where rounding would give 11.
    engine->mouseDown(nullptr, pt(10.7f, 10.2f), 0xFFFF, false, -1);
    engine->mouseMove(nullptr, pt(40, 30), 0xFFFF, false, -1);
    bool distance = false;
    // The distance entry may sit at any index, so the whole list is searched.
    for (int i = 0; i < engine->infos.count(); ++i)
        distance = distance || engine->infos[i]->kind() == PinselInfo::KindDist;
    EXPECT_TRUE(distance);
    EXPECT_TRUE(engine->isBusy());
    engine->mouseUp(nullptr, pt(40, 30), 0xFFFF, false, -1);
    EXPECT_FALSE(engine->isBusy());
    ASSERT_EQ(engine->pushed.size(), 1u);
    // One list is pushed for the gesture, and it holds a single path record.
    ASSERT_EQ(engine->pushed[0]->count(), 1);
    EXPECT_TRUE(dynamic_cast<FBitmap::UndoPath*>((*engine->pushed[0])[0]));
    // Points are whole pixels by the time the tool sees them.
    auto* rect = static_cast<FStroke::CmdRect*>(tool.pathCommand);
    EXPECT_EQ(rect->corner0, pt(10, 10));
    EXPECT_EQ(basis.elementCount(), 16);
    // Undoing the record takes the basis from 16 elements back to none.
    engine->pushed[0]->apply(true);
    EXPECT_EQ(basis.elementCount(), 0);
    engine->setTool(nullptr);
}

TEST_F(CmdPathEngine, HoverSetsThePathCursors)
{
    auto* a = new FStroke::Pt(pt(50, 50), &basis);
    basis.attach(a);
    Pinsel::CmdPathPtDel tool;
    engine->setTool(&tool);
    // One pixel beside the point at (50, 50) still counts as a hit, while (80, 80) is well clear
    // of it and resets the cursor.
    engine->mouseMove(nullptr, pt(51, 50), 0xFFFF, false, -1);
    EXPECT_EQ(engine->cursorKinds[Pinsel::CursorTool], 1028);
    engine->mouseMove(nullptr, pt(80, 80), 0xFFFF, false, -1);
    EXPECT_EQ(engine->cursorKinds[Pinsel::CursorTool], 0);
    engine->setTool(nullptr);
}

FStroke::Aid* makeMove(void* context, float dx, float dy)
{
    return new FStroke::AidMove(context, TmpPoint<float>(dx, dy));
}

TEST_F(CmdPathEngine, ArrowKeysMoveTheSelectedPointsThroughTheFactory)
{
    // The factory is shared by the whole process, so the old one is kept and put back at the end.
    Pinsel::PathMoveFactory old = Pinsel::pathMoveFactory();
    Pinsel::setPathMoveFactory(makeMove);
    auto* a = new FStroke::Pt(pt(50, 50), &basis);
    basis.attach(a);
    // The call returns an object that the caller must delete. It is dropped here, so selecting the
    // point adds nothing to the engine's records.
    delete basis.activate(a, false, true);
    Pinsel::CmdPathEdit tool;
    engine->setTool(&tool);
    engine->keyDown(nullptr, KeyRight, 0);
    // A plain arrow key moves by 1, and with Shift pressed by 10: y goes from 50 to 60.
    EXPECT_EQ(a->basePos, pt(51, 50));
    engine->keyDown(nullptr, KeyShift, 0);
    engine->keyDown(nullptr, KeyDown, 0);
    EXPECT_EQ(a->basePos, pt(51, 60));
    engine->keyDown(nullptr, KeyCtrl, 0);
    engine->keyDown(nullptr, KeyLeft, 0);
    // Shift was never released, so both keys are down now and the step is 50: x goes from 51 to 1.
    EXPECT_EQ(a->basePos, pt(1, 60));
    Pinsel::setPathMoveFactory(old);
    // Each arrow press makes its own record; the presses of Shift and Ctrl make none.
    EXPECT_EQ(engine->pushed.size(), 3u);
    engine->setTool(nullptr);
}

} // namespace
} // namespace QV::tooltest
