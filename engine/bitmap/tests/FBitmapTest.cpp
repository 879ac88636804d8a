/*
 * Checks the behaviour that bitmap nodes share whatever their pixel storage: defaults, bounds,
 * ownership, cloning and the order of steps in a block write. Fake nodes, groups and caches stand
 * in for real ones and write what happens to them into an EventLog. Tests compare that log line by
 * line, so they pin down the sequence of calls as well as the outcome, and they clear it after
 * setup to drop unrelated entries.
 */
#include "engine/bitmap/FBitmap.h"

#include <gtest/gtest.h>

#include "engine/bitmap/tests/NodeFakes.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/tests/ExpectRect.h"

namespace QV {
namespace {

using testing::EventLog;
using testing::FakeGroup;
using testing::FakeNode;
using testing::FakeRoot;
using testing::RecordingObserver;

TEST(FBitmap, NewNodeHasTheDefaults)
{
    FakeNode n(100, 50);
    EXPECT_EQ(n.visible, 1);
    EXPECT_EQ(n.listed, 1);
    EXPECT_EQ(n.editable, 1);
    EXPECT_EQ(n.blendMode, 1);
    EXPECT_EQ(n.opacity, 0xFFFF);
    EXPECT_EQ(n.offset, Point(0, 0));
    EXPECT_EQ(n.composeDirty, 1);
    EXPECT_EQ(n.attributes.colour.r, 0xFFFF);
    EXPECT_EQ(n.attributes.kind, 1);
    EXPECT_EQ(n.attributes.grey, 0xFFFF);
    EXPECT_EQ(n.attributes.marker, 0xFFFF);
    EXPECT_EQ(n.spareColour[3], 0xFFFF);
    Rect b;
    n.getBounds(b);
    EXPECT_TRUE(b.isSet());
    // Edges are inclusive, so a width of 100 ends at 99.
    EXPECT_EQ(b.right, 99);
    EXPECT_EQ(b.bottom, 49);
}

TEST(FBitmap, GroupBoundsAreTheUnionOfVisibleChildren)
{
    FakeGroup g;
    Rect b;
    g.getBounds(b);
    EXPECT_FALSE(b.isSet());
    auto* a = new FakeNode(20, 20);
    a->setOffset(Point(-10, 5));
    g.addChild(a, false);
    g.getBounds(b);
    // The child is 20 by 20 at (-10, 5), so its last column is -10 + 19 = 9 and its last row 5 +
    // 19 = 24. The hidden child added next would push the right edge to 499 if it counted.
    test::expectEdges(b, -10, 5, 9, 24);
    auto* hidden = new FakeNode(500, 500);
    hidden->setVisible(false);
    g.addChild(hidden, false);
    g.getBounds(b);
    EXPECT_EQ(b.right, 9);
    // Moving a child marks its boundless parent stale.
    a->setOffset(Point(0, 0));
    g.getBounds(b);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 19);
}

TEST(FBitmap, MaskUniformValueWithoutMaskIsTheDefault)
{
    // The default depends on the kind of node: without a mask, a plane answers 0xFFFF and a group
    // 0, and both report success.
    FakeNode plane(10, 10);
    FakeGroup group;
    uint16_t v = 1;
    EXPECT_TRUE(plane.maskUniformValue(v));
    EXPECT_EQ(v, 0xFFFF);
    EXPECT_TRUE(group.maskUniformValue(v));
    EXPECT_EQ(v, 0);
    // A mask that cannot say it is uniform answers false.
    plane.setMask(new FakeNode(10, 10), false);
    EXPECT_FALSE(plane.maskUniformValue(v));
}

TEST(FBitmap, ValueAtWithoutBlocksIsZero)
{
    FakeNode n(10, 10);
    EXPECT_EQ(n.valueAt(Point(3, 3)), 0);
    EXPECT_EQ(n.valueAt(Point(-1, -1)), 0);
}

// Asks the parent for its type during the event. A virtual call stops reaching a derived class
// once that class's destructor has finished, so the logged number shows whether the parent was
// still complete.
struct ParentTypeObserver : FBStat {
    EventLog& log;
    explicit ParentTypeObserver(EventLog& l) : log(l) {}
    void detached() override { log.add("detached"); }
    void event(int code, FBitmap* node, void*, int, int, int) override
    {
        // The parent must still be whole: its class answers its own type.
        std::string s = "event " + std::to_string(code);
        if (node->parent)
            s += " parent " + std::to_string(node->parent->type());
        log.add(s);
    }
};

TEST(FBitmap, DestructionDeletesOwnedNodesWhileTheNodeIsWhole)
{
    EventLog log;
    auto* parent = new FakeRoot();
    ParentTypeObserver watcher(log);
    parent->addObserver(&watcher);
    parent->addChild(new FakeNode(10, 10, &log, "child"), false);
    parent->setMask(new FakeNode(10, 10, &log, "mask"), false);
    parent->setSecondary(new FakeNode(10, 10, &log, "secondary"), false);
    parent->setWorkBitmap(new FakeNode(10, 10, &log, "work"));
    log.lines.clear();
    delete parent;
    // Children go first, then the secondary node, the work bitmap and the mask. Each death reaches
    // the parent's observer while the parent still exists. The node's own event comes after them,
    // without a parent, and the observer is detached last.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"dead child", "event 1 parent 1", "dead secondary",
                                                   "event 1 parent 1", "dead work", "event 1 parent 1",
                                                   "dead mask", "event 1 parent 1", "event 1", "detached"}));
}

TEST(FBitmap, MaskNotOwnedSurvivesItsNode)
{
    EventLog log;
    auto* mask = new FakeNode(4, 4, &log, "mask");
    {
        FakeNode n(4, 4);
        n.setMask(mask, false);
        // With this flag set the node leaves the mask alone when destroyed, so the test deletes it
        // itself.
        n.maskNotOwned = 1;
    }
    EXPECT_TRUE(log.lines.empty());
    delete mask;
    EXPECT_EQ(log.lines.back(), "dead mask");
}

TEST(FBitmap, CachesAreNotDeletedWithTheNode)
{
    EventLog log;
    // The cache is a local object, so a node that deleted it would free memory that was never
    // allocated with new.
    testing::RecordingCache cache(log);
    {
        FakeNode n(4, 4);
        n.addCache(&cache, false);
    }
    EXPECT_EQ(cache.columns(), 4);
}

TEST(FBitmap, CloneCopiesAttributesAndOffsetButNotNameOrFlags)
{
    FakeNode n(30, 40);
    n.setName("layer");
    n.setOpacity(5);
    n.setOffset(Point(3, 4));
    ColorSpec spec(uint16_t{7});
    n.setAttributes(spec);
    n.setMask(new FakeNode(30, 40), false);
    // Colour attributes and offset carry over, while opacity falls back to 0xFFFF and the name to
    // null. The mask is there as well, and its parent is the clone, not the source.
    FBitmap* c = n.clone(true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width, 30);
    EXPECT_EQ(c->offset, Point(3, 4));
    EXPECT_EQ(c->attributes.grey, 7);
    EXPECT_EQ(c->opacity, 0xFFFF);
    EXPECT_EQ(c->name.text(), nullptr);
    ASSERT_NE(c->mask, nullptr);
    EXPECT_EQ(c->mask->parent, c);
    delete c;
}

// Counts living instances. createEmpty() succeeds and copyContent() throws, so clone() fails while
// it already holds a new node.
struct ThrowingNode : FakeNode {
    static inline int alive = 0;
    ThrowingNode() : FakeNode(8, 8) { ++alive; }
    ~ThrowingNode() override { --alive; }
    FBitmap* createEmpty(int, int, uint8_t) override { return new ThrowingNode(); }
    void copyContent(FBitmap*) override { throw Err(ErrNoMemory); }
};

TEST(FBitmap, CloneDeletesTheHalfBuiltNodeWhenAStepThrows)
{
    ThrowingNode n;
    EXPECT_THROW(n.clone(false), Err);
    // The one left is the local n; 2 would mean that the unfinished clone had leaked.
    EXPECT_EQ(ThrowingNode::alive, 1);
}

TEST(FBitmap, BlockWritesRecordUndoThenStoreThenInvalidate)
{
    EventLog log;
    struct StoringNode : FakeNode {
        EventLog& log;
        explicit StoringNode(EventLog& l) : FakeNode(100, 100), log(l) {}
        void storeBlock(const PixBlk16&, const Point& o, bool) override
        {
            log.add("store " + std::to_string(o.x) + "," + std::to_string(o.y));
        }
    } n(log);
    testing::RecordingCache cache(log);
    testing::RecordingUnit unit(log, 1);
    n.addCache(&cache, false);
    n.undoRecorder = &unit;
    PixBlk16 block;
    struct Case { Point origin; bool writes; };
    // A block is 64 wide, so at x = -63 its last column is 0 and it still touches the bitmap,
    // while at -64 it ends at -1. Origin (99, 99) meets just the last pixel.
    for (Case c : {Case{Point(-64, 0), false}, Case{Point(-63, 0), true}, Case{Point(100, 0), false},
                   Case{Point(99, 99), true}, Case{Point(0, -64), false}}) {
        log.lines.clear();
        n.putBlock(block, c.origin, true);
        EXPECT_EQ(!log.lines.empty(), c.writes) << c.origin.x << "," << c.origin.y;
    }
    log.lines.clear();
    n.putBlock(block, Point(64, 0), true);
    // The undo unit has to see the tile before it is overwritten, and caches are told once the new
    // samples are in place. The rectangle is that of the full block, up to 127, although the
    // bitmap ends at 99.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"tile 1,0", "store 64,0", "rect 64,0,127,63 on"}));
    log.lines.clear();
    // A false last argument skips the cache notice but still records undo and stores.
    n.putBlock(block, Point(64, 0), false);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"tile 1,0", "store 64,0"}));
    // A node that is not editable takes nothing and tells nobody.
    n.editable = 0;
    log.lines.clear();
    n.putBlock(block, Point(0, 0), true);
    EXPECT_TRUE(log.lines.empty());
    // The unit is destroyed before the node, so the pointer is cleared first.
    n.undoRecorder = nullptr;
}

TEST(FBitmap, BoundlessNodesTakeBlocksAnywhere)
{
    FakeGroup g;
    // A group has no size of its own to test a point against, so every position is accepted,
    // negative ones included.
    EXPECT_TRUE(g.contains(Point(-5000, 7000)));
    FakeNode n(10, 10);
    EXPECT_TRUE(n.contains(Point(9, 0)));
    EXPECT_FALSE(n.contains(Point(10, 0)));
    EXPECT_FALSE(n.contains(Point(0, -1)));
}

} // namespace
} // namespace QV
