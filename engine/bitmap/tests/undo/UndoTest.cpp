/*
 * Checks the unit that records a node's pixels tile by tile: before a write the node announces the
 * area, the unit saves the tiles not yet saved, and apply exchanges saved and current content. An
 * editor makes random writes of many kinds and keeps a plain model of the expected samples beside
 * them, so that painting and undoing are verified separately. The property tests run this for each
 * pixel format, through repeated applies, drag cycles and allocation failures at successive
 * positions. Smaller tests then pin down sharing of blocks, the grid's limits, masks, snapshots,
 * growth and memory size.
 */
#include "engine/bitmap/undo/Undo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/tests/FilledPlane.h"
#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {
namespace undo_test {

using Undo = FBitmap::Undo;

// With tiles of 64 samples this gives five columns, the last 44 wide, and four rows, the last 8
// high, so both edges have partial tiles.
constexpr int W = 300;   // two groups across, a partial last tile
constexpr int H = 200;

struct Kind {
    const char* name;
    int depth;
    bool rgb;
    bool mask;
};

const Kind kKinds[] = {
    {"8-bit", 8, false, false},   {"16-bit", 16, false, false}, {"1-bit", 1, false, false},
    {"RGB 8", 8, true, false},    {"RGB 16", 16, true, false},  {"8-bit+mask", 8, false, true},
    {"16-bit+mask", 16, false, true}, {"1-bit+mask", 1, false, true}, {"RGB 16+mask", 16, true, true},
};

// The RGB node receives its mask when it is created, the single-plane node afterwards; hence the
// extra test of rgb below.
std::unique_ptr<FBitmap> makeNode(const Kind& k)
{
    std::unique_ptr<FBitmap> n;
    if (k.rgb)
        n.reset(FBitmapRGB::create(W, H, k.mask, false, k.depth));
    else
        n.reset(FBitmap::createNBit(W, H, 1, k.depth, nullptr));
    if (!k.rgb && k.mask)
        n->resetMask(0, 8);
    return n;
}

// The planes that hold the node's samples: its channels (or itself), then
// its mask.
std::vector<FBitmap*> planesOf(FBitmap* n)
{
    // The order is relied on elsewhere: for a multi-channel node, plane c is channel c, and a mask
    // is always last. Pictures and the model use the same indices.
    std::vector<FBitmap*> p;
    if (n->isMultiChannel())
        for (int i = 0; i < n->channelCount(); ++i)
            p.push_back(n->channel(i));
    else
        p.push_back(n);
    if (n->mask)
        p.push_back(n->mask);
    return p;
}

// What a plane gives back after v was written to it. In 8 bits 0x1234 keeps its high byte and
// reads as 0x12 * 257 = 0x1212; in 1 bit 0x7FFF reads as 0 and 0x8000 as 0xFFFF.
uint16_t stored(const FBitmap* plane, uint16_t v)
{
    switch (plane->type()) {
    case FBitmap::Type1Bit:
        return v >= 0x8000 ? 0xFFFF : 0;
    case FBitmap::Type8Bit:
        return static_cast<uint16_t>((v >> 8) * 257);
    default:
        return v;
    }
}

using Picture = std::vector<std::vector<uint16_t>>;   // per plane, W * H samples

// Reads W by H samples whatever the node's size, so it suits only nodes made by makeNode.
Picture capture(FBitmap* n)
{
    Picture pic;
    for (FBitmap* p : planesOf(n)) {
        std::vector<uint16_t> s(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; ++y)
            p->readRun(Point(0, y), W, s.data() + static_cast<size_t>(y) * W);
        pic.push_back(std::move(s));
    }
    return pic;
}

// First differing sample as text, empty when equal.
std::string difference(const Picture& a, const Picture& b)
{
    // Compared first because the loops index b by the planes of a. A sample index turns back into
    // a position by division: 301 is reported as 1,1.
    if (a.size() != b.size())
        return "plane count";
    for (size_t p = 0; p < a.size(); ++p)
        for (size_t i = 0; i < a[p].size(); ++i)
            if (a[p][i] != b[p][i])
                return "plane " + std::to_string(p) + " at " + std::to_string(i % W) + "," + std::to_string(i / W) +
                       ": " + std::to_string(a[p][i]) + " vs " + std::to_string(b[p][i]);
    return "";
}

// Random edits through every kind of write, each announced to the node's
// recorder first as the tools do. The model is updated beside them.
class Editor {
public:
    Editor(FBitmap* node, uint32_t seed) : node_(node), rng_(seed) {}

    // Left empty, the model is not kept and edits just paint; set it to a captured picture to have
    // the edits followed.
    Picture model;
    std::set<std::pair<int, int>> touched;   // tiles announced

    // Each case draws its values, announces the area, writes, then updates the model. Announcing
    // must precede the write, because the recorder saves the tile as it is at that moment.
    void edit()
    {
        std::vector<FBitmap*> planes = planesOf(node_);
        const int pi = pick(0, static_cast<int>(planes.size()) - 1);
        FBitmap* p = planes[static_cast<size_t>(pi)];
        // The bounds are inclusive, so case 6, which writes through the channels, is reached only
        // by multi-channel nodes.
        switch (pick(0, node_->isMultiChannel() ? 6 : 5)) {
        case 0: {   // one pixel
            const Point at(pick(0, W - 1), pick(0, H - 1));
            const uint16_t v = value();
            announce(at.x, at.y, at.x, at.y);
            p->setValueAt(at, v, false);
            put(pi, p, at.x, at.y, v);
            break;
        }
        case 1: {   // a run of samples
            // The length depends on x, drawn just before it, and ends the run at the right edge at
            // the latest.
            const int x = pick(0, W - 1), y = pick(0, H - 1), n = pick(1, W - x);
            std::vector<uint16_t> s(static_cast<size_t>(n));
            for (uint16_t& v : s)
                v = value();
            announce(x, y, x + n - 1, y);
            p->writeRun(Point(x, y), n, s.data(), false);
            for (int i = 0; i < n; ++i)
                put(pi, p, x + i, y, s[static_cast<size_t>(i)]);
            break;
        }
        case 2: {   // a filled run
            const int x = pick(0, W - 1), y = pick(0, H - 1), n = pick(1, W - x);
            const uint16_t v = value();
            ChannelValues cv;
            cv.add(v);
            announce(x, y, x + n - 1, y);
            p->fillRun(Point(x, y), n, cv, false);
            for (int i = 0; i < n; ++i)
                put(pi, p, x + i, y, v);
            break;
        }
        // Up to 90 samples a side means a rectangle can span three tiles: from 63 it reaches 152,
        // touching columns 0, 1 and 2.
        case 3: {   // a rectangle through a work buffer
            const int x = pick(0, W - 1), y = pick(0, H - 1), w = pick(1, std::min(90, W - x)),
                      h = pick(1, std::min(90, H - y));
            MaskBuffer b(w, h, value());
            // Half of the buffers hold a single value and half hold separate samples, which
            // exercises both forms of the source.
            if (pick(0, 1)) {
                b.expand();
                for (int i = 0; i < w * h; ++i)
                    b.data[i] = value();
            }
            announce(x, y, x + w - 1, y + h - 1);
            p->writeRect(Point(0, 0), Point(x, y), w, h, b, false);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    put(pi, p, x + i, y + j, b.at(i, j));
            break;
        }
        case 4: {   // a block at an unaligned origin, partly outside
            // At -40 the block still has 24 columns inside, and at W - 20 it has 20, so every such
            // block overlaps the plane.
            const Point o(pick(-40, W - 20), pick(-40, H - 20));
            PixBlk16 b = block();
            announce(o.x, o.y, o.x + 63, o.y + 63);
            p->storeBlock(b, o, false);
            placeBlock(pi, p, o, b);
            break;
        }
        case 5: {   // a fill of the whole plane
            const uint16_t v = value();
            ChannelValues cv;
            cv.add(v);
            announce(0, 0, W - 1, H - 1);
            p->fill(cv, false);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    put(pi, p, x, y, v);
            break;
        }
        case 6: {   // blocks of every channel through the node
            const Point o(pick(-40, W - 20), pick(-40, H - 20));
            PixBlkList list;
            for (int c = 0; c < node_->channelCount(); ++c)
                list.add(block());
            // Only the expectation is noted, with no call to touchRect: writing a list through the
            // node must inform the recorder by itself, and the check of saved tiles fails if it
            // does not.
            noteTiles(o.x, o.y, o.x + 63, o.y + 63);
            node_->putBlockFromList(list, o, false);
            for (int c = 0; c < node_->channelCount(); ++c)
                placeBlock(c, planes[static_cast<size_t>(c)], o, list.at(c));
            break;
        }
        }
    }

    // Every random choice comes from the one generator, so a seed fixes the whole sequence of
    // edits. The failure tests depend on that to repeat a round exactly.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

private:
    // Half of the draws are edge values: the extremes, the two sides of the 1-bit threshold, and
    // one whose low byte is lost in 8 bits.
    uint16_t value()
    {
        static const uint16_t kValues[] = {0, 0xFFFF, 0x8000, 0x7FFF, 0x1234};
        return pick(0, 1) ? kValues[pick(0, 4)] : static_cast<uint16_t>(pick(0, 0xFFFF));
    }

    // One block in three stays uniform; the others get 64 * 64 = 4096 separate samples.
    PixBlk16 block()
    {
        PixBlk16 b(value());
        if (pick(0, 2)) {
            uint16_t* d = b.writableDataExpanded();
            for (int i = 0; i < 4096; ++i)
                d[i] = value();
        }
        return b;
    }

    // Both ends are clamped to the plane before dividing. A block at x = 280 reaches 343, is cut
    // to 299, and so touches column 4 only.
    void noteTiles(int x0, int y0, int x1, int y1)
    {
        for (int ty = std::max(y0, 0) / 64; ty <= std::min(y1, H - 1) / 64; ++ty)
            for (int tx = std::max(x0, 0) / 64; tx <= std::min(x1, W - 1) / 64; ++tx)
                touched.insert({tx, ty});
    }

    // The rectangle includes its last column and row, which is why the callers pass x + n - 1.
    // Clamping keeps the parts of a block outside the plane away from the node.
    void announce(int x0, int y0, int x1, int y1)
    {
        Rect r;
        r.set(std::max(x0, 0), std::max(y0, 0), std::min(x1, W - 1), std::min(y1, H - 1), false);
        noteTiles(x0, y0, x1, y1);
        node_->touchRect(r);
    }

    // Positions outside the plane are dropped here, so callers can pass a whole block without
    // clipping it first.
    void put(int pi, const FBitmap* p, int x, int y, uint16_t v)
    {
        if (!model.empty() && x >= 0 && y >= 0 && x < W && y < H)
            model[static_cast<size_t>(pi)][static_cast<size_t>(y) * W + x] = stored(p, v);
    }

    // A uniform block has no sample data to index; its single value stands for all 4096 samples.
    void placeBlock(int pi, const FBitmap* p, const Point& o, const PixBlk16& b)
    {
        for (int j = 0; j < 64; ++j)
            for (int i = 0; i < 64; ++i)
                put(pi, p, o.x + i, o.y + j, b.hasBlock() ? b.data()[j * 64 + i] : b.fill);
    }

    FBitmap* node_;
    std::mt19937 rng_;
};

// Content before the action: random, with uniform and packed tiles.
void paintStart(FBitmap* n, uint32_t seed)
{
    // No model is set and no recorder is installed yet, so these edits belong to the starting
    // content and cannot be undone.
    Editor e(n, seed);
    for (int i = 0; i < 12; ++i)
        e.edit();
    FBitmap::packTree(n);
}

class TileUndoProperty : public ::testing::TestWithParam<Kind> {};

// After the plain undo and redo the same unit goes through the other ways of using its copies,
// each starting from the side the previous step left the node on.
TEST_P(TileUndoProperty, ApplyGivesBackBothSides)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        auto node = makeNode(GetParam());
        paintStart(node.get(), seed);
        const Picture before = capture(node.get());
        // The second argument asks for the mask to be recorded too.
        auto unit = std::make_unique<Undo>(node.get(), true);
        node->undoRecorder = unit.get();
        Editor e(node.get(), seed * 77);
        e.model = before;
        for (int i = 0; i < 25; ++i) {
            e.edit();
            // Packs after edits 3, 10, 17 and 24. The last of these is the final edit, so the unit
            // is finished and applied on a node that was just packed.
            if (i % 7 == 3)
                FBitmap::packTree(node.get());   // idle compression in between
        }
        node->undoRecorder = nullptr;
        const Picture after = capture(node.get());
        // Confirms the painting itself first, so that a later difference can be blamed on the
        // undo.
        ASSERT_EQ(difference(after, e.model), "") << "seed " << seed;
        // Checked in both directions over the 20 tiles: an announced tile that was not saved would
        // lose content, and a saved one that was not announced would waste memory.
        for (int ty = 0; ty < (H + 63) / 64; ++ty)
            for (int tx = 0; tx < (W + 63) / 64; ++tx)
                ASSERT_EQ(unit->isSaved(tx, ty), e.touched.count({tx, ty}) == 1) << tx << "," << ty;
        unit->finish();   // packs the saved tiles
        unit->apply(true);
        ASSERT_EQ(difference(capture(node.get()), before), "") << "seed " << seed;
        unit->apply(true);
        ASSERT_EQ(difference(capture(node.get()), after), "") << "seed " << seed;

        // The saved tiles go back into a rectangle reaching past the grid.
        Rect all;
        // Counted in tiles, not samples: the grid is only five by four, and the excess on all
        // sides must be ignored.
        all.set(-3, -3, 99, 99, false);
        unit->applyTileRect(all);
        ASSERT_EQ(difference(capture(node.get()), before), "");
        // Exchanges back to the edited side, otherwise revertAll would have nothing to restore.
        unit->applyTileRect(all);

        // revertAll restores and keeps the copies: apply then shows nothing new.
        unit->revertAll(true);
        ASSERT_EQ(difference(capture(node.get()), before), "");
        unit->apply(true);
        ASSERT_EQ(difference(capture(node.get()), before), "");

        // discard forgets the copies: apply then changes nothing.
        Editor again(node.get(), seed * 91);
        node->undoRecorder = unit.get();
        again.edit();
        node->undoRecorder = nullptr;
        const Picture edited = capture(node.get());
        unit->discard();
        unit->apply(true);
        ASSERT_EQ(difference(capture(node.get()), edited), "");
    }
}

// Follows a tool that repaints its result while dragging: undo the previous pass, paint again from
// the start, keep only what the new pass needs.
TEST_P(TileUndoProperty, DragCycleKeepsTheLastPassOnly)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        auto node = makeNode(GetParam());
        paintStart(node.get(), seed);
        const Picture before = capture(node.get());
        Undo unit(node.get(), true);
        node->undoRecorder = &unit;
        Editor first(node.get(), seed * 13);
        for (int i = 0; i < 6; ++i)
            first.edit();
        for (int pass = 0; pass < 3; ++pass) {
            // The first time this takes back the initial edits, afterwards the repaint of the
            // previous pass, since each pass ends on its painted side.
            unit.apply(true);
            ASSERT_EQ(difference(capture(node.get()), before), "") << "pass " << pass;
            // Marks the point from which dropUntouched judges. Tiles saved earlier and not
            // announced again after it are dropped, which loses nothing because they already show
            // the original content.
            unit.snapshotFlags();
            Editor repaint(node.get(), seed * 100 + static_cast<uint32_t>(pass));
            repaint.model = before;
            for (int i = 0; i < 4; ++i)
                repaint.edit();
            unit.dropUntouched(true);
            for (int ty = 0; ty < (H + 63) / 64; ++ty)
                for (int tx = 0; tx < (W + 63) / 64; ++tx)
                    ASSERT_EQ(unit.isSaved(tx, ty), repaint.touched.count({tx, ty}) == 1) << tx << "," << ty;
            const Picture last = capture(node.get());
            ASSERT_EQ(difference(last, repaint.model), "");
            unit.apply(true);
            ASSERT_EQ(difference(capture(node.get()), before), "");
            unit.apply(true);
            ASSERT_EQ(difference(capture(node.get()), last), "");
        }
        // The unit is a local that goes before the node does, and the node must not keep a pointer
        // to it.
        node->undoRecorder = nullptr;
    }
}

// Every allocation of an action may fail: each failure passes on, and the
// tiles the unit marked are the ones it saved.
int failAt = 0;
// Fails the call on which the counter reaches zero: with 3 the third call returns null. After that
// the counter is negative, so a round has one failure. The realloc version shares the counter.
void* countingAlloc(size_t n) { return --failAt == 0 ? nullptr : std::malloc(n); }
void* countingRealloc(void* p, size_t n) { return --failAt == 0 ? nullptr : std::realloc(p, n); }
void* refuseAll(size_t) { return nullptr; }

// Without a host and with the reserve given up, the first failure of the
// raw allocation is final.
void giveUpReserve()
{
    resetAllocatorForTest();
    const RawAllocator old = setRawAllocator({refuseAll, nullptr});
    // The refused request makes the allocator spend its reserve; otherwise the first injected
    // failure could be absorbed without reaching the code under test.
    EXPECT_THROW(memAlloc(1), OutOfMemory);
    setRawAllocator(old);
}

TEST_P(TileUndoProperty, AllocationFailuresNeverLoseContent)
{
    giveUpReserve();
    int failures = 0;
    // Every round paints the same start: its picture is taken once.
    Picture before;
    // Moves the failure one allocation further each round and stops at the first round that runs
    // through, so the number of allocations need not be known.
    for (int k = 1;; ++k) {
        auto node = makeNode(GetParam());
        paintStart(node.get(), 5);
        if (k == 1)
            before = capture(node.get());
        Undo unit(node.get(), true);
        node->undoRecorder = &unit;
        Editor e(node.get(), 42);
        // Armed only after the start is painted, so the count covers the edits and the saving they
        // trigger.
        failAt = k;
        const RawAllocator old = setRawAllocator({countingAlloc, countingRealloc});
        bool failed = false;

        // Editing goes on after a failure, which shows that the node and the unit remain usable.
        for (int i = 0; i < 12; ++i) {
            try {
                e.edit();
            } catch (const OutOfMemory&) {
                failed = true;
            }
        }
        // Restored before the checks, so that nothing in them can hit the injected failure.
        setRawAllocator(old);
        node->undoRecorder = nullptr;
        // Taken from the node rather than from a model: an edit that failed halfway may have
        // written a part, and undo and redo must cover that part as well.
        const Picture after = capture(node.get());
        unit.apply(true);
        ASSERT_EQ(difference(capture(node.get()), before), "") << "failure at allocation " << k;
        unit.apply(true);
        ASSERT_EQ(difference(capture(node.get()), after), "") << "failure at allocation " << k;
        if (!failed)
            break;
        ++failures;

    }
    // Proves that the injection reached at least one allocation; a loop that ended in its first
    // round would have tested nothing.
    EXPECT_GT(failures, 0);
    resetAllocatorForTest();
}

// A failure inside apply exchanges back what it exchanged: the node stays
// whole on one side.
TEST_P(TileUndoProperty, FailedApplyLeavesTheEditedSide)
{
    giveUpReserve();
    int failures = 0;
    // Every round makes the same edits: the edited picture is taken once.
    Picture after;
    for (int k = 1;; ++k) {
        auto node = makeNode(GetParam());
        paintStart(node.get(), 3);
        Undo unit(node.get(), true);
        node->undoRecorder = &unit;
        Editor e(node.get(), 9);
        for (int i = 0; i < 10; ++i)
            e.edit();
        node->undoRecorder = nullptr;
        if (k == 1)
            after = capture(node.get());
        // Only the apply runs under the failing allocator here; the edits before it had all the
        // memory they needed.
        failAt = k;
        const RawAllocator old = setRawAllocator({countingAlloc, countingRealloc});
        bool failed = false;
        try {
            unit.apply(true);
        } catch (const OutOfMemory&) {
            failed = true;
        }
        setRawAllocator(old);
        // A round without failure has moved the node to the other side, so it leaves before the
        // comparison with the edited picture.
        if (!failed)
            break;
        ++failures;
        ASSERT_EQ(difference(capture(node.get()), after), "") << "failure at allocation " << k;
    }
    EXPECT_GT(failures, 0);
    resetAllocatorForTest();
}

// Exchanging tiles that hold their samples swaps handles: an apply takes
// no memory at all, however many tiles it exchanges (an undo of a large
// picture had grown a list entry by entry, copying it every time).
int allocations = 0;
void* tallyAlloc(size_t n)
{
    ++allocations;
    return std::malloc(n);
}
void* tallyRealloc(void* p, size_t n)
{
    ++allocations;
    return std::realloc(p, n);
}

// The tiles are painted directly and neither the node nor the unit is packed, so there is nothing
// to unpack during the exchange.
TEST_P(TileUndoProperty, ApplyOfUnpackedTilesTakesNoMemory)
{
    auto node = makeNode(GetParam());
    // Gives every tile of every plane, the mask included, varied samples, so none is uniform. The
    // seed shifts the pattern so that the two paintings differ.
    auto everyTile = [&](uint16_t seed) {
        for (FBitmap* p : planesOf(node.get()))
            for (int y = 0; y < H; y += 64)
                for (int x = 0; x < W; x += 64) {
                    PixBlk16 b;
                    uint16_t* d = b.writableDataExpanded();
                    for (int i = 0; i < 4096; ++i)
                        d[i] = static_cast<uint16_t>((i * 40503u + seed * 977u + x * 7u + y) & 0xFFFF);
                    p->storeBlock(b, Point(x, y), false);
                }
    };
    everyTile(1);
    const Picture before = capture(node.get());
    Undo unit(node.get(), true);
    node->undoRecorder = &unit;
    Rect all;
    all.set(0, 0, W - 1, H - 1, false);
    // The painter does not announce its writes, so this one call must save the whole grid before
    // the second painting.
    node->touchRect(all);
    everyTile(2);
    node->undoRecorder = nullptr;
    const Picture after = capture(node.get());
    ASSERT_NE(difference(before, after), "");

    allocations = 0;
    const RawAllocator old = setRawAllocator({tallyAlloc, tallyRealloc});
    unit.apply(true);
    // Kept apart so that a failure tells whether the undo or the redo allocated; the final count
    // covers both.
    const int undoing = allocations;
    unit.apply(true);
    setRawAllocator(old);
    EXPECT_EQ(undoing, 0);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(difference(capture(node.get()), after), "");
    unit.apply(true);
    EXPECT_EQ(difference(capture(node.get()), before), "");
}

// Test names may not contain the signs used in the table: "8-bit+mask" becomes "8_bit_mask". The
// cast is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Kinds, TileUndoProperty, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& i) {
                             std::string s = i.param.name;
                             for (char& c : s)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return s;
                         });

// ------------------------------------------------------------ single cases

using testkit::filledPlane;

TEST(TileUndo, SavingSharesTheBlockAndTheFirstWriteDetachesIt)
{
    auto n = filledPlane(128, 64, 0);
    n->setValueAt(Point(70, 3), 0x1111, false);   // tile (1, 0) holds a block
    PixBlk16 mine;
    n->getBlock(mine, Point(64, 0));
    const uint16_t* const samples = mine.data();
    ASSERT_NE(samples, nullptr);
    // Counted while mine already holds the block. Saving adds the shadow's reference and reading
    // the shadow into saved adds one more, hence the 2 below.
    const int refsBefore = mine.refCount();
    Undo unit(n.get(), true);
    unit.willModifyBlock(1, 0);
    PixBlk16 saved;
    unit.shadow->getBlock(saved, Point(64, 0));
    EXPECT_EQ(saved.data(), samples);   // shared, not copied
    EXPECT_EQ(mine.refCount(), refsBefore + 2);
    // The block is shared at this point, so the node must copy it before writing; otherwise the
    // saved tile would change along with it.
    n->setValueAt(Point(71, 3), 0x2222, false);
    PixBlk16 now;
    n->getBlock(now, Point(64, 0));
    EXPECT_NE(now.data(), samples);   // the node's tile has its own copy now
    EXPECT_EQ(unit.shadow->valueAt(Point(71, 3)), 0);
    EXPECT_EQ(unit.shadow->valueAt(Point(70, 3)), 0x1111);
}

TEST(TileUndo, EachTileIsSavedOnceAndOnlyInsideTheGrid)
{
    auto n = filledPlane(130, 64, 5);   // three tile columns
    Undo unit(n.get(), true);
    // The valid columns are 0 to 2. Requests on either side must neither write outside the flags
    // nor mark a neighbouring tile.
    for (int column : {-1, 3})
        unit.willModifyBlock(column, 0);
    unit.willModifyBlock(0, -1);
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(unit.isSaved(c, 0));
    unit.willModifyBlock(2, 0);
    // Changed between two requests for the same tile: saving again would replace the original 5
    // with 9 and make the undo useless.
    n->setValueAt(Point(129, 0), 9, false);
    unit.willModifyBlock(2, 0);   // already saved: the change stays out
    EXPECT_EQ(unit.shadow->valueAt(Point(129, 0)), 5);
    // A unit with nothing saved changes nothing.
    Undo empty(n.get(), true);
    empty.apply(true);
    EXPECT_EQ(n->valueAt(Point(129, 0)), 9);
}

// Built without the mask, the unit leaves a mask edit in place on undo. Discard prepares it afresh
// with a mask, and the next undo returns to 0x9999, the value at the second saving, not to the
// initial 0x4000.
TEST(TileUndo, MaskTilesOnlyWhenAskedOrAfterDiscard)
{
    auto n = filledPlane(64, 64, 0);
    n->resetMask(0x4000, 16);
    Undo unit(n.get(), false);
    EXPECT_EQ(unit.shadow->mask, nullptr);
    unit.willModifyBlock(0, 0);
    n->mask->setValueAt(Point(1, 1), 0x9999, false);
    unit.apply(true);
    EXPECT_EQ(n->mask->valueAt(Point(1, 1)), 0x9999);   // not recorded
    unit.apply(true);
    unit.discard();
    ASSERT_NE(unit.shadow->mask, nullptr);
    unit.willModifyBlock(0, 0);
    n->mask->setValueAt(Point(1, 1), 0x1111, false);
    unit.apply(true);
    EXPECT_EQ(n->mask->valueAt(Point(1, 1)), 0x9999);
}

TEST(TileUndo, DropUntouchedWithoutSnapshotDoesNothing)
{
    auto n = filledPlane(64, 64, 0x10);
    Undo unit(n.get(), true);
    unit.willModifyBlock(0, 0);
    n->setValueAt(Point(0, 0), 0x20, false);
    // With no snapshot there is no point to judge from, so the copy must be kept and the undo
    // still work.
    unit.dropUntouched(true);
    EXPECT_TRUE(unit.isSaved(0, 0));
    unit.apply(true);
    EXPECT_EQ(n->valueAt(Point(0, 0)), 0x10);
}

TEST(TileUndo, SavedTileComparisonsFollowTheSnapshot)
{
    auto n = filledPlane(128, 64, 0);
    // Writing 5 and then 0 leaves a tile that holds samples, all of them zero, whereas tile (0, 0)
    // is still uniform. The comparison is expected to tell these two forms apart.
    n->setValueAt(Point(65, 0), 5, false);   // tile (1, 0): a block of zeros
    n->setValueAt(Point(65, 0), 0, false);
    n->resetMask(0, 16);
    Undo unit(n.get(), true);
    PixBlkList zeros;
    zeros.fillEmpty(1);
    // The content would match, but the answer is no until a snapshot has been taken.
    EXPECT_FALSE(unit.savedTileEquals(zeros, 0, 0));   // no snapshot
    unit.willModifyBlock(0, 0);
    unit.willModifyBlock(1, 0);
    unit.snapshotFlags();
    EXPECT_TRUE(unit.savedTileEquals(zeros, 0, 0));
    EXPECT_FALSE(unit.savedTileEquals(zeros, 1, 0));   // data of zeros is not uniform 0
    PixBlkList data;
    n->getBlocks(data, Point(64, 0));
    EXPECT_TRUE(unit.savedTileEquals(data, 1, 0));
    EXPECT_FALSE(unit.savedTileEquals(zeros, 2, 0));   // outside
    EXPECT_TRUE(unit.savedMaskTileEquals(PixBlk16(0), 0, 0));
    EXPECT_FALSE(unit.savedMaskTileEquals(PixBlk16(1), 0, 0));
    PixBlkList two;
    two.fillEmpty(2);
    // The number of blocks has to match the number of planes: two blocks cannot equal a tile of a
    // single-plane node.
    EXPECT_FALSE(unit.savedTileEquals(two, 0, 0));
}

// The grid grows from two by two tiles to five by four under an installed unit. The point (250,
// 150) falls in tile (3, 2), which the old grid did not have, so the unit has to extend its shadow
// and flags and keep what it had saved.
TEST(TileUndo, TilesOfAGrownNodeAreRecorded)
{
    auto n = filledPlane(100, 100, 0x0101);
    n->resetMask(0x0202, 16);
    Undo unit(n.get(), true);
    n->undoRecorder = &unit;
    Rect first;
    first.set(10, 10, 10, 10, false);
    n->touchRect(first);
    n->setValueAt(Point(10, 10), 0x7777, false);
    // The node takes a larger content while the unit is installed.
    auto bigger = filledPlane(300, 200, 0x0303);
    bigger->resetMask(0x0404, 16);
    n->swapContent(bigger.get(), false);
    ASSERT_EQ(n->width, 300);
    Rect far;
    far.set(250, 150, 250, 150, false);
    n->touchRect(far);
    n->setValueAt(Point(250, 150), 0x5555, false);
    n->mask->setValueAt(Point(250, 150), 0x6666, false);
    n->undoRecorder = nullptr;
    EXPECT_TRUE(unit.isSaved(3, 2));
    EXPECT_TRUE(unit.isSaved(0, 0));
    unit.apply(true);
    EXPECT_EQ(n->valueAt(Point(250, 150)), 0x0303);
    EXPECT_EQ(n->mask->valueAt(Point(250, 150)), 0x0404);
    // Tile (0, 0) was saved from the old content and goes back as such, although the larger
    // content around it had 0x0303 there.
    EXPECT_EQ(n->valueAt(Point(10, 10)), 0x0101);   // the tile saved before the growth
    unit.apply(true);
    EXPECT_EQ(n->valueAt(Point(250, 150)), 0x5555);
    EXPECT_EQ(n->mask->valueAt(Point(250, 150)), 0x6666);
}

TEST(TileUndo, MemoryIsTheShadowsAndFinishPacksIt)
{
    auto n = filledPlane(128, 64, 0);
    // The diagonal puts different values into both tiles, so each holds samples that packing can
    // shrink. The largest, 127 * 300 = 38100, fits in 16 bits.
    for (int x = 0; x < 128; ++x)
        n->setValueAt(Point(x, x % 64), static_cast<uint16_t>(x * 300), false);
    Undo unit(n.get(), true);
    EXPECT_EQ(unit.memorySize(), unit.shadow->memoryUsage(true));
    unit.willModifyBlock(0, 0);
    unit.willModifyBlock(1, 0);
    const int held = unit.memorySize();
    EXPECT_EQ(held, unit.shadow->memoryUsage(true));
    unit.finish();
    // Packing must show in the reported size, since that is how the cost of a unit is judged.
    EXPECT_LT(unit.memorySize(), held);
    unit.apply(true);   // packed tiles go back as they are
    for (int x = 0; x < 128; ++x)
        ASSERT_EQ(n->valueAt(Point(x, x % 64)), static_cast<uint16_t>(x * 300));
}

} // namespace undo_test
} // namespace QV
