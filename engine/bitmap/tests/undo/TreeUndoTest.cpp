/*
 * Checks the undo units that record changes to a document's node tree: children, channel slots,
 * the active list, offsets and swapped content. A table pairs each change with the unit that
 * records it and the sizes that unit must report. Two parameterized tests run the table on fresh
 * documents: one compares captured states across repeated applies, the other destroys the unit
 * after zero, one or two applies. Ownership ties the pieces together, since a node outside the
 * tree must be freed by the unit or by the document, but not by both. Single tests then cover
 * trees altered behind a unit's back, and merging.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/tests/FilledPlane.h"
#include "engine/bitmap/undo/UndoActiveChild.h"
#include "engine/bitmap/undo/UndoChild.h"
#include "engine/bitmap/undo/UndoOffset.h"
#include "engine/bitmap/undo/UndoSelection.h"
#include "engine/bitmap/undo/UndoSwapContent.h"
#include "engine/tiles/ChannelValues.h"

namespace QV {
namespace tree_undo_test {

using Unit = FBitmap::UndoBase;

// The plane is handed over raw: the trees built here own their nodes.
FBitmap* plane(int w, int h, uint16_t v) { return testkit::filledPlane(w, h, v).release(); }

// A document with three layers (the first two with masks) and two saved
// selections; the second layer is active.
struct Doc {
    std::unique_ptr<FBitmapRoot> root{newDocumentRoot(200, 150)};
    FBitmap* a = plane(200, 150, 0x1000);
    FBitmap* b = plane(120, 80, 0x2000);
    FBitmap* c = plane(64, 64, 0x3000);
    FBitmap* s0 = plane(200, 150, 0);
    FBitmap* s1 = plane(200, 150, 0xFFFF);
    FBitmap* spare = plane(90, 40, 0x4000);   // a node outside the tree

    // Children a, b, c get indices 0, 1, 2; slots 0 and 1 hold s0 and s1, and slot 2 stays empty.
    // The table and the single tests hard-code these numbers, so changing the order here changes
    // what they exercise.
    Doc()
    {
        a->resetMask(0xFFFF, 8);
        b->resetMask(0, 8);
        b->mask->setValueAt(Point(10, 10), 0xFFFF, false);
        b->setOffset(Point(30, 20));
        for (FBitmap* n : {a, b, c})
            root->addChild(n, false);
        root->setChannelSlot(root->appendChannelSlot(), s0);
        root->setChannelSlot(root->appendChannelSlot(), s1);
        root->appendChannelSlot();   // empty
        // An active node needs its list entry, its flag and, when it has a mask, its outline. They
        // are set by hand here and must agree, because the listing units are expected to restore
        // exactly this combination.
        root->activeNodes.add(b);
        b->rootListed = 1;
        b->ensureOutline(true, 1);
    }
    // The body runs before the root member is destroyed, so the spare's parent can still be read.
    // A spare inside the tree is left to the tree; a test whose unit has taken the spare must null
    // the pointer, or it would be deleted twice.
    ~Doc()
    {
        if (spare && !spare->parent)
            delete spare;
    }
};

// Everything a unit may change, compared as a whole.
struct State {
    // Pointers compare by identity, so a child put back at the wrong index or an active list in
    // another order counts as a difference.
    std::vector<FBitmap*> children, slots, active;
    std::vector<std::string> nodes;   // per node: parent, flags, outline, offset, size, a sample

    bool operator==(const State&) const = default;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of State;
// without it a mismatch would print as raw bytes.
void PrintTo(const State& s, std::ostream* os)
{
    *os << s.children.size() << " children, " << s.slots.size() << " slots, " << s.active.size() << " active";
    for (const std::string& n : s.nodes)
        *os << "\n  " << n;
}

// Parent and root are written as words and flags, not addresses, to keep failure text readable.
// The sample at (5, 5) lies inside even the smallest plane, 90 by 40 or 64 by 64, and is what
// reveals an inversion or a content swap.
std::string describe(Doc& d, FBitmap* n)
{
    const FBitmap* p = n->parent;
    const std::string where = p == d.root.get() ? "root" : p ? "other" : "none";
    return where + " listed " + std::to_string(n->rootListed) + " channel " + std::to_string(n->isChannel) +
           " outline " + std::to_string(n->outline ? 1 : 0) + " at " + std::to_string(n->offset.x) + "," +
           std::to_string(n->offset.y) + " size " + std::to_string(n->width) + "x" + std::to_string(n->height) +
           " sample " + std::to_string(n->valueAt(Point(5, 5))) + " root " + std::to_string(n->root != nullptr);
}

// The six nodes are described whether or not they are in the tree at the moment, so all of them
// must be alive: a unit that deleted a node it should only hold would be caught here by the
// sanitizers.
State capture(Doc& d)
{
    State s;
    for (int i = 0; i < d.root->count(); ++i)
        s.children.push_back((*d.root)[i]);
    for (int i = 0; i < d.root->channelCount(); ++i)
        s.slots.push_back(d.root->channel(i));
    for (int i = 0; i < d.root->activeNodes.count(); ++i)
        s.active.push_back(d.root->activeNodes[i]);
    for (FBitmap* n : {d.a, d.b, d.c, d.s0, d.s1, d.spare})
        s.nodes.push_back(describe(d, n));
    return s;
}

// One row of the table. The unit is normally built after the change it records; taking a selection
// out is the exception, where the constructor of the unit makes the change itself.
struct Case {
    const char* name;
    // Makes the change and returns the unit that records it.
    std::function<Unit*(Doc&)> make;
    // memorySize right after the change, and after one apply.
    std::function<int(Doc&)> memoryDone;
    std::function<int(Doc&)> memoryUndone;
    // Set for rows that put the spare into the tree. After an undo the unit holds it, and the
    // destruction test needs to know that.
    bool usesSpare = false;
    // Brings the document into the state before the change.
    std::function<void(Doc&)> prepare = nullptr;
};

// The expected sizes show who holds the node. An appended child costs 20 while it sits in the
// tree, and 20 plus its own memory once an apply has moved it into the unit; a removed child is
// the mirror image.
const Case kCases[] = {
    {"child appended",
     [](Doc& d) -> Unit* {
         d.root->addChild(d.spare, false);
         return new FBitmap::UndoChildAdd(d.root.get());
     },
     [](Doc&) { return 20; }, [](Doc& d) { return 20 + d.spare->memoryUsage(true); }, true},
    {"child inserted",
     [](Doc& d) -> Unit* {
         d.root->insertChild(1, d.spare, false);
         return new FBitmap::UndoChildIns(d.root.get(), 1, true);
     },
     [](Doc&) { return 20; }, [](Doc& d) { return 20 + d.spare->memoryUsage(true); }, true},
    {"child removed",
     [](Doc& d) -> Unit* {
         // Removal leaves b alive: the unit receives it on the next line and counts its memory
         // from then on, and capture still reads it.
         d.root->removeChildAt(1, false);
         return new FBitmap::UndoChildDel(d.root.get(), 1, d.b);
     },
     [](Doc& d) { return 20 + d.b->memoryUsage(true); }, [](Doc&) { return 20; }},
    {"content swapped",
     [](Doc& d) -> Unit* {
         // After the swap c shows the 90 by 40 plane of 0x5555, while other carries c's former 64
         // by 64 content and passes to the unit.
         FBitmap* other = plane(90, 40, 0x5555);
         other->setOffset(Point(7, 9));
         d.c->swapContent(other, true);
         return new FBitmap::UndoSwapContent(d.c, other);
     },
     [](Doc&) {
         // A fresh plane of the same size and fill serves as the yardstick, so the unit must
         // report exactly the memory of the node it holds, with no fixed part added.
         FBitmap* other = plane(64, 64, 0x3000);
         const int n = other->memoryUsage(true);
         delete other;
         return n;
     },
     [](Doc&) {
         FBitmap* other = plane(90, 40, 0x5555);
         const int n = other->memoryUsage(true);
         delete other;
         return n;
     }},
    {"selection put in",
     [](Doc& d) -> Unit* {
         d.root->setChannelSlot(2, d.spare);
         return new FBitmap::UndoNewSelection(d.root.get(), 2);
     },
     [](Doc&) { return 20; }, [](Doc&) { return 20; }, true},
    {"selection taken out",
     [](Doc& d) -> Unit* { return new FBitmap::UndoDelSelection(d.root.get(), 1); }, [](Doc&) { return 20; },
     [](Doc&) { return 20; }},
    {"selection inverted",
     [](Doc& d) -> Unit* {
         d.s0->invert(false);
         return new FBitmap::UndoRevSelection(d.root.get(), 0);
     },
     [](Doc&) { return 8; }, [](Doc&) { return 8; }},
    {"node listed",
     [](Doc& d) -> Unit* {
         d.root->activeNodes.add(d.a);
         d.a->rootListed = 1;
         d.a->ensureOutline(true, 1);
         return new FBitmap::UndoActiveChild(d.root.get(), d.a, true);
     },
     [](Doc&) { return 28; }, [](Doc&) { return 28; }},
    {"nodes unlisted",
     [](Doc& d) -> Unit* {
         // The order b, c matches the active list that prepare leaves, and undoing must bring back
         // that same order. Only b has an outline to rebuild.
         Array<FBitmap*> nodes;
         nodes.add(d.b);
         nodes.add(d.c);
         d.root->activeNodes.clear();
         for (FBitmap* n : {d.b, d.c}) {
             n->dropOutline();
             n->rootListed = 0;
         }
         return new FBitmap::UndoActiveChild(d.root.get(), nodes, false);
     },
     [](Doc&) { return 28; }, [](Doc&) { return 28; }, false,
     [](Doc& d) {
         d.root->activeNodes.add(d.c);   // c has no mask: listed without an outline
         d.c->rootListed = 1;
     }},
    {"active nodes moved",
     [](Doc& d) -> Unit* {
         // The unit is told only the distance: b goes from (30, 20) to (35, 17), and undoing has
         // to subtract (5, -3) again.
         d.b->setOffset(Point(d.b->offset.x + 5, d.b->offset.y - 3));
         return new FBitmap::UndoActiveChildMove(d.root.get(), 5, -3);
     },
     [](Doc&) { return 16; }, [](Doc&) { return 16; }},
    {"selection moved",
     [](Doc& d) -> Unit* {
         // Read before the move, since the unit is given the old offset and the node already
         // stands at the new one.
         const Point before = d.s1->offset;
         d.s1->setOffset(Point(40, -8));
         return new FBitmap::UndoOffsetSelection(d.s1, before);
     },
     [](Doc&) { return 28; }, [](Doc&) { return 28; }},
    {"node moved",
     [](Doc& d) -> Unit* {
         const Point before = d.a->offset;
         d.a->setOffset(Point(-3, 4));
         return new FBitmap::UndoOffset(d.a, before);
     },
     [](Doc&) { return 28; }, [](Doc&) { return 28; }},
};

class TreeUndoTable : public ::testing::TestWithParam<Case> {};

// Apply is an exchange, so one call undoes and the next redoes. Each call must reach the captured
// state exactly and move the reported size with it.
TEST_P(TreeUndoTable, ApplyTwiceGivesBackBothStates)
{
    const Case& c = GetParam();
    Doc d;
    if (c.prepare)
        c.prepare(d);
    const State before = capture(d);
    std::unique_ptr<Unit> u(c.make(d));
    const State done = capture(d);
    // Without a visible change the comparisons below would pass for a unit that does nothing.
    ASSERT_NE(before, done);
    EXPECT_EQ(u->memorySize(), c.memoryDone(d));
    // The second round starts from a unit that has already been through a full cycle, which would
    // expose anything used up by the first.
    for (int round = 0; round < 2; ++round) {
        u->apply(true);
        EXPECT_EQ(capture(d), before) << "round " << round;
        EXPECT_EQ(u->memorySize(), c.memoryUndone(d));
        u->apply(true);
        EXPECT_EQ(capture(d), done) << "round " << round;
        EXPECT_EQ(u->memorySize(), c.memoryDone(d));
    }
    u->finish();   // packs what it holds; nothing else changes
    EXPECT_EQ(capture(d), done);
}

// Destroyed in either state, a unit frees what it holds then and nothing
// else: the leak checker and the sanitizers watch every combination.
TEST_P(TreeUndoTable, DestroyedInEitherState)
{
    // Zero and two applies both end on the done side, but after two the unit has given up and
    // taken back its node once.
    for (int applies = 0; applies < 3; ++applies) {
        Doc d;
        if (GetParam().prepare)
            GetParam().prepare(d);
        std::unique_ptr<Unit> u(GetParam().make(d));
        for (int i = 0; i < applies; ++i)
            u->apply(false);
        // The spare node is the document's to delete only while no unit
        // holds it: outside the tree it is either unused or held.
        const bool held = GetParam().usesSpare && !d.spare->parent;
        // The question of who holds the spare is settled before this reset, because the reset may
        // delete it and its parent could no longer be read.
        u.reset();
        if (held)
            d.spare = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Units, TreeUndoTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string s = i.param.name;
                             // gtest accepts only letters, digits and underscores in a parameter
                             // name: "child removed" becomes "child_removed".
                             for (char& ch : s)
                                 if (ch == ' ')
                                     ch = '_';
                             return s;
                         });

// The children go a, b, spare, c, then a, b, c after the undo, then a, b once c is gone. The
// recorded index 2 now equals the count, and the redo must append.
TEST(TreeUndo, InsertedChildPastTheEndGoesLast)
{
    Doc d;
    d.root->insertChild(2, d.spare, false);
    FBitmap::UndoChildIns u(d.root.get(), 2, true);
    u.apply(false);
    EXPECT_EQ(d.root->count(), 3);
    d.root->removeChildAt(2, false);   // c leaves by other means
    std::unique_ptr<FBitmap> gone(d.c);
    u.apply(false);
    ASSERT_EQ(d.root->count(), 3);
    EXPECT_EQ((*d.root)[2], d.spare);
}

// The unit notes at construction which active nodes were visible, so later changes of visibility
// must not alter what it moves. Here it notes b and leaves c out.
TEST(TreeUndo, MoveTakesExactlyTheNodesItMoved)
{
    Doc d;
    d.root->activeNodes.add(d.c);
    d.c->rootListed = 1;
    d.c->visible = 0;   // not moved by the move
    d.b->setOffset(Point(35, 17));
    FBitmap::UndoActiveChildMove u(d.root.get(), 5, -3);
    d.b->visible = 0;   // hidden after the move: still taken back
    u.apply(true);
    EXPECT_EQ(d.b->offset, Point(30, 20));
    EXPECT_EQ(d.c->offset, Point(0, 0));
    u.apply(true);
    EXPECT_EQ(d.b->offset, Point(35, 17));
    FBitmap::UndoActiveChildMove none(d.root.get(), 0, 0);
    none.apply(true);
    EXPECT_EQ(d.b->offset, Point(35, 17));
}

// Slot 7 never existed and slot 2 disappears before the apply. Both units must leave the two
// remaining slots alone.
TEST(TreeUndo, SelectionUnitsIgnoreSlotsTheRootNoLongerHas)
{
    Doc d;
    FBitmap::UndoNewSelection u(d.root.get(), 2);
    FBitmap::UndoDelSelection gone(d.root.get(), 7);
    EXPECT_EQ(gone.held, nullptr);
    d.root->removeChannelSlot(2);
    u.apply(true);
    gone.apply(true);
    EXPECT_EQ(d.root->channelCount(), 2);
    EXPECT_EQ(d.root->channel(1), d.s1);
    FBitmap::UndoRevSelection rev(d.root.get(), 5);
    rev.apply(true);
}

// The root lists the work bitmaps of its selections. Taking s1 out must remove the entry and
// putting it back must add it again once, so the count runs 1, 0, 1.
TEST(TreeUndo, SelectionPutBackRegistersOnce)
{
    Doc d;
    FBitmap* work = plane(10, 10, 0);
    d.s1->setWorkBitmap(work);
    ASSERT_EQ(d.root->workBitmaps.count(), 1);
    FBitmap::UndoDelSelection u(d.root.get(), 1);
    EXPECT_EQ(d.root->workBitmaps.count(), 0);
    EXPECT_EQ(d.s1->root, nullptr);
    u.apply(true);
    EXPECT_EQ(d.root->channel(1), d.s1);
    EXPECT_EQ(d.root->workBitmaps.count(), 1);
    EXPECT_EQ(d.s1->root, d.root.get());
    EXPECT_EQ(d.s1->isChannel, 1);
    // Detached before the delete so that neither the selection nor the root is left pointing at
    // freed memory when the document is destroyed.
    d.s1->setWorkBitmap(nullptr);
    delete work;
}

// The unit holds s1 from its constructor. Applying exchanges it with whatever is in the slot by
// then, so the spare ends up in the unit rather than being lost.
TEST(TreeUndo, PuttingBackIntoAnOccupiedSlotHoldsTheOccupant)
{
    Doc d;
    FBitmap::UndoDelSelection u(d.root.get(), 1);
    d.root->setChannelSlot(1, d.spare);   // filled by other means meanwhile
    u.apply(true);
    EXPECT_EQ(d.root->channel(1), d.s1);
    EXPECT_EQ(u.held, d.spare);
    EXPECT_EQ(u.holding, 1);
    d.spare = nullptr;   // the unit deletes it
}

// The unit believes it listed b. With b missing from the list there is nothing to take off, so
// flag and outline stay, yet the unit still changes sides and lists b on the next apply.
TEST(TreeUndo, UnlistingSkipsNodesAlreadyOff)
{
    Doc d;
    FBitmap::UndoActiveChild u(d.root.get(), d.b, true);
    d.root->activeNodes.clear();   // taken off by other means, flag and outline kept
    u.apply(true);
    EXPECT_EQ(d.b->rootListed, 1);
    EXPECT_NE(d.b->outline, nullptr);
    EXPECT_EQ(u.listed, 0);
    u.apply(true);   // listing again builds nothing twice
    EXPECT_EQ(d.root->activeNodes.count(), 1);
    u.discard();
    EXPECT_EQ(u.nodes.count(), 0);
}

// Two arrays merge when each holds a single move of the same selection. A second move in the later
// array is enough to refuse. Asking does not take the later array over, so it is deleted here.
TEST(TreeUndo, SuccessiveSelectionMovesFoldIntoOneStep)
{
    Doc d;
    FBitmap::UndoAry ary;
    ary.append(new FBitmap::UndoOffsetSelection(d.s1, Point(0, 0)));
    auto* later = new FBitmap::UndoAry;
    later->append(new FBitmap::UndoOffsetSelection(d.s1, Point(1, 1)));
    EXPECT_TRUE(ary.canMerge(later));
    later->append(new FBitmap::UndoOffsetSelection(d.s1, Point(2, 2)));
    EXPECT_FALSE(ary.canMerge(later));
    delete later;
    FBitmap::UndoOffset plain(d.a, Point(0, 0));
    EXPECT_FALSE(ary.canMerge(&plain));   // a node's own move does not fold
}

} // namespace tree_undo_test
} // namespace QV
