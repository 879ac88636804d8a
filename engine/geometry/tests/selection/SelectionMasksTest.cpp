/*
 * Compares growShrink, collectBorderPixels and borderSelection with simple versions that work on a
 * Plane, a flat array of 16-bit values. nodeOf and planeOf carry the pixels between a Plane and a
 * bitmap, and randomPlane supplies shapes that survive the chosen depth, so results can be
 * compared exactly. The references share the engine's kSelectionNeighbours table, whose order
 * fixes the meaning of the direction bits. Further tests cover small shapes with known counts,
 * progress and cancelling, and pass counts far beyond the bitmap's size.
 */
#include "engine/geometry/selection/SelectionMasks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/tiles/Arith16.h"
#include "engine/tiles/Err.h"

namespace QV {
namespace {

// A mask without tiles, stored row by row. Reading outside it gives 0, that is unselected, which
// is what makes shapes shrink from the canvas edge; ref does no range check.
struct Plane {
    int w, h;
    std::vector<uint16_t> v;
    Plane(int w_, int h_) : w(w_), h(h_), v(static_cast<size_t>(w_ * h_), 0) {}
    uint16_t at(int x, int y, uint16_t outside = 0) const
    {
        return x < 0 || y < 0 || x >= w || y >= h ? outside : v[static_cast<size_t>(y * w + x)];
    }
    uint16_t& ref(int x, int y) { return v[static_cast<size_t>(y * w + x)]; }
    bool operator==(const Plane& o) const { return w == o.w && h == o.h && v == o.v; }
};

// Depth 16 for soft masks; 8 and 1 store fewer values, so those planes are
// made of values the depth keeps.
Plane randomPlane(std::mt19937& rng, int w, int h, int depth)
{
    Plane p(w, h);
    std::uniform_int_distribution<int> any(0, 0xFFFF), px(0, w - 1), py(0, h - 1), r(1, 40);
    // Rounds a value to one the depth can hold. At depth 8 the high byte is repeated, so 0xAB12
    // becomes 0xABAB; at depth 1 only 0 and 0xFFFF remain.
    auto keep = [&](int v) -> uint16_t {
        if (depth == 1)
            return v >= 0x8000 ? 0xFFFF : 0;
        if (depth == 8)
            return static_cast<uint16_t>((v >> 8) * 257);
        return static_cast<uint16_t>(v);
    };
    // Draws eight discs, later ones over earlier ones. Discs 0, 3 and 6 are fully selected, the
    // others take a random strength.
    for (int k = 0; k < 8; ++k) {
        const int cx = px(rng), cy = py(rng), rad = r(rng);
        const uint16_t val = keep(k % 3 == 0 ? 0xFFFF : any(rng));
        for (int y = std::max(0, cy - rad); y < std::min(h, cy + rad); ++y)
            for (int x = std::max(0, cx - rad); x < std::min(w, cx + rad); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < rad * rad)
                    p.ref(x, y) = val;
    }
    for (int k = 0; k < 60; ++k)
        p.ref(px(rng), py(rng)) = keep(any(rng));   // isolated pixels and holes
    // A plain selected tile or two for the shortcuts.
    for (int y = 64; y < std::min(h, 128); ++y)
        for (int x = 0; x < std::min(w, 128); ++x)
            p.ref(x, y) = 0xFFFF;
    return p;
}

// The values must already suit the depth; otherwise the bitmap would differ from the Plane the
// references use.
std::unique_ptr<FBitmap> nodeOf(const Plane& p, int depth)
{
    std::unique_ptr<FBitmap> n(FBitmap::createNBit(p.w, p.h, 1, depth, nullptr));
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            n->setValueAt(Point(x, y), p.at(x, y), false);
    return n;
}

Plane planeOf(FBitmap& n)
{
    Plane p(n.width, n.height);
    for (int y = 0; y < n.height; ++y)
        for (int x = 0; x < n.width; ++x)
            p.ref(x, y) = n.valueAt(Point(x, y));
    return p;
}

// Each pass moves the edge by one pixel: growing takes the maximum of a pixel and its four side
// neighbours, shrinking the minimum.
Plane referenceGrowShrink(Plane p, int n, bool shrink)
{
    for (int pass = 0; pass < n; ++pass) {
        // A pass reads the old plane and writes a new one. In place, a value could travel many
        // pixels in a single pass.
        Plane next(p.w, p.h);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                uint16_t v = p.at(x, y);
                for (const auto& d : kSelectionNeighbours) {
                    // The position in the table tells the neighbours apart: the first four share a
                    // side with the pixel, and the diagonal ones after them take no part.
                    if (&d - kSelectionNeighbours >= 4)
                        break;
                    const uint16_t s = p.at(x + d.dx, y + d.dy);
                    v = shrink ? std::min(v, s) : std::max(v, s);
                }
                next.ref(x, y) = v;
            }
        p = std::move(next);
    }
    return p;
}

TEST(GrowShrink, MatchesReference)
{
    std::mt19937 rng(3134);
    for (int depth : {16, 8, 1}) {
        // The widths 166, 158 and 151 and the height 131 all leave partly filled tiles at the
        // right and bottom edges.
        const Plane p = randomPlane(rng, 150 + depth, 131, depth);
        auto node = nodeOf(p, depth);
        for (bool shrink : {false, true})
            for (int n = 0; n <= 5; ++n) {
                SCOPED_TRACE(testing::Message() << "depth " << depth << " shrink " << shrink << " n " << n);
                // Zero passes must also return a new bitmap, equal to the input.
                std::unique_ptr<FBitmap> out(growShrink(*node, n, shrink, nullptr));
                ASSERT_TRUE(out);
                EXPECT_EQ(out->type(), node->type());
                ASSERT_TRUE(planeOf(*out) == referenceGrowShrink(p, n, shrink));
            }
    }
}

TEST(GrowShrink, SmallShapes)
{
    // A 2x2 square grows into 12 pixels; an isolated pixel stays selected
    // and grows into a plus; shrinking widens a one-pixel hole.
    Plane sq(8, 8);
    sq.ref(3, 3) = sq.ref(4, 3) = sq.ref(3, 4) = sq.ref(4, 4) = 0xFFFF;
    auto node = nodeOf(sq, 16);
    std::unique_ptr<FBitmap> grown(growShrink(*node, 1, false, nullptr));
    int count = 0;
    for (uint16_t v : planeOf(*grown).v)
        count += v == 0xFFFF;
    // The four original pixels plus two on each side; the diagonal corners stay out.
    EXPECT_EQ(count, 12);
    EXPECT_EQ(grown->valueAt(Point(2, 2)), 0);

    Plane dot(5, 5);
    dot.ref(2, 2) = 0xFFFF;
    auto dotNode = nodeOf(dot, 16);
    std::unique_ptr<FBitmap> plus(growShrink(*dotNode, 1, false, nullptr));
    EXPECT_EQ(plus->valueAt(Point(2, 2)), 0xFFFF);
    EXPECT_EQ(plus->valueAt(Point(2, 1)), 0xFFFF);
    EXPECT_EQ(plus->valueAt(Point(1, 1)), 0);

    Plane holed(5, 5);
    std::fill(holed.v.begin(), holed.v.end(), 0xFFFF);
    holed.ref(2, 2) = 0;
    auto holedNode = nodeOf(holed, 16);
    std::unique_ptr<FBitmap> shrunk(growShrink(*holedNode, 1, true, nullptr));
    EXPECT_EQ(shrunk->valueAt(Point(2, 2)), 0);
    EXPECT_EQ(shrunk->valueAt(Point(2, 1)), 0);

    // The full canvas loses its outer ring; an empty one stays empty.
    Plane full(70, 66);
    std::fill(full.v.begin(), full.v.end(), 0xFFFF);
    auto fullNode = nodeOf(full, 1);
    // Positions off the canvas count as unselected, so one pass clears the outer ring, while (1,1)
    // has only selected neighbours and stays.
    std::unique_ptr<FBitmap> inset(growShrink(*fullNode, 1, true, nullptr));
    EXPECT_EQ(inset->valueAt(Point(0, 30)), 0);
    EXPECT_EQ(inset->valueAt(Point(69, 30)), 0);
    EXPECT_EQ(inset->valueAt(Point(30, 65)), 0);
    EXPECT_EQ(inset->valueAt(Point(1, 1)), 0xFFFF);
    auto emptyNode = nodeOf(Plane(70, 66), 8);
    std::unique_ptr<FBitmap> stillEmpty(growShrink(*emptyNode, 3, false, nullptr));
    EXPECT_TRUE(planeOf(*stillEmpty) == Plane(70, 66));
}

// Records the progress calls and can cancel at a chosen step. With stopAt at -1 the step count
// does not match it and the work runs through.
struct StoppingProgress : FBitmap::Progress {
    int steps = 0, stopAt = -1, opened = 0, closed = 0;
    void open(int n, const char*) override { opened = n; }
    void advance(int) override
    {
        if (++steps == stopAt)
            throw Err(ErrStopped);
    }
    void close() override { ++closed; }
};

TEST(GrowShrink, ProgressAndCancel)
{
    auto node = nodeOf(Plane(130, 70), 16);
    StoppingProgress p;
    std::unique_ptr<FBitmap> out(growShrink(*node, 3, false, &p));
    // Three passes over 3 x 2 tiles: each tile of each pass is one step.
    EXPECT_EQ(p.opened, 3 * 3 * 2);
    EXPECT_EQ(p.steps, 18);
    EXPECT_EQ(p.closed, 1);
    StoppingProgress stop;
    // There are six steps to a pass, so step 8 stops the work in the middle of the second one.
    stop.stopAt = 8;
    // The exception must reach the caller of growShrink with its code intact.
    try {
        growShrink(*node, 3, true, &stop);
        ADD_FAILURE() << "no cancel";
    } catch (const Err& e) {
        EXPECT_EQ(e.code(), ErrStopped);
    }
}

TEST(GrowShrink, PassesBeyondTheNodesExtentChangeNothing)
{
    // Pass by pass as far as the edge can travel and a few passes more:
    // the node settles, and any larger count gives it without running
    // every pass (a count from outside once ran for hours).
    std::mt19937 rng(77);
    for (bool shrink : {false, true}) {
        SCOPED_TRACE(shrink);
        Plane p(13, 9);
        // About one pixel in five gets a random strength, the rest stay 0.
        for (uint16_t& v : p.v)
            v = rng() % 5 == 0 ? static_cast<uint16_t>(rng()) : 0;
        auto node = nodeOf(p, 16);
        // Width plus height, here 22, bounds the distance an edge can travel in single side steps.
        const int across = p.w + p.h;
        std::unique_ptr<FBitmap> stepped(node->clone(false));
        std::vector<Plane> after;
        for (int pass = 1; pass <= across + 4; ++pass) {
            // The new bitmap is built from the old one before reset deletes it. after[k - 1] then
            // holds the result of k passes.
            stepped.reset(growShrink(*stepped, 1, shrink, nullptr));
            after.push_back(planeOf(*stepped));
        }
        for (int n : {across - 1, across, across + 1, across + 4}) {
            std::unique_ptr<FBitmap> out(growShrink(*node, n, shrink, nullptr));
            EXPECT_TRUE(planeOf(*out) == after[static_cast<size_t>(n - 1)]) << n;
        }
        // Passes 25 and 26 must agree, which shows that the bitmap has settled.
        EXPECT_TRUE(after[static_cast<size_t>(across + 2)] == after[static_cast<size_t>(across + 3)]);
        StoppingProgress progress;
        // The largest count must end in the settled state and announce only 22 steps, one for each
        // useful pass, as the bitmap fits in one tile.
        std::unique_ptr<FBitmap> far(growShrink(*node, INT32_MAX, shrink, &progress));
        EXPECT_TRUE(planeOf(*far) == after.back());
        EXPECT_EQ(progress.opened, across);
    }
}

// The listed pixels and, if asked for, one byte of direction bits for each; otherwise dirs stays
// empty.
struct Border {
    std::vector<Point> points;
    std::vector<uint8_t> dirs;
};

// Lists pixels tile by tile and row by row inside a tile. The order is compared too: (0,1) comes
// before (64,0), since the whole first tile is finished first.
Border referenceBorder(const Plane& p, uint16_t level, bool below, int conn, bool withDirs)
{
    Border b;
    // With `below` the unselected side is searched. The area off the canvas reads as 0, so it
    // counts as inside for `below` and as outside otherwise: a selection touching the canvas edge
    // has a border there, its background does not.
    auto inside = [&](uint16_t s) { return below ? s < level : s >= level; };
    // A connectivity other than 8 is taken as 4, which the value 5 in the test below checks.
    const int n = conn == 8 ? 8 : 4;
    for (int ty = 0; ty * 64 < p.h; ++ty)
        for (int tx = 0; tx * 64 < p.w; ++tx)
            for (int y = ty * 64; y < std::min(p.h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(p.w, tx * 64 + 64); ++x) {
                    if (!inside(p.at(x, y)))
                        continue;
                    uint8_t bits = 0;
                    // Bit k is set when neighbour k lies on the other side of the level.
                    for (int k = 0; k < n; ++k)
                        if (!inside(p.at(x + kSelectionNeighbours[k].dx, y + kSelectionNeighbours[k].dy)))
                            bits |= uint8_t(1u << k);
                    // Without directions and without `below`, all pixels at or above the level are
                    // listed, not just the border, so the bits are overridden.
                    if (!below && !withDirs)
                        bits = 1;
                    if (!bits)
                        continue;
                    b.points.push_back(Point(x, y));
                    if (withDirs)
                        b.dirs.push_back(bits);
                }
    return b;
}

Border collect(FBitmap& node, uint16_t level, bool below, int conn, bool withDirs)
{
    // Room for a whole node's worth in few steps: the default step of 16
    // makes the copies of a large list grow with its square.
    Array<Point> pts(0, 1 << 15);
    Array<uint8_t> dirs(0, 1 << 15);
    collectBorderPixels(node, pts, level, below, conn, withDirs ? &dirs : nullptr);
    Border b;
    for (int i = 0; i < pts.count(); ++i)
        b.points.push_back(pts[i]);
    for (int i = 0; i < dirs.count(); ++i)
        b.dirs.push_back(dirs[i]);
    return b;
}

TEST(CollectBorderPixels, MatchesReference)
{
    std::mt19937 rng(99);
    for (int depth : {16, 1}) {
        Plane p = randomPlane(rng, 200, 140, depth);
        // A whole plain tile inside plain tiles, for the shortcut.
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 192; ++x)
                if (y < 130 && x > 0)
                    p.ref(x, y) = y < 120 ? 0xFFFF : p.at(x, y);
        auto node = nodeOf(p, depth);
        // Level 1 takes in every non-zero value, 0x8000 only those at least half selected.
        for (uint16_t level : {uint16_t(1), uint16_t(0x8000)})
            for (bool below : {false, true})
                for (int conn : {4, 8, 5})
                    for (bool withDirs : {false, true}) {
                        SCOPED_TRACE(testing::Message() << depth << " " << level << " " << below << " " << conn
                                                        << " " << withDirs);
                        const Border want = referenceBorder(p, level, below, conn, withDirs);
                        const Border got = collect(*node, level, below, conn, withDirs);
                        // Checked first, so that the loop does not index past a shorter result.
                        ASSERT_EQ(got.points.size(), want.points.size());
                        for (size_t i = 0; i < want.points.size(); ++i)
                            ASSERT_TRUE(got.points[i] == want.points[i]) << i;
                        ASSERT_EQ(got.dirs, want.dirs);
                    }
    }
}

TEST(CollectBorderPixels, SquareOutline)
{
    Plane p(40, 40);
    for (int y = 10; y <= 20; ++y)
        for (int x = 10; x <= 20; ++x)
            p.ref(x, y) = 0xFFFF;
    auto square = nodeOf(p, 16);
    // The square is 11 x 11: its own outline has 4 * 10 pixels, the ring touching its sides 4 *
    // 11. With 8-connectivity the four diagonal corners join the ring and make 48.
    EXPECT_EQ(collect(*square, 1, false, 4, true).points.size(), 40u);
    EXPECT_EQ(collect(*square, 1, true, 4, true).points.size(), 44u);
    // The corner pixels touch only diagonally: listed with 8-connectivity,
    // with only that bit set.
    const Border eight = collect(*square, 1, true, 8, true);
    ASSERT_EQ(eight.points.size(), 48u);
    bool found = false;
    for (size_t i = 0; i < eight.points.size(); ++i) {
        if (eight.points[i] == Point(21, 21)) {
            found = true;
            // (21,21) touches the square only at (20,20), up and to the left, which is entry 4 of
            // the neighbour table.
            EXPECT_EQ(eight.dirs[i], 1u << 4);
        }
    }
    EXPECT_TRUE(found);
}

TEST(BorderSelection, BandBetweenShrunkAndGrown)
{
    std::mt19937 rng(7);
    const Plane p = randomPlane(rng, 140, 100, 16);
    auto node = nodeOf(p, 16);
    // The first number grows the outer edge and the second shrinks the inner one. A negative width
    // is expected to act like 0.
    for (auto [outer, inner] : {std::pair{0, 0}, {2, 1}, {1, 3}, {-4, 2}}) {
        SCOPED_TRACE(testing::Message() << outer << "," << inner);
        std::unique_ptr<FBitmap> band(borderSelection(*node, outer, inner, nullptr));
        ASSERT_TRUE(band);
        const Plane grown = referenceGrowShrink(p, std::max(outer, 0), false);
        const Plane shrunk = referenceGrowShrink(p, std::max(inner, 0), true);
        Plane want(p.w, p.h);
        for (size_t i = 0; i < want.v.size(); ++i)
            want.v[i] = lerp16(grown.v[i], 0, shrunk.v[i]);
        ASSERT_TRUE(planeOf(*band) == want);
    }
    // On a hard mask outer 0 and inner 0 leave nothing.
    Plane hard(70, 70);
    for (int y = 5; y < 50; ++y)
        for (int x = 5; x < 60; ++x)
            hard.ref(x, y) = 0xFFFF;
    auto hardNode = nodeOf(hard, 1);
    // With no growing or shrinking both masks are equal, so each selected pixel is faded out
    // completely. Partly selected pixels of a soft mask would leave something behind.
    std::unique_ptr<FBitmap> none(borderSelection(*hardNode, 0, 0, nullptr));
    EXPECT_TRUE(planeOf(*none) == Plane(70, 70));
}

} // namespace
} // namespace QV
