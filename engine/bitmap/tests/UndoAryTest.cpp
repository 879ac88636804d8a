/*
 * Checks the undo array, an ordered list of units that it owns, replays and can fold other units
 * into. Each RecordingUnit writes its applies, discards and deletion to the test's EventLog, so
 * the tests read the order of calls from log.lines and clear it between steps. The log is declared
 * before the arrays because units still write to it while they are being deleted.
 */
#include "engine/bitmap/UndoAry.h"

#include <gtest/gtest.h>

#include "engine/bitmap/tests/NodeFakes.h"

namespace QV {
namespace {

using testing::EventLog;
using testing::RecordingUnit;
using Lines = std::vector<std::string>;
using Kind = FBitmap::UndoBase::MergeKind;
using UndoAry = FBitmap::UndoAry;

TEST(UndoAry, AppliesAlternatelyBackwardsAndForwards)
{
    EventLog log;
    UndoAry ary;
    for (int i = 1; i <= 3; ++i)
        ary.append(new RecordingUnit(log, i));
    // A null unit is ignored, so the count stays at 3.
    ary.append(nullptr);
    EXPECT_EQ(ary.count(), 3);
    // Each apply runs opposite to the one before, starting from the last unit: undo, redo, undo,
    // redo.
    for (int k = 0; k < 4; ++k)
        ary.apply(true);
    EXPECT_EQ(log.lines, (Lines{"apply 3", "apply 2", "apply 1", "apply 1", "apply 2", "apply 3", "apply 3",
                                "apply 2", "apply 1", "apply 1", "apply 2", "apply 3"}));
    log.lines.clear();
    // Discard tells the units in forward order but leaves them in the array.
    ary.discard();
    EXPECT_EQ(ary.count(), 3);
    EXPECT_EQ(log.lines, (Lines{"discard 1", "discard 2", "discard 3"}));
}

TEST(UndoAry, MemorySizeIsTheHeaderPlusTheUnitsAsTheyAreNow)
{
    EventLog log;
    UndoAry ary;
    // An empty array reports 24, its own header; the units' sizes are added to that.
    EXPECT_EQ(ary.memorySize(), 24);
    ary.append(new RecordingUnit(log, 1, 100));
    EXPECT_EQ(ary.memorySize(), 124);
    auto* later = new UndoAry();
    later->append(new RecordingUnit(log, 2, 50));
    // The array takes over the unit but not the other array's header: 24 + 100 + 50 = 174.
    ary.add(later);
    // Units folded in later count from then on.
    EXPECT_EQ(ary.memorySize(), 174);
}

TEST(UndoAry, AddMovesTheUnitsInOrderAndDeletesTheEmptiedArray)
{
    EventLog log;
    UndoAry ary;
    for (int i = 1; i <= 3; ++i)
        ary.append(new RecordingUnit(log, i));
    auto* later = new UndoAry();
    later->append(new RecordingUnit(log, 4));
    later->append(new RecordingUnit(log, 5));
    // This call deletes later, so the pointer must not be used afterwards. Units 4 and 5 land
    // behind 1 to 3, which is why the undo starts at 5.
    ary.add(later);
    ASSERT_EQ(ary.count(), 5);
    ary.apply(true);
    EXPECT_EQ(log.lines, (Lines{"apply 5", "apply 4", "apply 3", "apply 2", "apply 1"}));
    log.lines.clear();
    // An empty array is deleted and changes nothing; a plain unit is appended.
    ary.add(new UndoAry());
    EXPECT_EQ(ary.count(), 5);
    ary.add(new RecordingUnit(log, 6));
    ary.add(nullptr);
    EXPECT_EQ(ary.count(), 6);
    // Folding moves the units without applying, discarding or deleting them.
    EXPECT_TRUE(log.lines.empty());
}

TEST(UndoAry, CanMergeRules)
{
    EventLog log;
    UndoAry empty;
    RecordingUnit any(log, 1);
    EXPECT_TRUE(empty.canMerge(&any));
    EXPECT_FALSE(empty.canMerge(nullptr));

    // Both kinds follow the same rule: an array with one unit accepts a unit of its own kind,
    // given bare or as the single unit of another array.
    for (Kind kind : {Kind::OffsetSelection, Kind::ActiveChildMove}) {
        UndoAry ary;
        ary.append(new RecordingUnit(log, 1, 10, kind));
        RecordingUnit same(log, 2, 10, kind);
        EXPECT_TRUE(ary.canMerge(&same));
        UndoAry one;
        one.append(new RecordingUnit(log, 3, 10, kind));
        EXPECT_TRUE(ary.canMerge(&one));
        UndoAry two;
        two.append(new RecordingUnit(log, 4, 10, kind));
        two.append(new RecordingUnit(log, 5, 10, kind));
        // Two units are refused even though both have the matching kind.
        EXPECT_FALSE(ary.canMerge(&two));
        RecordingUnit other(log, 6);
        EXPECT_FALSE(ary.canMerge(&other));
    }
    UndoAry plain;
    plain.append(new RecordingUnit(log, 7));
    RecordingUnit other(log, 8);
    // Neither unit was given a kind here, and matching defaults are not enough to merge.
    EXPECT_FALSE(plain.canMerge(&other));
}

TEST(UndoAry, DeletesItsUnits)
{
    EventLog log;
    {
        UndoAry ary;
        ary.append(new RecordingUnit(log, 1));
        ary.append(new RecordingUnit(log, 2));
    }
    EXPECT_EQ(log.lines, (Lines{"delete 1", "delete 2"}));
}

TEST(UndoAry, HolderDeletesWhatItStillHolds)
{
    EventLog log;
    {
        FBitmap::UndoAryPtr held(new UndoAry);
        held->append(new RecordingUnit(log, 1));
    }
    EXPECT_EQ(log.lines, (Lines{"delete 1"}));
    log.lines.clear();
    UndoAry* taken = nullptr;
    {
        FBitmap::UndoAryPtr held(new UndoAry);
        held->append(new RecordingUnit(log, 2));
        // Release hands the array to the caller, so the end of the scope deletes nothing and the
        // explicit delete below is needed.
        taken = held.release();
    }
    EXPECT_TRUE(log.lines.empty());
    delete taken;
    EXPECT_EQ(log.lines, (Lines{"delete 2"}));
}

TEST(UndoAry, PackTreeVisitsEveryNodeOnce)
{
    // A local class cannot use the automatic variables of its function, so pack reaches the vector
    // through this static pointer.
    static std::vector<int>* order;
    struct PackNode : testing::FakeNode {
        int id;
        explicit PackNode(int i) : FakeNode(1, 1), id(i) {}
        void pack() override { order->push_back(id); }
    };
    std::vector<int> seen;
    order = &seen;
    PackNode top(1);
    top.setSecondary(new PackNode(2), false);
    top.setMask(new PackNode(3), false);
    auto* child = new PackNode(4);
    child->setMask(new PackNode(5), false);
    top.addChild(child, false);
    top.addChild(new PackNode(6), false);
    FBitmap::packTree(&top);
    // A node comes before its parts: secondary, then mask, then children, and a child's own mask
    // (5) comes before the next child (6).
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

} // namespace
} // namespace QV
