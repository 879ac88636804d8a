// The engine's drafter: path cursors, path undo as one document record,
// and the services it forwards to the engine.
#include "ToolFixtures.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/tools/Info.h"

namespace QV::tooltest {
namespace {

// Drives the engine's drafter directly and reads the results back from the engine: cursor kinds,
// pushed undo records, status entries and the last pointer position. The last test goes the other
// way and lets the engine's own setTool and mouseDown reach a path object through the drafter. A
// missing tool, path object or undo record is ordinary input here, and the tests fix what each
// leaves behind.
class DrafterTest : public EngineTest {};

TEST_F(DrafterTest, PathCursors)
{
    // Kinds 2 to 5 give 1024 plus the kind, 9 shares 1029 with 5, and 0 and 1 give no cursor. The
    // cases run on one engine, so the second 5 checks that a cursor comes back after 0 cleared it.
    const struct {
        int kind, want;
    } cases[] = {{2, 1026}, {3, 1027}, {4, 1028}, {5, 1029}, {9, 1029}, {0, 0}, {5, 1029}, {1, 0}};
    for (const auto& c : cases) {
        engine->drafter->setCursor(c.kind);
        EXPECT_EQ(engine->cursorKinds[Pinsel::CursorTool], c.want) << c.kind;
    }
}

TEST_F(DrafterTest, APathEditIsOneRecordOrJoinsTheOpenGroup)
{
    engine->drafter->commitUndo(nullptr, new FStroke::UndoAry());
    EXPECT_EQ(engine->pushed.size(), 1u);
    engine->beginUndoGroup(nullptr);
    // Inside an open group the record is held back, so the pushed count stays at 1 until
    // endUndoGroup.
    engine->drafter->commitUndo(nullptr, new FStroke::UndoAry());
    EXPECT_EQ(engine->pushed.size(), 1u);
    // A null record adds nothing: the group closes with a count of 1.
    engine->addUndo(nullptr);
    engine->endUndoGroup(true);
    ASSERT_EQ(engine->pushed.size(), 2u);
    EXPECT_EQ(engine->pushed[1]->count(), 1);
    engine->drafter->commitUndo(nullptr, nullptr);
    EXPECT_EQ(engine->pushed.size(), 2u);
}

TEST_F(DrafterTest, StatusServicesReachTheEngine)
{
    engine->drafter->showPoint(pt(3, 4));
    engine->drafter->showInfo(new Pinsel::InfoR(2));
    engine->drafter->showPointInfo(pt(5, 6), PinselInfo::KindPoint2);
    EXPECT_EQ(engine->infos[0]->kind(), 4);
    EXPECT_EQ(engine->infos[1]->kind(), 15);
    EXPECT_EQ(engine->infos[2]->kind(), 6);
    // Entry 0 goes from kind 4 back to -1, the kind of an empty entry.
    engine->drafter->pressHook();
    EXPECT_EQ(engine->infos[0]->kind(), -1);
}

TEST_F(DrafterTest, WithoutAPathObjectOnlyTheLastMoveIsKept)
{
    engine->drafter->leftDown(nullptr, pt(1, 1));
    engine->drafter->pointerMove(nullptr, pt(7, 8));
    engine->drafter->keyDown(nullptr, KeyShift, 0);
    // The move to (7, 8) replaced the press at (1, 1), and the key press left the point alone.
    EXPECT_EQ(engine->drafter->lastPoint, pt(7, 8));
    EXPECT_TRUE(log.empty());
}

TEST_F(DrafterTest, SetToolHandsThePathObjectToTheDrafter)
{
    class PathTool : public Pinsel::Cmd {
    public:
        explicit PathTool(FStroke::Cmd* c) : cmd(c) {}
        FStroke::Cmd* pathObject() const override { return cmd; }
        FStroke::Cmd* cmd;
    };
    LogPathCmd path(&log);
    PathTool tool(&path);
    // Sets a path cursor first, so that the 0 expected below can only come from setTool.
    engine->setCursorKind(1027, Pinsel::CursorTool);
    engine->setTool(&tool);
    EXPECT_EQ(engine->drafter->command, &path);
    EXPECT_EQ(engine->cursorKinds[Pinsel::CursorTool], 0);
    engine->mouseDown(nullptr, pt(1, 1), 0xFFFF, false, -1);
    EXPECT_EQ(log, Log{"drafter.down"});
    // The tool and the path object are locals of this test, so the engine has to let go of both
    // before they are destroyed.
    engine->setTool(nullptr);
    EXPECT_EQ(engine->drafter->command, nullptr);
}

} // namespace
} // namespace QV::tooltest
