/*
 * Builds small documents with floating nodes and checks what the root does to them against
 * expected values worked out sample by sample in the tests. For the active-node operations a test
 * takes the list of floats first, snapshots the tree, runs the operation and compares snapshots
 * again after each apply of the returned undo. That list has to be taken beforehand, because a
 * drop empties the root's own one. The remaining tests cover the moving outline, the stack of
 * pending operations, per-tile and per-pixel queries, and the installing of saved selections.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"
#include "../FailingAllocator.h"
#include "../NoisePlanes.h"
#include "../NodeFakes.h"

namespace QV {
namespace fbitmap_root_ops_test {

using testing::noise;
using testing::plane;
using testing::pixelsOf;

// A floating node: a plane with a soft round mask, listed as active.
FBitmap* floating(int w, int h, const Point& at, int seed)
{
    FBitmap* n = plane(w, h, 16, seed);
    FBitmap* m = FBitmap::createNBit(w, h, 1, 8, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = 2 * x - w, dy = 2 * y - h;
            // Both distances are doubled to stay in whole numbers, so r = w * w is the squared
            // radius on the same scale. For w = 90, r is 8100: the mask is full while d < 4050,
            // drops to 32767 at d = 4050 and then fades towards 0 at the rim. The ramp's product
            // stays below 4050 * 65535 at that size, well inside an int.
            const int d = dx * dx + dy * dy, r = w * w;
            m->setValueAt(Point(x, y), d < r / 2 ? 0xFFFF : d < r ? static_cast<uint16_t>((r - d) * 0xFFFF / r) : 0,
                          false);
        }
    n->setMask(m, false);
    n->setOffset(at);
    // Set before the node gets a parent: adding it to a layer under the root is then enough to put
    // it in activeNodes, which the tests rely on when they find three floats.
    n->rootListed = 1;
    return n;
}

// The root owns the whole tree, so layer and second are plain pointers that are good as long as
// root lives.
struct Doc {
    std::unique_ptr<FBitmapRoot> root;
    FBitmap* layer = nullptr;    // 16 bits with a mask
    FBitmap* second = nullptr;   // 8 bits
};

// The layers go under the root before they receive their floats, so that each float reaches the
// root's list as it is added. The list order is the layer's two floats, then the one of second.
// That last one lands at x = 3 - 10 = -7 in the document, which makes the tests cover a node cut
// by the left edge.
Doc makeDoc()
{
    Doc d;
    d.root.reset(newDocumentRoot(200, 150));
    d.layer = plane(200, 150, 16, 1);
    d.layer->resetMask(0x8000, 8);
    d.root->addChild(d.layer, false);
    d.second = plane(200, 150, 8, 2);
    d.second->setOffset(Point(3, -5));
    d.root->addChild(d.second, false);
    d.layer->addChild(floating(90, 70, Point(30, 21), 3), false);
    d.layer->addChild(floating(60, 50, Point(101, 77), 4), false);
    d.second->addChild(floating(70, 80, Point(-10, 40), 5), false);
    return d;
}

// Everything the active-node operations may change.
struct State {
    // Compared by pointer, so an undo has to bring back the very same nodes in the same order;
    // equal copies would not pass.
    std::vector<std::vector<FBitmap*>> children;
    std::vector<FBitmap*> active;
    // One entry per float in the order the caller passes them; outlined records whether an outline
    // exists, not what it holds.
    std::vector<int> listed, outlined;
    std::vector<std::vector<uint16_t>> pixels;
    bool operator==(const State&) const = default;
};

// The floats are read even when they have left the tree, so whatever holds the dropped nodes, here
// the undo, must still be alive. Pixels are stored as the layer, its mask, then second, which has
// no mask in makeDoc.
State stateOf(Doc& d, const std::vector<FBitmap*>& floats)
{
    State s;
    for (FBitmap* p : {d.layer, d.second}) {
        std::vector<FBitmap*> c;
        for (int i = 0; i < p->count(); ++i)
            c.push_back((*p)[i]);
        s.children.push_back(c);
        s.pixels.push_back(pixelsOf(p));
        if (p->mask)
            s.pixels.push_back(pixelsOf(p->mask));
    }
    for (int i = 0; i < d.root->activeNodes.count(); ++i)
        s.active.push_back(d.root->activeNodes[i]);
    for (FBitmap* f : floats) {
        s.listed.push_back(f->rootListed);
        s.outlined.push_back(f->outline != nullptr);
    }
    return s;
}

// Returns a copy of the list, which keeps its entries when the root's list is emptied or
// reordered.
std::vector<FBitmap*> floatsOf(Doc& d)
{
    std::vector<FBitmap*> v;
    for (int i = 0; i < d.root->activeNodes.count(); ++i)
        v.push_back(d.root->activeNodes[i]);
    return v;
}

// ---------------------------------------------------------------- outline

TEST(OutlinePattern, StripesAndPhases)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentRoot(64, 64));
    ASSERT_NE(r->outlinePattern, nullptr);
    const uint8_t row0[16] = {0, 21, 42, 63, 85, 106, 127, 148, 170, 191, 212, 233, 0, 0, 0, 0};
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(r->outlinePattern[x], row0[x % 16]) << x;
    // Each row is the one above moved left by one sample, wrapping at 16: row 3 at x = 14 reads
    // row0[17 % 16] = 21. There are 128 rows, twice a tile's height, so a 64-row window fits at
    // any start from 0 to 64.
    for (int row = 1; row < 128; ++row)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(r->outlinePattern[row * 64 + x], row0[(x + row) % 16]);
    // The phases run in a cycle of 64 steps, so 64 ticks lead back to 0 and one more gives 1.
    for (int i = 0; i < 64; ++i)
        r->tickOutline();
    EXPECT_EQ(r->outlinePhaseX, 0);
    EXPECT_EQ(r->outlinePhaseY, 0);
    r->tickOutline();
    EXPECT_EQ(r->outlinePhaseX, 1);
}

// The expected shading, kept separate from the root's code: pattern values below 128 brighten by
// twice their value, the others darken by 2 * d - 254, both clamped to a byte. For p = 100, d =
// 127 gives 354, held at 255, while d = 128 gives 100 - 256 + 254 = 98.
uint8_t shadeRule(uint8_t p, uint8_t d)
{
    return d < 128 ? static_cast<uint8_t>(std::min(255, p + 2 * d)) : static_cast<uint8_t>(std::max(0, p - 2 * d + 254));
}

TEST(OutlineShading, RuleValues)
{
    EXPECT_EQ(shadeRule(100, 0), 100);
    EXPECT_EQ(shadeRule(100, 127), 255);
    EXPECT_EQ(shadeRule(100, 128), 98);
    EXPECT_EQ(shadeRule(100, 255), 0);
}

TEST(OutlineShading, ShadesCoveredSamplesWithTheMovingWindow)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentRoot(64, 64));
    // Moves the phases off 0, since at phase 0 a window that ignored them would still pass.
    for (int i = 0; i < 23; ++i)
        r->tickOutline();
    PixBlk1 coverage(0);
    coverage.expand();
    for (int i = 0; i < PixBlk1::kBytes; ++i)
        coverage.data[i] = static_cast<uint8_t>(noise(i, 0, 9));
    // Leaves samples 24 to 31 uncovered whatever the noise gives, so a whole empty coverage byte
    // is tested too.
    coverage.data[3] = 0;
    for (bool reverse : {false, true}) {
        PixBlk8 red(0x6464), green(0), blue(0);
        uint8_t* g = green.writableDataExpanded();
        for (int i = 0; i < 4096; ++i)
            g[i] = static_cast<uint8_t>(i * 37);
        // Shading writes into green's own data, so the old samples have to be copied out first to
        // compute the expected ones.
        std::vector<uint8_t> before(g, g + 4096);
        PixBlk8 shared(blue);   // blue shares nothing yet; a shared tile is copied before shading
        if (reverse)
            r->shadeOutlineReverse(red, green, blue, coverage);
        else
            r->shadeOutline(red, green, blue, coverage);
        // The forward window moves down the pattern with its phase, the reverse one starts at row
        // 64 and moves up. Even at start = 64 the last index is 64 * 64 + 4095 = 8191, the final
        // byte of the 128 rows.
        const int start = reverse ? 64 - r->outlinePhaseY : r->outlinePhaseX;
        for (int i = 0; i < 4096; ++i) {
            // Coverage bits run from the high bit down: sample 10 is in byte 1 under the mask 0x80
            // >> 2 = 0x20.
            const bool set = coverage.data[i / 8] & (0x80 >> (i % 8));
            const uint8_t d = r->outlinePattern[start * 64 + i];
            ASSERT_EQ(red.data()[i], set ? shadeRule(100, d) : 100) << i;
            ASSERT_EQ(green.data()[i], set ? shadeRule(before[i], d) : before[i]) << i;
            ASSERT_EQ(blue.data()[i], set ? shadeRule(0, d) : 0) << i;
        }
        EXPECT_TRUE(shared.isUniform());
    }
    PixBlk8 red(0x6464), green(0), blue(0);
    r->shadeOutline(red, green, blue, PixBlk1(0));
    // With nothing covered the tile must stay a plain fill and not be expanded for no change.
    EXPECT_TRUE(red.isUniform());
}

// ----------------------------------------------------------- pending ops

struct Op : PendingOp {
    // The log is written from the destructor too, so it must outlive the root that owns the
    // operation; the test declares it before the root for that reason.
    testing::EventLog& log;
    int id;
    Op(testing::EventLog& l, int i) : log(l), id(i) {}
    ~Op() override { log.add("delete " + std::to_string(id)); }
    void end(Pinsel*) override { log.add("end " + std::to_string(id)); }
};

TEST(PendingOps, StackOfAids)
{
    testing::EventLog log;
    std::unique_ptr<FBitmapRoot> r(newDocumentRoot(10, 10));
    EXPECT_FALSE(r->endAllAids(nullptr));
    r->pushAid(nullptr);
    EXPECT_EQ(r->topAid(), nullptr);
    Op* a = new Op(log, 1);
    Op* b = new Op(log, 2);
    r->pushAid(a);
    r->pushAid(b);
    EXPECT_EQ(r->topAid(), b);
    // Popping neither ends nor deletes the operation: b is pushed again below, and the log still
    // starts with "end 2". Until then the caller holds it.
    r->popAid();
    EXPECT_EQ(r->topAid(), a);
    r->pushAid(b);
    EXPECT_TRUE(r->endAllAids(nullptr));
    // The top goes first, and each operation is ended and deleted before the one below it is
    // ended.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"end 2", "delete 2", "end 1", "delete 1"}));
    EXPECT_EQ(r->topAid(), nullptr);
    r->pushAid(new Op(log, 3));
    r.reset();   // the root deletes what is left
    EXPECT_EQ(log.lines.back(), "delete 3");
}

// ---------------------------------------------------------- active nodes

TEST(ActiveNodes, DropIsUndoneAndRedoneExactly)
{
    Doc d = makeDoc();
    auto floats = floatsOf(d);
    ASSERT_EQ(floats.size(), 3u);
    const State before = stateOf(d, floats);
    std::unique_ptr<FBitmap::UndoAry> undo(d.root->dropActiveNodes());
    ASSERT_NE(undo, nullptr);
    const State dropped = stateOf(d, floats);
    EXPECT_EQ(d.root->activeNodes.count(), 0);
    EXPECT_EQ(d.layer->count(), 0);
    // One undo object serves both directions: every apply swaps the tree to its other state, so
    // the calls here undo, redo and undo again.
    undo->apply(true);
    EXPECT_TRUE(stateOf(d, floats) == before);
    undo->apply(true);
    EXPECT_TRUE(stateOf(d, floats) == dropped);
    undo->apply(true);
    EXPECT_TRUE(stateOf(d, floats) == before);
    // A second drop shows that the undone tree works again as a source and doesn't merely look the
    // same.
    std::unique_ptr<FBitmap::UndoAry> again(d.root->dropActiveNodes());
    EXPECT_NE(again, nullptr);
}

TEST(ActiveNodes, NothingToDropOrMerge)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentRoot(10, 10));
    EXPECT_EQ(r->dropActiveNodes(), nullptr);
    EXPECT_EQ(r->mergeActiveNodes(true), nullptr);
}

TEST(ActiveNodes, MergeIsUndoneAndRedoneExactly)
{
    for (bool alsoDrop : {false, true}) {
        Doc d = makeDoc();
        auto floats = floatsOf(d);
        floats[2]->setVisible(false);   // still gets a unit, which records nothing
        testing::EventLog log;
        testing::RecordingUnit outer(log, 7);
        // A recorder already sits on the layer. The merge must hand it back afterwards, and must
        // leave none on second, which had none.
        d.layer->undoRecorder = &outer;
        const State before = stateOf(d, floats);
        std::unique_ptr<FBitmap::UndoAry> undo(d.root->mergeActiveNodes(alsoDrop));
        ASSERT_NE(undo, nullptr);
        EXPECT_EQ(undo->count(), alsoDrop ? 3 + 1 + 3 : 3);
        EXPECT_EQ(d.layer->undoRecorder, &outer);
        EXPECT_EQ(d.second->undoRecorder, nullptr);
        const State merged = stateOf(d, floats);
        // Guards the test itself: a merge that changed no pixel would pass the undo and redo
        // checks for nothing.
        EXPECT_FALSE(merged.pixels == before.pixels);
        undo->apply(true);
        EXPECT_TRUE(stateOf(d, floats) == before);
        undo->apply(true);
        EXPECT_TRUE(stateOf(d, floats) == merged);
        // The outer unit is declared after d and so dies before it; the layer must not keep a
        // pointer to it into its own destruction.
        d.layer->undoRecorder = nullptr;
    }
}

TEST(ActiveNodes, MergeIntoAHiddenLockedParentGivesItsFlagsBack)
{
    Doc d = makeDoc();
    d.layer->setVisible(false);
    d.layer->setEditable(false);
    auto before = pixelsOf(d.layer);
    std::unique_ptr<FBitmap::UndoAry> undo(d.root->mergeActiveNodes(false));
    // The merge has to write the pixels although the layer is hidden and locked, and both flags
    // must read 0 again afterwards.
    EXPECT_EQ(d.layer->visible, 0);
    EXPECT_EQ(d.layer->editable, 0);
    EXPECT_NE(pixelsOf(d.layer), before);
}

TEST(ActiveNodes, AFailedAllocationLeavesTheTreeAsItWas)
{
    // Operation 0 is the merge with drop, 1 the drop alone. The failing allocation moves on by one
    // each round until a run finishes without reaching it, so every allocation of the operation
    // gets its turn. Each round needs a new document, because a run that succeeds changes the
    // tree.
    for (int op = 0; op < 2; ++op)
        for (long n = 0;; ++n) {
            Doc d = makeDoc();
            auto floats = floatsOf(d);
            const State before = stateOf(d, floats);
            std::unique_ptr<FBitmap::UndoAry> undo;
            bool threw = false, fired;
            fired = testing::FailingAllocator::runFailingAt(
                n,
                [&] {
                    undo.reset(op == 0 ? d.root->mergeActiveNodes(true) : d.root->dropActiveNodes());
                },
                [&](const Err&) {
                    threw = true;
                });
            // A failure that is absorbed inside the operation raises no error, so the tree is
            // compared just when one came out.
            if (threw) {
                ASSERT_TRUE(stateOf(d, floats) == before) << "operation " << op << " failing allocation " << n;
                EXPECT_EQ(d.layer->undoRecorder, nullptr);
            }
            if (!fired)
                break;
        }
}

TEST(ActiveNodes, SortOrdersVisibleNodesOfOneParentInTheirPlaces)
{
    Doc d = makeDoc();
    FBitmap* extra = floating(20, 20, Point(0, 0), 8);
    d.layer->addChild(extra, false);
    FBitmap* a = (*d.layer)[0];
    FBitmap* b = (*d.layer)[1];
    FBitmap* c = (*d.layer)[2];
    FBitmap* o = (*d.second)[0];
    struct Row {
        std::vector<FBitmap*> in, out;
        FBitmap* hidden;
    };
    // Nodes are sorted by child position, but among the slots their own parent's nodes already
    // hold. In the second row c and a trade the outer slots while o, from the other layer, stays
    // in the middle.
    const std::vector<Row> rows = {
        {{c, a, b}, {a, b, c}, nullptr},
        {{c, o, a}, {a, o, c}, nullptr},
        {{o, b, a}, {o, a, b}, nullptr},
        {{c, b, a}, {c, a, b}, c},   // a hidden entry keeps its place
    };
    for (const Row& row : rows) {
        // Only the list is rewritten; the nodes keep their parents and child positions, which are
        // what the sort goes by.
        d.root->activeNodes.clear();
        for (FBitmap* n : row.in)
            d.root->activeNodes.add(n);
        if (row.hidden)
            row.hidden->visible = 0;
        d.root->sortActiveNodes();
        std::vector<FBitmap*> got;
        for (int i = 0; i < d.root->activeNodes.count(); ++i)
            got.push_back(d.root->activeNodes[i]);
        EXPECT_EQ(got, row.out);
        if (row.hidden)
            row.hidden->visible = 1;
    }
}

TEST(ActiveNodes, MaskOfAllActiveNodes)
{
    Doc d = makeDoc();
    FBitmap* bare = plane(30, 20, 8, 6);
    bare->setOffset(Point(150, 5));
    bare->rootListed = 1;
    d.layer->addChild(bare, false);
    auto floats = floatsOf(d);
    std::vector<Point> offsets;
    // The mask offsets are kept to show that building the union leaves each node's mask where it
    // was.
    for (FBitmap* f : floats)
        offsets.push_back(f->mask ? f->mask->offset : Point());
    std::unique_ptr<FBitmap> m(d.root->activeNodesMask(8));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width, 200);
    for (size_t i = 0; i < floats.size(); ++i)
        if (floats[i]->mask) {
            EXPECT_EQ(floats[i]->mask->offset, offsets[i]);
        }
    // Union by screen of every mask at its node's place in the document.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t v = 0;
            for (FBitmap* f : floats) {
                Point at;
                f->absoluteOffset(at, false);
                const Point q(x - at.x, y - at.y);
                if (!f->contains(q))
                    continue;
                // A node without a mask counts as fully covered over its whole area.
                const uint32_t s = f->mask ? f->mask->valueAt(q) : 0xFFFF;
                // Adding the top bit turns 0xFFFF into 0x10000, so a sample of 0 leaves v exactly
                // as it was. Two samples of 0x8000 give 0xFFFF - (0x7FFF * 0x7FFF >> 16) = 0xC000.
                // The largest product, 0x10000 * 0xFFFF, still fits 32 bits.
                v = 0xFFFF - (((0xFFFF - s) + ((0xFFFF - s) >> 15)) * (0xFFFF - v) >> 16);
            }
            // The mask was asked for with 8 bits, so just the high byte can be compared.
            ASSERT_EQ(m->valueAt(Point(x, y)) >> 8, v >> 8) << x << "," << y;
        }
}

// -------------------------------------------------------- per-tile queries

TEST(ActiveQueries, MatchEachNodeAtAlignedAndUnalignedOrigins)
{
    Doc d = makeDoc();
    auto floats = floatsOf(d);
    for (Point o : {Point(0, 0), Point(64, 64), Point(128, 0), Point(37, 13), Point(100, 70), Point(-20, 150),
                    Point(300, 300)}) {
        bool touches = false;
        PixBlk1 bits(0);
        bits.expand();
        std::fill(bits.data, bits.data + PixBlk1::kBytes, 0);
        PixBlk16 cov(0);
        for (FBitmap* f : floats) {
            Point at;
            f->absoluteOffset(at, false);
            ASSERT_NE(f->outline, nullptr);
            // One window, or two across or down from an unaligned origin.
            const int w = o.x % 64 != 0 ? 128 : 64, h = o.y % 64 != 0 ? 128 : 64;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Point q(o.x + x - at.x, o.y + y - at.y);
                    // Any nonzero outline sample counts as a touch, whereas the bit block below
                    // needs at least 0x8000.
                    if (f->outline->contains(q) && f->outline->valueAt(q))
                        touches = true;
                }
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const Point q(o.x + x - at.x, o.y + y - at.y);
                    if (f->outline->contains(q) && f->outline->valueAt(q) >= 0x8000)
                        bits.data[y * 8 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            PixBlk16 c(0);
            // o - at turns the document origin into the node's own coordinates.
            f->coverageBlock(c, o - at, -1);
            cov.uniteCoverage(c);
        }
        EXPECT_EQ(d.root->activeOutlineTouches(o), touches) << o.x << "," << o.y;
        // Filled with a pattern, as is the coverage tile below, so that a query that leaves old
        // content standing where no node lies is noticed.
        PixBlk1 got(0x5555);
        d.root->activeOutlineBlock(got, o);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(got.getPixel(i % 64, i / 64) != 0, (bits.data[i / 8] & (0x80 >> (i % 8))) != 0)
                << o.x << "," << o.y << " at " << i;
        PixBlk16 all(0x1234);
        d.root->activeCoverageBlock(all, o);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(all.hasBlock() ? all.data()[i] : all.fill, cov.hasBlock() ? cov.data()[i] : cov.fill);
    }
}

TEST(PixelQueries, PixelAtAndIsSetAt)
{
    std::unique_ptr<FBitmap> n(plane(70, 70, 16, 3));
    EXPECT_EQ(n->pixelAt(Point(5, 6)), n->valueAt(Point(5, 6)));
    EXPECT_EQ(n->pixelAt(Point(-1, 6)), 0);
    EXPECT_EQ(n->pixelAt(Point(70, 0)), 0);
    n->resetMask(0, 8);
    n->mask->setValueAt(Point(65, 66), 0xFFFF, false);
    EXPECT_TRUE(n->isSetAt(Point(65, 66)));
    EXPECT_FALSE(n->isSetAt(Point(66, 66)));
    EXPECT_FALSE(n->isSetAt(Point(-1, -1)));
    n->setVisible(false);
    EXPECT_FALSE(n->isSetAt(Point(65, 66)));
    // A boundless node reads (-1, -1) from the tile at (-64, -64).
    std::unique_ptr<FBitmap> b(FBitmap::createNBit(64, 64, 1, 8, nullptr));
    b->boundless = 1;
    b->resetMask(0, 8);
    b->mask->boundless = 1;
    EXPECT_FALSE(b->isSetAt(Point(-1, -1)));
}

// ------------------------------------------------------- saved selections

int cachesOfKind(FBitmap* n)
{
    int k = 0;
    for (int i = 0; i < n->caches.count(); ++i)
        if (n->caches[i] == n->selectionCacheGrid)
            ++k;
    return k;
}

// The root owns an installed selection until the slot is set to null; from then on the caller must
// delete it. That is why s goes into a unique_ptr after the detach and not before, which would
// delete it twice.
TEST(SavedSelections, InstallRegistersOneCacheAndDetachesTheOld)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentRoot(100, 100));
    testing::EventLog log;
    testing::RecordingCache view(log);
    r->addCache(&view, false);
    r->appendChannelSlot();
    FBitmap* s = plane(100, 100, 8, 1);
    r->setChannelSlot(0, s);
    EXPECT_EQ(s->isChannel, 1);
    ASSERT_NE(s->selectionCacheGrid, nullptr);
    EXPECT_EQ(cachesOfKind(s), 1);
    EXPECT_FALSE(log.lines.empty());   // the content was broadcast
    r->setChannelSlot(0, s);           // the same node: nothing
    EXPECT_EQ(cachesOfKind(s), 1);
    r->selectionCache();
    EXPECT_EQ(cachesOfKind(s), 1);
    EXPECT_EQ(s->caches.count(), 1);
    r->setChannelSlot(0, nullptr);
    std::unique_ptr<FBitmap> kept(s);   // detached, not deleted
    EXPECT_EQ(s->isChannel, 0);
    EXPECT_EQ(s->selectionCacheGrid, nullptr);
    EXPECT_EQ(s->caches.count(), 0);
    EXPECT_EQ(s->root, nullptr);
    // The view lives on the stack and is destroyed before the root, so it has to be unregistered
    // here.
    r->removeCache(&view, false, false);
}

} // namespace fbitmap_root_ops_test
} // namespace QV
