// Aid management: begin, end and delete in order; Aids that finish at once,
// stop accepting the engine, or start another from inside themselves.
#include "ToolFixtures.h"

namespace QV::tooltest {
namespace {

// Follows Aids through begin, end and deletion by means of the log they write and a count of those
// alive. Ending and deleting are separate steps: an ended Aid is no longer active, but its memory
// is kept until the outermost engine call returns, because its own code may still be running. The
// engine owns each Aid it is given, even one it never begins. Only one Aid is active at a time,
// though installAid can put one on top of another.
class AidsTest : public EngineTest {
protected:
    int alive = 0;
};

TEST_F(AidsTest, AnAidThatFinishesInBeginIsGoneBeforeStartAidReturns)
{
    auto* a = new TestAid("a", &log, &alive);
    a->finishInBegin = true;
    engine->startAid(a);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine->activeAid(), nullptr);
    // The cursor goes away together with the Aid.
    EXPECT_EQ(engine->cursorKind(), 0);
    const Log want = {"a.begin", "a.end", "a.deleted"};
    EXPECT_EQ(log, want);
}

TEST_F(AidsTest, StartingAnAidEndsTheActiveOne)
{
    engine->startAid(new TestAid("a", &log, &alive));
    EXPECT_EQ(engine->cursorKinds[Pinsel::CursorAid], Pinsel::CursorAidActive);
    engine->startAid(new TestAid("b", &log, &alive));
    // Ended at once, deleted when startAid returns.
    const Log want = {"a.begin", "a.end", "b.begin", "a.deleted"};
    EXPECT_EQ(log, want);
    EXPECT_EQ(alive, 1);
    // Null starts nothing but still ends the active Aid, and it is deleted by the time the call
    // returns.
    engine->startAid(nullptr);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine->activeAid(), nullptr);
}

TEST_F(AidsTest, CurrentAidEndsAidsThatAreDoneOrRefuseTheEngine)
{
    // The first pass marks the Aid as finished, the second makes it refuse the engine. In both,
    // currentAid returns null and also removes the Aid for good.
    for (int which = 0; which < 2; ++which) {
        auto* a = new TestAid("a", &log, &alive);
        engine->startAid(a);
        if (which == 0)
            a->finished = 1;
        else
            a->accepts = false;
        EXPECT_EQ(engine->currentAid(), nullptr) << which;
        EXPECT_EQ(engine->activeAid(), nullptr);
    }
    EXPECT_EQ(alive, 0);
}

TEST_F(AidsTest, CancelAidsEndsEveryAidTopFirst)
{
    auto* a = new TestAid("a", &log, &alive);
    auto* b = new TestAid("b", &log, &alive);
    engine->startAid(a);
    // Unlike startAid, this leaves the Aid below in place, so there are two to cancel.
    engine->installAid(b);
    log.clear();
    EXPECT_TRUE(engine->cancelAids());
    const Log ends = {"b.end", "a.end"};
    Log ended;
    // Keeps only the end entries, so that the deletions logged among them do not matter here.
    for (const auto& e : log)
        if (e.ends_with(".end"))
            ended.push_back(e);
    EXPECT_EQ(ended, ends);
    // Returns false because nothing was left to cancel.
    EXPECT_FALSE(engine->cancelAids());
    EXPECT_EQ(alive, 0);
}

TEST_F(AidsTest, AnAidStartingAnotherFromBeginIsNeverUsedAfterItWasFreed)
{
    auto* outer = new TestAid("outer", &log, &alive);
    // Runs inside the outer Aid's begin, so this startAid is nested in the one that has not
    // returned yet.
    outer->onBegin = [this](Pinsel* e) {
        e->startAid(new TestAid("inner", &log, &alive));
        // Still alive here: deletion waits for the outermost entry.
        log.push_back("outer.continues");
    };
    engine->startAid(outer);
    const Log want = {"outer.begin", "outer.end", "inner.begin", "outer.continues", "outer.deleted"};
    EXPECT_EQ(log, want);
    // Only the inner Aid is left.
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(static_cast<TestAid*>(engine->activeAid())->tag, "inner");
}

TEST_F(AidsTest, AnAidStartingAnotherFromAMoveIsNeverUsedAfterItWasFreed)
{
    auto* outer = new TestAid("outer", &log, &alive);
    outer->onMove = [this](Pinsel* e) { e->startAid(new TestAid("inner", &log, &alive)); };
    engine->startAid(outer);
    log.clear();
    engine->mouseMove(nullptr, pt(3, 3), 0xFFFF, false, -1);
    // The outer Aid logs once more after its callback returns, although it has already been ended.
    // That is why its deletion has to come last.
    const Log want = {"outer.move", "outer.end", "inner.begin", "outer.afterMove", "outer.deleted"};
    EXPECT_EQ(log, want);
    log.clear();
    // A second move shows that the inner Aid has taken over and that the outer one gets nothing
    // more.
    engine->mouseMove(nullptr, pt(4, 4), 0xFFFF, false, -1);
    const Log next = {"inner.move", "inner.afterMove"};
    EXPECT_EQ(log, next);
}

TEST_F(AidsTest, StartAidCommitsThePendingList)
{
    // The group is left open on purpose: startAid has to close it and push what it holds.
    engine->beginUndoGroup(nullptr);
    engine->addUndo(new FBitmap::UndoAry());   // empty: dropped
    auto* layerUndo = new FBitmap::UndoAry();
    // The nested list makes this record non-empty, so unlike the one before it is kept.
    layerUndo->append(new FBitmap::UndoAry());
    engine->addUndo(layerUndo);
    engine->startAid(new TestAid("a", &log, &alive));
    EXPECT_EQ(engine->pushed.size(), 1u);
    EXPECT_EQ(engine->pending, nullptr);
    engine->cancelAids();
}

TEST_F(AidsTest, WithoutARootNothingIsStarted)
{
    engine->target = nullptr;
    // Both ways to a root have to be cut, since the engine can use this one when there is no
    // target.
    engine->fallbackRoot = nullptr;
    engine->startAid(new TestAid("a", &log, &alive));
    // The Aid was handed over and is deleted without ever being begun, so the caller has nothing
    // to free.
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine->activeAid(), nullptr);
}

TEST_F(AidsTest, KeyIdleAndTimerReachTheAidWithoutATarget)
{
    engine->startAid(new TestAid("a", &log, &alive));
    // Gives the engine a root to work with once the target is gone; without one, as the test above
    // shows, no Aid could be started.
    engine->fallbackRoot = root.get();
    engine->target = nullptr;
    log.clear();
    engine->keyDown(nullptr, 65, 0);
    engine->keyUp(nullptr, 65, 0);
    engine->idle(nullptr);
    engine->timer(nullptr);
    // Each of the four calls reaches the Aid exactly once and in order.
    const Log want = {"a.key65", "a.keyup", "a.idle", "a.timer"};
    EXPECT_EQ(log, want);
    engine->cancelAids();
}

} // namespace
} // namespace QV::tooltest
