// Undo groups and the error guard: one action, one record.
#include "ToolFixtures.h"

namespace QV::tooltest {
namespace {

// Checks that the undo units gathered between beginUndoGroup and the outermost endUndoGroup reach
// pushUndo as one record, in normal use and after errors. Groups nest by a depth count, while
// addUndo feeds a single pending list. The test engine collects the committed lists in pushed, so
// most tests count its entries and then look for leftover pending state. The error tests add open
// progress and wait levels, which the same recovery has to close.
class UndoGroupTest : public EngineTest {};

// The inner list is itself empty, but it counts as one entry, which is enough for the group not to
// be dropped as empty.
FBitmap::UndoAry* nonEmptyList()
{
    auto* l = new FBitmap::UndoAry();
    l->append(new FBitmap::UndoAry());
    return l;
}

TEST_F(UndoGroupTest, OnlyTheOutermostCloseCommits)
{
    engine->beginUndoGroup(&log);
    engine->beginUndoGroup(nullptr);
    engine->addUndo(nonEmptyList());
    // An inner close returns null and pushes nothing even when asked to commit; the unit stays
    // pending for the outer group.
    EXPECT_EQ(engine->endUndoGroup(true), nullptr);
    EXPECT_TRUE(engine->pushed.empty());
    engine->addUndo(nonEmptyList());
    EXPECT_EQ(engine->endUndoGroup(true), nullptr);
    ASSERT_EQ(engine->pushed.size(), 1u);
    EXPECT_EQ(engine->pushed[0]->count(), 2);
    EXPECT_EQ(engine->pendingDepth, 0);
}

TEST_F(UndoGroupTest, AnEmptyGroupLeavesNothingAndDepthStaysAtZero)
{
    engine->beginUndoGroup(nullptr);
    engine->addUndo(new FBitmap::UndoAry());
    engine->endUndoGroup(true);
    // One close more than there were opens: the depth must stay at 0, or the next group would
    // never become the outermost one.
    engine->endUndoGroup(true);
    EXPECT_TRUE(engine->pushed.empty());
    EXPECT_EQ(engine->pendingDepth, 0);
    EXPECT_EQ(engine->pending, nullptr);
}

TEST_F(UndoGroupTest, CloseWithoutCommitHandsTheListToTheCaller)
{
    engine->beginUndoGroup(nullptr);
    engine->addUndo(nonEmptyList());
    // Without a commit, ownership passes to the caller, hence the unique_ptr.
    std::unique_ptr<FBitmap::UndoAry> list(engine->endUndoGroup(false));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 1);
    EXPECT_TRUE(engine->pushed.empty());
}

TEST_F(UndoGroupTest, AUnitWithoutAnOpenGroupIsDeleted)
{
    engine->addUndo(nonEmptyList());   // ASan reports a leak if kept
    EXPECT_EQ(engine->pending, nullptr);
}

TEST_F(UndoGroupTest, SetToolCommitsAPendingList)
{
    engine->beginUndoGroup(nullptr);
    engine->addUndo(nonEmptyList());
    // The group is never closed here. Changing the tool commits its list and resets the depth.
    engine->setTool(nullptr);
    EXPECT_EQ(engine->pushed.size(), 1u);
    EXPECT_EQ(engine->pendingDepth, 0);
}

TEST_F(UndoGroupTest, TheBasePushUndoKeepsOnlyTheLastList)
{
    // A plain Pinsel uses the base pushUndo, which stores the list in lastPushed instead of
    // collecting it.
    Pinsel plain(layer, nullptr);
    plain.beginUndoGroup(nullptr);
    plain.addUndo(nonEmptyList());
    plain.endUndoGroup(true);
    FBitmap::UndoAry* first = plain.lastPushed;
    ASSERT_NE(first, nullptr);
    plain.beginUndoGroup(nullptr);
    plain.addUndo(nonEmptyList());
    plain.endUndoGroup(true);
    // Not compared with first: once that list is freed, its address may be handed out again.
    EXPECT_NE(plain.lastPushed, nullptr);
    EXPECT_EQ(plain.currentUndo, nullptr);
}

// Throws the error from each place an event can reach.
TEST_F(UndoGroupTest, AnErrorCommitsWhatWasGatheredOnceAndClosesTheLevels)
{
    LogCmd tool(&log);
    engine->setTool(&tool);
    struct Case {
        const char* name;
        // Makes one receiver throw: the tool on the press, or the Aid on the move.
        std::function<void()> arm;
    } cases[] = {
        {"tool", [&] { tool.throwOnDown = ErrNoMemory; }},
        {"aid", [&] {
             auto* a = new TestAid("a", &log);
             a->onMove = [](Pinsel*) { throwError(ErrStopped); };
             engine->startAid(a);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine->pushed.clear();
        c.arm();
        // A pending group with one unit, a progress level and a wait level.
        engine->beginUndoGroup(nullptr);
        engine->addUndo(nonEmptyList());
        engine->open(10, "t");
        engine->beginWait();
        // Both events are sent in either case, but only one of them throws. The other must not add
        // a second record, so pushed holds one entry whichever fails.
        engine->mouseDown(nullptr, pt(1, 1), 0xFFFF, false, -1);
        engine->mouseMove(nullptr, pt(1, 1), 0xFFFF, false, -1);
        EXPECT_EQ(engine->pushed.size(), 1u);
        EXPECT_EQ(engine->pending, nullptr);
        EXPECT_EQ(engine->pendingDepth, 0);
        EXPECT_EQ(engine->progressDepth, 0);
        EXPECT_EQ(engine->waitDepth, 0);
        // Disarmed so that the tool cannot throw again in a later case.
        tool.throwOnDown = 0;
        engine->cancelAids();
    }
}

TEST_F(UndoGroupTest, RecoverHandsEvenAnEmptyList)
{
    engine->beginUndoGroup(nullptr);
    engine->recoverFromError();
    ASSERT_EQ(engine->pushed.size(), 1u);
    // An ordinary close drops an empty group, but recovery pushes the list even with a count of 0.
    // With no group open, the second recovery pushes nothing.
    EXPECT_EQ(engine->pushed[0]->count(), 0);
    engine->recoverFromError();
    EXPECT_EQ(engine->pushed.size(), 1u);
}

TEST_F(UndoGroupTest, TimerLeavesLevelsOpen)
{
    engine->open(4, "t");
    engine->beginWait();
    engine->timer(nullptr);
    EXPECT_EQ(engine->progressDepth, 1);
    EXPECT_EQ(engine->waitDepth, 1);
    // A timer event leaves running progress and waits alone, while idle closes whatever levels are
    // still open.
    engine->idle(nullptr);
    EXPECT_EQ(engine->progressDepth, 0);
    EXPECT_EQ(engine->waitDepth, 0);
}

} // namespace
} // namespace QV::tooltest
