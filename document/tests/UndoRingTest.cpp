/*
 * Exercises the undo ring with records that log their own undo, redo and deletion, so a test can
 * compare both the order of events and the ring's counters. The ring takes ownership of what is
 * pushed: records come from new and are deleted by the ring when trimmed, dropped or destroyed.
 * The memory limit, the log pointer and the cursor hook are global state, so they are put back
 * once a test is done. Later tests cover the registry, which picks the oldest step across several
 * rings.
 */
#include "document/UndoRing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/AppGlobals.h"
#include "document/TvkUndoBase.h"
#include "document/UndoRegistry.h"
#include "ModelFakes.h"

namespace {

// Null switches logging off. Records reach the log through this pointer because the ring, not the
// test, decides when they are deleted.
std::vector<std::string>* undoLog = nullptr;

// A record of a given size that logs what happens to it.
class LoggedRecord : public TvkUndoBase {
public:
    LoggedRecord(std::string name, int64_t bytes, int* alive = nullptr) : name_(std::move(name)), alive_(alive)
    {
        size = bytes;
        // The counter belongs to the test and must outlive the records, since the destructor
        // writes to it.
        if (alive_)
            ++*alive_;
    }
    ~LoggedRecord() override
    {
        if (alive_)
            --*alive_;
        if (undoLog)
            undoLog->push_back("delete " + name_);
    }
    void Undo() override
    {
        if (undoLog)
            undoLog->push_back("undo " + name_);
    }
    void Redo() override
    {
        if (undoLog)
            undoLog->push_back("redo " + name_);
    }

private:
    std::string name_;
    int* alive_;
};

class UndoRingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        undoLog = &log;
        appGlobals().setUndoCacheMB(16);
    }
    void TearDown() override
    {
        // The log is a member of the fixture and dies with it, so the pointer must not stay
        // behind.
        undoLog = nullptr;
        appGlobals().setUndoCacheMB(16);
    }
    std::vector<std::string> log;
};

TEST_F(UndoRingTest, TwoThousandPushesKeepNineteenNinetyNine)
{
    int alive = 0;
    {
        UndoRing ring;
        // Only the live count matters here, so the records log nothing.
        undoLog = nullptr;
        for (int i = 0; i < 2000; ++i)
            ring.Push(new LoggedRecord(std::to_string(i), 1, &alive));
        // Size 1 per record stays far below 16 MB, so it is the ring's step limit, not the byte
        // limit, that removes the one missing record.
        EXPECT_EQ(alive, 1999);
        EXPECT_EQ(ring.undoableCount(), 1999);
        EXPECT_EQ(ring.totalBytes, 1999);
    }
    EXPECT_EQ(alive, 0);
}

TEST_F(UndoRingTest, PushDropsRedoFirst)
{
    UndoRing ring;
    ring.Push(new LoggedRecord("a", 10));
    ring.Push(new LoggedRecord("b", 20));
    ring.Push(new LoggedRecord("c", 30));
    EXPECT_EQ(ring.Undo(), 1);
    EXPECT_EQ(ring.Undo(), 1);
    EXPECT_EQ(ring.redoCount, 2);
    // Undone records still count towards the bytes: 10 + 20 + 30.
    EXPECT_EQ(ring.totalBytes, 60);
    log.clear();
    ring.Push(new LoggedRecord("d", 5));
    // Redo records go oldest first, and pushing d does not run its Redo.
    EXPECT_EQ(log, (std::vector<std::string>{"delete b", "delete c"}));
    EXPECT_EQ(ring.redoCount, 0);
    EXPECT_EQ(ring.totalBytes, 15);
    EXPECT_EQ(ring.undoableCount(), 2);
}

TEST_F(UndoRingTest, UndoRedoAnswers)
{
    UndoRing ring;
    EXPECT_EQ(ring.Undo(), 0);
    EXPECT_EQ(ring.Redo(), 2);
    ring.Push(new LoggedRecord("a", 1));
    // The step did run, as the log below shows; 0 tells that no further undo is left, while Redo
    // answers 2 when it had nothing to do.
    EXPECT_EQ(ring.Undo(), 0);   // nothing undoable left
    EXPECT_EQ(ring.Redo(), 1);
    EXPECT_EQ(ring.Redo(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"undo a", "redo a"}));
}

TEST_F(UndoRingTest, TrimmingByTable)
{
    struct Case {
        int64_t limitMB;
        std::vector<int64_t> sizesMB;
        int keptAfter;
    } cases[] = {
        {16, {5, 5, 5, 2}, 3},          // 17 MB: down to 12 (12 x 4 / 3 <= 16)
        {16, {4, 4, 4, 4}, 4},          // exactly 16: no trim
        {16, {1, 40}, 1},               // the newest stays even alone
        {0, {1, 1, 1}, 1},
        {4096, {1500, 1500, 1500}, 2},  // limit above 2 GB, totals near it
        {4096, {1000, 1000, 1000, 1000, 97}, 3},
    };
    for (const Case& c : cases) {
        appGlobals().setUndoCacheMB(c.limitMB);
        UndoRing ring;
        for (int64_t s : c.sizesMB)
            ring.Push(new LoggedRecord("r", s << 20));
        EXPECT_EQ(ring.undoableCount(), c.keptAfter) << c.limitMB;
        int64_t sum = 0;
        // Sums from the newest end, which proves that the oldest records were the ones dropped.
        for (int i = 0; i < c.keptAfter; ++i)
            sum += c.sizesMB[c.sizesMB.size() - 1 - i] << 20;
        EXPECT_EQ(ring.totalBytes, sum);
    }
}

TEST_F(UndoRingTest, ArrayOrder)
{
    auto* group = new TvkUndoArray;
    group->append(new LoggedRecord("1", 1));
    group->append(new LoggedRecord("2", 2));
    group->append(new LoggedRecord("3", 3));
    EXPECT_EQ(group->Size(), 6);
    UndoRing ring;
    ring.Push(group);
    ring.Undo();
    ring.Redo();
    // A group undoes its members backwards and redoes them forwards, as later changes may rest on
    // earlier ones.
    EXPECT_EQ(log, (std::vector<std::string>{"undo 3", "undo 2", "undo 1", "redo 1", "redo 2", "redo 3"}));
}

TEST_F(UndoRingTest, DestroyingDeletesAllAndLeavesRegistry)
{
    // Compared relatively, because the registry counts the rings of the whole process.
    const int before = undoRingCount();
    auto* ring = new UndoRing;
    EXPECT_EQ(undoRingCount(), before + 1);
    ring->Push(new LoggedRecord("a", 1));
    ring->Push(new LoggedRecord("b", 1));
    ring->Push(new LoggedRecord("c", 1));
    // Leaves two undoable records and one redo record, so the destructor has to free both sides.
    ring->Undo();
    log.clear();
    delete ring;
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(undoRingCount(), before);
}

TEST_F(UndoRingTest, WaitCursorAroundUndoAndRedo)
{
    struct Cursor : CursorHook {
        std::string seen;
        void showWait() override { seen += "W"; }
        void showArrow() override { seen += "A"; }
    } cursor;
    appHooks().cursor = &cursor;
    UndoRing ring;
    ring.Push(new LoggedRecord("a", 1));
    ring.Undo();
    ring.Redo();
    // The hook is global and would otherwise point at a dead local.
    appHooks().cursor = nullptr;
    EXPECT_EQ(cursor.seen, "WAWA");
}

TEST_F(UndoRingTest, DropOldestAcrossRingsBySequence)
{
    UndoRing first, second;
    first.Push(new LoggedRecord("f1", 1));
    second.Push(new LoggedRecord("s1", 1));
    first.Push(new LoggedRecord("f2", 1));
    second.Push(new LoggedRecord("s2", 1));
    second.Push(new LoggedRecord("s3", 1));
    second.Undo();
    log.clear();
    // s3 is a redo record and goes first; then f1 is the oldest of all.
    EXPECT_TRUE(dropOldestUndoStep());
    EXPECT_EQ(log, (std::vector<std::string>{"delete s3", "delete f1"}));
    log.clear();
    EXPECT_TRUE(dropOldestUndoStep());
    EXPECT_EQ(log, (std::vector<std::string>{"delete s1"}));
    // Each ring keeps its newest step.
    EXPECT_FALSE(dropOldestUndoStep());
    EXPECT_EQ(first.undoableCount(), 1);
    EXPECT_EQ(second.undoableCount(), 1);
    purgeAllUndo();
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(second.totalBytes, 0);
}

TEST_F(UndoRingTest, SequenceStampsGrow)
{
    // Stamps are given at construction, without any push. These records live on the stack, so they
    // must not go to a ring, which would delete them.
    LoggedRecord a("a", 0), b("b", 0);
    EXPECT_LT(a.stamp, b.stamp);
}

} // namespace
