/*
 * Builds small node trees from fakes and checks what attaching, changing and invalidating nodes
 * tells the observers, caches and recorders around them. The recorders append text lines to one
 * shared log, so comparing the log checks the content and the order of calls at once. Tests clear
 * the log after setup and then make the call under test, so setup noise cannot reach the expected
 * lines. Nodes made with new are handed to a group; removal hands them back, and the test then
 * deletes them or attaches them again.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/tests/NodeFakes.h"

namespace QV {
namespace {

using testing::EventLog;
using testing::FakeGroup;
using testing::FakeNode;
using testing::FakeRoot;
using testing::RecordingCache;
using testing::RecordingObserver;
using testing::RecordingUnit;
using Lines = std::vector<std::string>;

// Members are destroyed in reverse order: the group goes first, while the observers registered on
// it and the log they write to still exist. Keep the log first and the group last.
struct Tree : ::testing::Test {
    EventLog log;
    RecordingObserver parentWatch{log, "p"};
    RecordingObserver childWatch{log, "c"};
    FakeGroup group;
};

TEST_F(Tree, AddChildSendsTheParentEventThenTheChildEvent)
{
    group.addObserver(&parentWatch);
    // Added before the child under test so that the insertion index is 1, which tells it apart
    // from a default of 0 in the log.
    group.addChild(new FakeNode(1, 1), false);
    auto* child = new FakeNode(5, 5);
    child->addObserver(&childWatch);
    EXPECT_EQ(group.addChild(child, true), 1);
    // The parent hears event 17 with the insertion index first. Event 4101 then goes to the
    // child's observer before the parent's.
    EXPECT_EQ(log.lines, (Lines{"p 17 1", "c 4101 0", "p 4101 0"}));
    EXPECT_EQ(child->parent, &group);
}

TEST_F(Tree, InsertChildIndexes)
{
    for (int i = 0; i < 3; ++i)
        group.addChild(new FakeNode(1, 1), false);
    group.addObserver(&parentWatch);
    auto* appended = new FakeNode(1, 1);
    // Index -1 means append: with three children present the new one lands at 3.
    EXPECT_EQ(group.insertChild(-1, appended, true), 3);
    // Event 14 carries the index as requested, -1, and not the resulting 3.
    EXPECT_EQ(log.lines, (Lines{"p 14 -1", "p 4098 0"}));
    auto* first = new FakeNode(1, 1);
    EXPECT_EQ(group.insertChild(0, first, false), 0);
    EXPECT_EQ(group[0], first);
    // Inserting at 0 pushed the appended node from 3 to 4.
    EXPECT_EQ(group[4], appended);
    auto* atEnd = new FakeNode(1, 1);
    // An index equal to the count, here 5, is still valid and appends.
    EXPECT_EQ(group.insertChild(5, atEnd, false), 5);
    // Past the end: refused without a trace.
    log.lines.clear();
    // A refused node stays with the caller, so one on the stack can be used here.
    FakeNode stray(1, 1);
    EXPECT_EQ(group.insertChild(7, &stray, true), -1);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(stray.parent, nullptr);
    EXPECT_EQ(group.count(), 6);
}

TEST_F(Tree, RemoveChildAtMovesLaterChildrenAndHandsTheChildBack)
{
    FakeNode* kids[3];
    for (auto*& k : kids)
        group.addChild(k = new FakeNode(1, 1), false);
    group.addObserver(&parentWatch);
    kids[1]->addObserver(&childWatch);
    // Taking out the middle child shows the shift: kids[2] moves from index 2 to 1.
    group.removeChildAt(1, true);
    EXPECT_EQ(log.lines, (Lines{"p 18 1", "c 4102 0", "p 4102 0"}));
    EXPECT_EQ(group.count(), 2);
    EXPECT_EQ(group[1], kids[2]);
    EXPECT_EQ(kids[1]->parent, nullptr);
    // Removal only detaches. The node belongs to the caller again, who has to delete it.
    delete kids[1];
    group.removeChildAt(1, false);
    EXPECT_EQ(group.count(), 1);
    delete kids[2];
    // Outside the children: nothing.
    group.removeChildAt(5, true);
    // Here -1 does not mean the last child, unlike in insertChild, where it appends.
    group.removeChildAt(-1, true);
    EXPECT_EQ(group.count(), 1);
}

TEST_F(Tree, AttachingDeepMarksEveryAncestorDirty)
{
    auto* a = new FakeGroup();
    auto* b = new FakeGroup();
    auto* c = new FakeGroup();
    group.addChild(a, false);
    a->addChild(b, false);
    b->addChild(c, false);
    // The flags are cleared once the chain is complete, so only the attachment below can set them
    // again.
    for (FBitmap* n : {static_cast<FBitmap*>(&group), static_cast<FBitmap*>(a), static_cast<FBitmap*>(b),
                       static_cast<FBitmap*>(c)})
        n->composeDirty = 0;
    // The false argument holds back events only; the dirty mark still climbs from c through b and
    // a to the group.
    c->addChild(new FakeNode(1, 1), false);
    EXPECT_EQ(c->composeDirty, 1);
    EXPECT_EQ(b->composeDirty, 1);
    EXPECT_EQ(a->composeDirty, 1);
    EXPECT_EQ(group.composeDirty, 1);
}

TEST(TreeRoot, RegistrationFollowsAttachment)
{
    FakeRoot root;
    auto* layer = new FakeNode(10, 10);
    auto* work = new FakeNode(10, 10);
    layer->setWorkBitmap(work);
    // Set while the layer has no root yet: the flag is the node's own state, and the root's
    // activeNodes list follows it on attachment.
    layer->rootListed = 1;
    auto* maskNode = new FakeNode(10, 10);
    layer->setMask(maskNode, false);
    root.addChild(layer, false);
    EXPECT_EQ(layer->root, &root);
    // The mask was never added to the root itself; it gets its root through the layer that carries
    // it.
    EXPECT_EQ(maskNode->root, &root);
    EXPECT_TRUE(layer->isRootListed());
    ASSERT_EQ(root.workBitmaps.count(), 1);
    EXPECT_EQ(root.workBitmaps[0], work);
    root.removeChildAt(0, false);
    EXPECT_EQ(layer->root, nullptr);
    EXPECT_EQ(maskNode->root, nullptr);
    EXPECT_EQ(root.activeNodes.count(), 0);
    EXPECT_EQ(root.workBitmaps.count(), 0);
    // Detaching empties the root's lists but leaves the node's flag, which is why the second
    // addChild below registers the layer again without further setup.
    EXPECT_EQ(layer->rootListed, 1);
    root.addChild(layer, false);
    EXPECT_EQ(root.activeNodes.count(), 1);
}

TEST_F(Tree, SettersSendOnlyOnChange)
{
    FakeNode n(10, 10);
    n.addObserver(&parentWatch);
    // These values are the ones a new 10 x 10 node already has, so each setter must return without
    // an event.
    n.setVisible(true);
    n.setEditable(true);
    n.setOpacity(0xFFFF);
    n.setBlendMode(1);
    n.setSize(10, 10);
    EXPECT_TRUE(n.setName(nullptr));
    EXPECT_TRUE(log.lines.empty());
    n.setVisible(false);
    n.setEditable(false);
    n.setOpacity(3);
    n.setBlendMode(2);
    // setName answers whether the name was already the same: false for the change, true for the
    // repeat, which also sends nothing.
    EXPECT_FALSE(n.setName("名前"));
    EXPECT_TRUE(n.setName("名前"));
    n.setSize(20, 10);
    // Six changes give six lines in call order; the repeated name adds none.
    EXPECT_EQ(log.lines, (Lines{"p 2 0", "p 3 0", "p 6 0", "p 5 0", "p 9 0", "p 12 0"}));
    EXPECT_FALSE(n.setName(""));
    EXPECT_EQ(n.name.text(), nullptr);
}

TEST_F(Tree, SetVisibleAllComparesWithListed)
{
    FakeNode n(10, 10);
    n.addObserver(&parentWatch);
    // Written directly to make listed differ from visible, which is still 1. The first call below
    // finds listed already 0 and leaves visible alone.
    n.listed = 0;
    n.setVisibleAll(false);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(n.visible, 1);
    n.setVisibleAll(true);
    // One event 4 stands for the whole change, in place of the separate events 2 and 3 that
    // setVisible and setEditable send.
    EXPECT_EQ(log.lines, (Lines{"p 4 0"}));
    n.setVisibleAll(false);
    EXPECT_EQ(n.visible, 0);
    EXPECT_EQ(n.editable, 0);
}

TEST_F(Tree, OpacityInvalidatesOnlyWhileSomethingShows)
{
    FakeNode n(10, 10);
    RecordingCache cache(log);
    n.addCache(&cache, false);
    // The field is written directly, so starting from a hidden node logs nothing.
    n.opacity = 0;
    n.setOpacity(0x8000);
    EXPECT_EQ(log.lines.size(), 1u);
    log.lines.clear();
    // Going to 0 must invalidate too, since what was showing at 0x8000 has to disappear. It is
    // enough that the old or the new opacity is above 0.
    n.setOpacity(0);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(Tree, InvalidationReachesCachesParentsAndChangeGrids)
{
    auto* child = new FakeNode(100, 100);
    group.addChild(child, false);
    child->setOffset(Point(10, 20));
    RecordingCache own(log), up(log);
    child->addCache(&own, false);
    group.addCache(&up, false);
    child->tileChanges = new FBitmap::CacheFBitmap(child);
    // The grid starts with no tile marked, so a mark found later comes from the invalidation.
    child->tileChanges->markAll(false);
    log.lines.clear();
    Rect r;
    r.set(0, 0, 5, 5, false);
    child->invalidateRect(r, false);
    // The node's own cache comes first in its own coordinates, then the parent's cache with the
    // offset (10, 20) added: 0,0,5,5 becomes 10,20,15,25.
    EXPECT_EQ(log.lines, (Lines{"rect 0,0,5,5 off", "rect 10,20,15,25 off"}));
    EXPECT_TRUE(child->tileChanges->testTile(Point(0, 0)));
    // Tiles are 64 pixels wide, so a rectangle ending at column 5 stays within tile 0.
    EXPECT_FALSE(child->tileChanges->testTile(Point(1, 0)));
    log.lines.clear();
    child->invalidateTile(Point(1, 2), true);
    // The point is shifted like a pixel: (1, 2) plus (10, 20) gives 11,22.
    EXPECT_EQ(log.lines, (Lines{"pixel 1,2", "pixel 11,22"}));
}

// A work bitmap shows over its node (a gradient's preview): dropping it
// tells its area to the caches above, as painting into it did.
TEST_F(Tree, ADroppedWorkBitmapIsToldToTheCachesAbove)
{
    auto* layer = new FakeNode(100, 100);
    group.addChild(layer, false);
    layer->setOffset(Point(10, 20));
    RecordingCache up(log);
    group.addCache(&up, false);
    layer->setWorkBitmap(new FakeNode(30, 40));
    log.lines.clear();
    layer->clearWorkBitmap();
    EXPECT_EQ(layer->workBitmap, nullptr);
    // Rectangles include their last pixel: the 30 x 40 work bitmap at offset (10, 20) ends at 10 +
    // 29 = 39 and 20 + 39 = 59.
    EXPECT_EQ(log.lines, (Lines{"rect 10,20,39,59 on"}));
    group.removeCache(&up, false, false);
}

TEST_F(Tree, InvalidationOfANodeMovedToTheEdgeOfTheRangeStaysThere)
{
    // A script can move a node anywhere; its rectangles seen from the
    // parent are held at the range's edge instead of wrapping around.
    struct Case {
        Point offset;
        const char* up;
    } cases[] = {
        {Point(INT32_MAX - 5, INT32_MAX - 3), "rect 2147483642,2147483644,2147483647,2147483647 off"},
        {Point(INT32_MIN + 2, INT32_MIN), "rect -2147483646,-2147483648,-2147483641,-2147483643 off"},
    };
    for (const Case& c : cases) {
        auto* child = new FakeNode(100, 100);
        group.addChild(child, false);
        // Moved before the cache is attached and the log cleared, so that only the invalidation is
        // recorded.
        child->setOffset(c.offset);
        RecordingCache up(log);
        group.addCache(&up, false);
        log.lines.clear();
        Rect r;
        r.set(0, 0, 5, 5, false);
        child->invalidateRect(r, false);
        // In the first case the right edge, INT32_MAX - 5 + 5, just fits, while the bottom,
        // INT32_MAX - 3 + 5, would be 2 too far and is held at 2147483647. The second case starts
        // at the low end and fits without holding.
        EXPECT_EQ(log.lines, (Lines{c.up}));
        // The group outlives this pass's cache, so the cache is taken off before it goes out of
        // scope; otherwise the next pass would invalidate into a dead object.
        group.removeCache(&up, false, false);
        group.removeChildAt(0, false);
        delete child;
    }
}

TEST_F(Tree, ContentInvalidationWalksTheNodesTiles)
{
    FakeNode n(130, 70);   // 3 x 2 tiles, every one undecided
    RecordingCache cache(log);
    n.addCache(&cache, false);
    n.invalidateContent(Point(0, 0), true);
    // The tiles of a row are joined into one rectangle, and rows stay separate. The rectangles
    // cover whole tiles, so they run past the node's 130 x 70 to 3 * 64 - 1 = 191 and 2 * 64 - 1 =
    // 127.
    EXPECT_EQ(log.lines, (Lines{"rect 0,0,191,63 on", "rect 0,64,191,127 on"}));
}

// A node's content invalidation is skipped only where it would reach
// nothing (a tree being read): each receiver alone makes it heard, and a
// heard one still marks what it marked.
TEST_F(Tree, ContentInvalidationIsSkippedOnlyWhereNothingHearsIt)
{
    enum class Receiver {
        None, OwnCache, TopCache, OwnChangeGrid, GroupChangeGrid, ParentChangeGrid, DependentCache,
        DependentsParentCache, RootCache, RootDependentCache, RootChangeGrid
    };
    // Each row sets up at most one receiver. A change grid counts when it is the node's own or the
    // one kept for its parent; the grid of a group above it, or of the root for a channel, does
    // not.
    const struct {
        const char* name;
        Receiver receiver;
        bool channel;   // the node is a channel of the root
        bool heard;
    } cases[] = {
        {"nothing", Receiver::None, false, false},
        {"own cache", Receiver::OwnCache, false, true},
        {"the root's cache, two up", Receiver::TopCache, false, true},
        {"own change grid", Receiver::OwnChangeGrid, false, true},
        {"a group's own change grid", Receiver::GroupChangeGrid, false, false},
        {"change grid kept for the parent", Receiver::ParentChangeGrid, false, true},
        {"a dependent's cache", Receiver::DependentCache, false, true},
        {"a dependent's parent's cache", Receiver::DependentsParentCache, false, true},
        {"channel: the root's cache", Receiver::RootCache, true, true},
        {"channel: a dependent of the root", Receiver::RootDependentCache, true, true},
        {"channel: the root's change grid", Receiver::RootChangeGrid, true, false},
        {"channel: nothing", Receiver::None, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCache cache(log);
        FakeGroup elsewhere;
        FakeRoot root;
        auto* mid = new FakeGroup();
        root.addChild(mid, false);
        auto* node = new FakeNode(130, 70);
        // Set before attaching. A channel hangs directly under the root, while an ordinary node
        // sits one group deeper, so the root's cache is two levels up.
        node->isChannel = c.channel ? 1 : 0;
        (c.channel ? static_cast<FBitmap*>(&root) : mid)->addChild(node, false);
        FakeNode dependent(1, 1);
        // This dependent has a parent of its own in a separate tree, so a cache on that parent is
        // reachable only through the dependent.
        auto* placed = new FakeNode(1, 1);
        elsewhere.addChild(placed, false);
        switch (c.receiver) {
        case Receiver::None: break;
        case Receiver::OwnCache: node->addCache(&cache, false); break;
        case Receiver::TopCache: root.addCache(&cache, false); break;
        case Receiver::OwnChangeGrid:
            node->tileChanges = new FBitmap::CacheFBitmap(node);
            node->tileChanges->markAll(false);
            break;
        case Receiver::GroupChangeGrid: mid->tileChanges = new FBitmap::CacheFBitmap(mid); break;
        case Receiver::ParentChangeGrid:
            node->parentTileChanges = new FBitmap::CacheFBitmap(node);
            node->parentTileChanges->markAll(false);
            break;
        case Receiver::DependentCache:
            dependent.addCache(&cache, false);
            node->dependents.add(&dependent);
            break;
        case Receiver::DependentsParentCache:
            elsewhere.addCache(&cache, false);
            node->dependents.add(placed);
            break;
        case Receiver::RootCache: root.addCache(&cache, false); break;
        case Receiver::RootDependentCache:
            dependent.addCache(&cache, false);
            root.dependents.add(&dependent);
            break;
        case Receiver::RootChangeGrid: root.tileChanges = new FBitmap::CacheFBitmap(&root); break;
        }
        // The prediction is checked first; the real invalidation below then has to agree with it.
        EXPECT_EQ(node->invalidationHeard(), c.heard);
        log.lines.clear();
        node->invalidateContent(Point(0, 0), true);
        // Kept apart from heard because a change grid makes the invalidation heard yet writes
        // nothing to the log.
        const bool cacheHeard = c.receiver == Receiver::OwnCache || c.receiver == Receiver::TopCache ||
                                c.receiver == Receiver::DependentCache ||
                                c.receiver == Receiver::DependentsParentCache || c.receiver == Receiver::RootCache ||
                                c.receiver == Receiver::RootDependentCache;
        EXPECT_EQ(!log.lines.empty(), cacheHeard);
        if (c.receiver == Receiver::OwnChangeGrid) {
            // The last tile of the 3 x 2 grid: finding it marked shows that the walk reached the
            // end and not only tile (0, 0).
            EXPECT_TRUE(node->tileChanges->testTile(Point(2, 1)));
        }
        if (c.receiver == Receiver::ParentChangeGrid) {
            EXPECT_TRUE(node->parentTileChanges->testTile(Point(2, 1)));
        }
        // The lists hold plain pointers, and dependent, declared after root, is destroyed before
        // it. Emptying them keeps the trees from being torn down with dead entries.
        node->dependents.clear();
        root.dependents.clear();
    }
}

TEST_F(Tree, ChannelOfTheRootMarksTheRootsChannelDisplay)
{
    FakeRoot root;
    RecordingCache cache(log);
    root.addCache(&cache, false);
    auto* channel = new FakeNode(10, 10);
    channel->isChannel = 1;
    root.addChild(channel, false);
    log.lines.clear();
    channel->invalidateAll(true);
    // A channel's change reaches the root's cache as a single channel call, with no rectangle in
    // the root's coordinates.
    EXPECT_EQ(log.lines, (Lines{"channel all"}));
}

TEST_F(Tree, BroadcastsVisitTheSubtreeInEachNodesCoordinates)
{
    auto* child = new FakeNode(10, 10);
    child->setOffset(Point(5, 7));
    auto* childMask = new FakeNode(10, 10);
    childMask->offset = Point(1, 1);
    child->setMask(childMask, false);
    group.addChild(child, false);
    RecordingCache a(log), b(log), c(log);
    group.addCache(&a, false);
    child->addCache(&b, false);
    childMask->addCache(&c, false);
    log.lines.clear();
    group.broadcastPoint(Point(20, 20), true);
    // Each node gets the point less its offset: the child 20 - 5 and 20 - 7. The mask's offset
    // counts from the group and not from the child, so it gets 20 - 1 = 19 and not 14,12.
    EXPECT_EQ(log.lines, (Lines{"overlay 20,20,20,20", "overlay 15,13,15,13", "overlay 19,19,19,19"}));
    log.lines.clear();
    group.broadcastForgetSelection();
    // Both calls for one node's cache come before the next node is visited.
    EXPECT_EQ(log.lines, (Lines{"forget", "forget2", "forget", "forget2", "forget", "forget2"}));
}

TEST_F(Tree, TouchRectVisitsTilesRowByRow)
{
    FakeNode n(300, 300);
    RecordingUnit unit(log, 1);
    n.undoRecorder = &unit;
    Rect r;
    // The x corners are given in reverse. Columns 10 to 70 still cover tiles 0 and 1, and rows 10
    // to 130 cover tiles 0 to 2.
    r.set(70, 10, 10, 130, false);
    n.touchRect(r);
    EXPECT_EQ(log.lines, (Lines{"tile 0,0", "tile 1,0", "tile 0,1", "tile 1,1", "tile 0,2", "tile 1,2"}));
    log.lines.clear();
    // Takes a pixel, not a tile index: 130 / 64 gives 2, and -70 / 64 cut toward zero gives -1.
    n.touchTile(Point(-70, 130));
    EXPECT_EQ(log.lines, (Lines{"tile -1,2"}));
    // The unit is declared after the node and destroyed before it, so the node must not keep the
    // pointer.
    n.undoRecorder = nullptr;
}

// Counts its living objects, so a leak or a missing delete shows as a nonzero count. Clones go
// through the counting constructor too.
struct Item : OverlayItem {
    static inline int alive = 0;
    Item() { ++alive; }
    ~Item() override { --alive; }
    OverlayItem* clone() const override { return new Item(); }
};

TEST_F(Tree, OverlayRowsOwnTheirItems)
{
    {
        FakeNode n(10, 10);
        Array<OverlayItem*> items;
        items.add(new Item());
        items.add(new Item());
        n.addOverlays(items, 2, true);
        EXPECT_EQ(items.count(), 0);
        // Adding to row 2 creates rows 0 and 1 as well. They are empty but present, while row 3
        // gives null.
        EXPECT_EQ(n.overlays.count(), 3);
        EXPECT_EQ(n.overlayRow(2)->count(), 2);
        EXPECT_EQ(n.overlayRow(0)->count(), 0);
        EXPECT_EQ(n.overlayRow(3), nullptr);
        EXPECT_EQ(n.clearOverlays(7, true), 0);
        // Returns how many items were removed and deletes them, which the count of living items
        // confirms.
        EXPECT_EQ(n.clearOverlays(2, true), 2);
        EXPECT_EQ(Item::alive, 0);
        // Left in the node on purpose: leaving the block destroys the node, which has to delete
        // this item. The array was emptied by addOverlays and owns nothing.
        items.add(new Item());
        n.addOverlays(items, 0, false);
    }
    EXPECT_EQ(Item::alive, 0);
}

TEST_F(Tree, ObserversAndCachesRegisterOnce)
{
    FakeNode n(10, 10);
    EXPECT_EQ(n.addObserver(&parentWatch), 0);
    // Adding returns the new index, or -1 when the observer is already registered.
    EXPECT_EQ(n.addObserver(&parentWatch), -1);
    EXPECT_EQ(n.addObserver(&childWatch), 1);
    EXPECT_EQ(n.removeObserver(&parentWatch), 1);
    EXPECT_EQ(n.removeObserver(&parentWatch), -1);
    auto* cache = new RecordingCache(log);
    log.lines.clear();
    EXPECT_EQ(n.addCache(cache, true), 0);
    EXPECT_EQ(n.addCache(cache, true), -1);
    EXPECT_TRUE(n.removeCache(cache, true, true));
    // The pointer is no longer registered, so the second removal finds nothing and answers false.
    EXPECT_FALSE(n.removeCache(cache, false, true));
    // Only childWatch is still registered. The refused second add and the second removal send no
    // event.
    EXPECT_EQ(log.lines, (Lines{"c 10 0", "c 11 0"}));
}

TEST_F(Tree, AbsoluteOffsetSumsTheAncestors)
{
    auto* a = new FakeGroup();
    a->setOffset(Point(3, 4));
    group.setOffset(Point(100, 200));
    group.addChild(a, false);
    auto* leaf = new FakeNode(5, 5);
    leaf->setOffset(Point(1, 1));
    a->addChild(leaf, false);
    Point p;
    // The leaf's (1, 1), a's (3, 4) and the group's (100, 200) add up to (104, 205). With true the
    // leaf's own offset is left out, giving (103, 204).
    EXPECT_EQ(leaf->absoluteOffset(p, false), Point(104, 205));
    EXPECT_EQ(leaf->absoluteOffset(p, true), Point(103, 204));
}

TEST_F(Tree, RemoveDependentRemovesTheFirstOccurrence)
{
    FakeNode n(1, 1), d(1, 1), e(1, 1);
    n.dependents.add(&d);
    n.dependents.add(&e);
    n.dependents.add(&d);
    n.removeDependent(&d);
    ASSERT_EQ(n.dependents.count(), 2);
    // The list was d, e, d. With e now in front and two entries left, the later d was kept.
    EXPECT_EQ(n.dependents[0], &e);
    n.removeDependent(&group);
    EXPECT_EQ(n.dependents.count(), 2);
}

} // namespace
} // namespace QV
