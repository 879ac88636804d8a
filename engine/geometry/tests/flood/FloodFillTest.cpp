/*
 * Tests floodFill in two ways. Layers generated by makeLayer are filled both by the engine and by
 * referenceFlood, and the masks must be equal pixel for pixel; hard fills are also held against
 * component, which shares no queue rules with either. Small hand-made layers then pin single
 * rules: start and clip limits, connectivity, tile borders, soft falloff, block writes, cancelling
 * and a very long queue. Each case builds its arrays first, takes a node from them and fills an
 * emptyMask of the same size.
 */
#include "engine/geometry/flood/FloodFill.h"

#include <gtest/gtest.h>

#include <queue>
#include <set>

#include "FloodLayer.h"
#include "../TileLog.h"
#include "engine/tiles/Err.h"

namespace QV {
namespace {

using namespace floodtest;

// Plain tends to give whole uniform tiles, Noise gives ragged edges with many near misses, and
// Maze gives long one-pixel paths across tile borders.
enum class Pattern { Plain, Noise, Maze };

// The generator comes by reference and moves on with every call, so adding a draw or a case
// changes all the layers made after it. Plain and Maze write the same value to all channels; Noise
// draws each channel by itself.
Layer makeLayer(Pattern pattern, int w, int h, int channels, bool withMask, std::mt19937& rng)
{
    Layer L(w, h, channels, withMask);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    switch (pattern) {
    case Pattern::Plain: {
        // Large rectangles of a few colours.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                L.set(x, y, 0x8000);
        for (int k = 0; k < 5; ++k) {
            std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1);
            // The ends are exclusive and cut at the layer, so a rectangle near the edge shrinks
            // but keeps at least one pixel. At w = 150 a side is at most 20 + 74 = 94 pixels, long
            // enough to cover a whole tile.
            const int x0 = px(rng), y0 = py(rng), x1 = std::min(w, x0 + 20 + px(rng) / 2),
                      y1 = std::min(h, y0 + 20 + py(rng) / 2);
            const uint16_t v = static_cast<uint16_t>(any(rng));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    L.set(x, y, v);
        }
        break;
    }
    case Pattern::Noise:
        for (auto& c : L.ch)
            for (auto& v : c)
                v = static_cast<uint16_t>(any(rng));
        break;
    case Pattern::Maze: {
        // Walls everywhere, then one-pixel corridors carved between the
        // cells at even coordinates.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                L.set(x, y, 0xFFFF);
        // Cell (cx, cy) sits at pixel (2cx, 2cy). A width of 150 gives 75 cells, the last at x =
        // 148, and column 149 stays wall; a width of 187 gives 94, the last at 186.
        const int cw = (w + 1) / 2, chh = (h + 1) / 2;
        std::vector<char> seen(static_cast<size_t>(cw * chh), 0);
        std::vector<std::pair<int, int>> stack{{0, 0}};
        seen[0] = 1;
        L.set(0, 0, 0);
        // Walks depth first and backs up when a cell has no unseen neighbour. Each cell is entered
        // once, so the corridors reach every cell and exactly one path joins any two of them.
        while (!stack.empty()) {
            auto [cx, cy] = stack.back();
            std::vector<std::pair<int, int>> next;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = cx + dx, ny = cy + dy;
                if (nx >= 0 && ny >= 0 && nx < cw && ny < chh && !seen[size_t(ny * cw + nx)])
                    next.push_back({nx, ny});
            }
            if (next.empty()) {
                stack.pop_back();
                continue;
            }
            auto [nx, ny] = next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(rng)];
            seen[size_t(ny * cw + nx)] = 1;
            // The pixel midway between 2cx and 2nx is cx + nx: cells 3 and 4 lie at 6 and 8, with
            // the wall at 7.
            L.set(cx + nx, cy + ny, 0);   // the wall between
            L.set(2 * nx, 2 * ny, 0);
            stack.push_back({nx, ny});
        }
        break;
    }
    }
    if (withMask) {
        // Transparent blobs and a soft band.
        std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1);
        // The first blob is fully transparent; the others get an alpha of at most 65535 / 8 =
        // 8191, which falls on both sides of the 2048 limit between mask mode and colour mode. A
        // later blob may cover an earlier one.
        for (int k = 0; k < 4; ++k) {
            const int cx = px(rng), cy = py(rng), r = 5 + px(rng) % 25;
            const uint16_t v = static_cast<uint16_t>(k == 0 ? 0 : any(rng) / 8);
            for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
                for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x)
                    L.mask[L.at(x, y)] = v;
        }
    }
    return L;
}

// Counts the calls and can stop a fill from inside tickWait. ticks is raised before the
// comparison, so cancelAt = 3 throws on the third tick, and the default -1 is not reached by a
// count that starts at 1.
struct RecordingClock : FBitmap::Clock {
    int begun = 0, ticks = 0, ended = 0, cancelAt = -1;
    void beginWait() override { ++begun; }
    void tickWait() override
    {
        if (++ticks == cancelAt)
            throw Err(ErrStopped);
    }
    void endWait() override { ++ended; }
};

using geomtest::TileLog;

// The tests rely on a new node reading as zero, since they compare the whole mask and not just the
// filled part.
std::unique_ptr<FBitmap> emptyMask(const Layer& L) { return std::unique_ptr<FBitmap>(FBitmap::createNBit(L.w, L.h, 1, 16, nullptr)); }

// The 4-connected component of matching pixels, found without any queue
// order: what a hard fill must give whatever its shortcuts.
std::vector<uint16_t> component(const Layer& L, int sx, int sy, int tol, const Area& a)
{
    // out is also the visited set: a pixel is marked when it is pushed, not when it is popped, so
    // it enters the queue once.
    std::vector<uint16_t> out(static_cast<size_t>(L.w * L.h), 0);
    std::vector<uint16_t> ref;
    for (const auto& c : L.ch)
        ref.push_back(c[L.at(sx, sy)]);
    // Knows the colour rule alone, with the start pixel as reference, so it holds only for starts
    // whose alpha is 2048 or more. The area must already be cut to the layer, because has() is the
    // sole guard before at().
    auto match = [&](int x, int y) {
        if (L.alpha(x, y) == 0)
            return false;
        for (size_t c = 0; c < ref.size(); ++c)
            if (std::abs(int(L.ch[c][L.at(x, y)]) - int(ref[c])) > tol)
                return false;
        return true;
    };
    std::queue<std::pair<int, int>> q;
    q.push({sx, sy});
    out[L.at(sx, sy)] = 0xFFFF;
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (a.has(nx, ny) && !out[L.at(nx, ny)] && match(nx, ny)) {
                out[L.at(nx, ny)] = 0xFFFF;
                q.push({nx, ny});
            }
        }
    }
    return out;
}

TEST(FloodFill, MatchesReferenceOverRandomLayers)
{
    std::mt19937 rng(133);
    const Pattern patterns[] = {Pattern::Plain, Pattern::Noise, Pattern::Maze};
    int round = 0;
    for (Pattern pattern : patterns)
        for (int channels : {1, 3})
            for (bool withMask : {false, true})
                for (int soft : {0, 1, 2, 3, 4}) {
                    SCOPED_TRACE(testing::Message() << "pattern " << int(pattern) << " channels " << channels
                                                    << " mask " << withMask << " soft " << soft);
                    // Sizes stay within 150..249 by 140..229 and change each round, so tiles are
                    // cut at different places.
                    const int w = 150 + (round * 37) % 100, h = 140 + (round * 53) % 90;
                    ++round;
                    const Layer L = makeLayer(pattern, w, h, channels, withMask, rng);
                    auto source = L.node();
                    std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1);
                    int sx = px(rng), sy = py(rng);
                    // Clearing the lowest bit moves the start onto a cell, which is open; an odd
                    // coordinate could land on a wall.
                    if (pattern == Pattern::Maze)
                        sx &= ~1, sy &= ~1;
                    // Independent random values seldom lie within 0x100 of each other, so Noise
                    // needs the wide tolerance to spread at all.
                    const int tol = pattern == Pattern::Noise ? 0x4000 : 0x100;
                    // Every other round a clip that cuts tiles.
                    Area clip{std::max(0, sx - 70), std::max(0, sy - 50), sx + 81, sy + 66};
                    // round has already been raised, so the first case runs unclipped. There are
                    // five soft widths, an odd number, so each width meets both settings: soft 0
                    // is round 1 without a clip and round 6 with one.
                    const bool clipped = round % 2 == 0;
                    Rect r;
                    r.set(clip.l, clip.t, clip.r, clip.b, false);

                    bool answered = false;
                    const auto want =
                        referenceFlood(L, sx, sy, tol, soft, clipped ? &clip : nullptr, nullptr, nullptr, &answered);
                    auto target = emptyMask(L);
                    const bool got =
                        floodFill(*target, *source, Point(sx, sy), tol, soft, clipped ? &r : nullptr, nullptr, nullptr, nullptr);
                    EXPECT_EQ(got, answered);
                    ASSERT_EQ(readMask(*target), want);
                    // component has neither soft edges nor mask mode, so it is a fair check just
                    // for hard fills from a start of alpha 2048 or more.
                    if (soft == 0 && L.alpha(sx, sy) >= 2048) {
                        // clip may reach past the right and bottom of the layer. referenceFlood
                        // cuts it itself, but component does not, so the cut is made here.
                        const Area a = clipped ? Area{clip.l, clip.t, std::min(clip.r, w - 1), std::min(clip.b, h - 1)}
                                               : Area{0, 0, w - 1, h - 1};
                        ASSERT_EQ(want, component(L, sx, sy, tol, a));
                    }
                }
}

TEST(FloodFill, MaskModeFillsTransparentAreas)
{
    std::mt19937 rng(9);
    for (int soft : {0, 2}) {
        Layer L = makeLayer(Pattern::Noise, 170, 130, 3, true, rng);
        // A transparent start: mask mode with the start's own alpha.
        L.mask[L.at(20, 20)] = 0;
        // node() copies the arrays, so the start's alpha has to be changed before this call.
        auto source = L.node();
        bool answered = false;
        const auto want = referenceFlood(L, 20, 20, 0x300, soft, nullptr, nullptr, nullptr, &answered);
        auto target = emptyMask(L);
        EXPECT_TRUE(floodFill(*target, *source, Point(20, 20), 0x300, soft, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(readMask(*target), want);

        // A given reference with alpha below 2048 selects mask mode too.
        const ChannelValues ref;
        // The empty ref does no harm here: with alpha 0 the colours are not compared, and the
        // start's alpha of 0 is within the tolerance.
        const uint16_t alpha = 0;
        const std::vector<uint16_t> none;
        const auto want2 = referenceFlood(L, 20, 20, 0x300, soft, nullptr, &none, &alpha, &answered);
        auto target2 = emptyMask(L);
        EXPECT_TRUE(floodFill(*target2, *source, Point(20, 20), 0x300, soft, nullptr, nullptr, &ref, &alpha));
        EXPECT_EQ(readMask(*target2), want2);
    }
    // An empty layer fills whole.
    Layer clear(100, 70, 1, true);
    // With alpha 0 everywhere each pixel meets alpha <= tolerance even at tolerance 0, so the fill
    // covers all 100 x 70 pixels, cut tiles included.
    std::fill(clear.mask.begin(), clear.mask.end(), 0);
    auto source = clear.node();
    auto target = emptyMask(clear);
    EXPECT_TRUE(floodFill(*target, *source, Point(50, 50), 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(readMask(*target), std::vector<uint16_t>(100 * 70, 0xFFFF));
}

TEST(FloodFill, StartAndAreaEdges)
{
    Layer L(120, 80, 3, false);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            L.set(x, y, x < 60 ? 0x1000 : 0x9000);
    auto source = L.node();
    // A reference the start differs from: true, nothing filled.
    ChannelValues far;
    // The start holds 0x1000, which is 0x4000 away from this reference and far over the tolerance
    // of 0x100. That counts as a fill with no pixels, not as a refused call.
    far.append(3, 0x5000);
    const uint16_t opaque = 0xFFFF;
    auto t1 = emptyMask(L);
    EXPECT_TRUE(floodFill(*t1, *source, Point(5, 5), 0x100, 0, nullptr, nullptr, &far, &opaque));
    EXPECT_EQ(readMask(*t1), std::vector<uint16_t>(120 * 80, 0));
    // Start outside the source or the clip, and a clip missing the source.
    Rect clip;
    clip.set(70, 0, 119, 79, false);
    Rect away;
    away.set(500, 500, 600, 600, false);
    // One target serves all four refused calls, so the check after them shows that none of them
    // wrote a pixel.
    auto t2 = emptyMask(L);
    EXPECT_FALSE(floodFill(*t2, *source, Point(-1, 5), 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(floodFill(*t2, *source, Point(120, 5), 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(floodFill(*t2, *source, Point(5, 5), 0, 0, &clip, nullptr, nullptr, nullptr));
    EXPECT_FALSE(floodFill(*t2, *source, Point(5, 5), 0, 0, &away, nullptr, nullptr, nullptr));
    EXPECT_EQ(readMask(*t2), std::vector<uint16_t>(120 * 80, 0));
    // Arguments from outside are clamped: a huge tolerance takes everything,
    // a huge soft width counts as 255.
    auto t3 = emptyMask(L);
    EXPECT_TRUE(floodFill(*t3, *source, Point(5, 5), 1 << 30, 100000, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(readMask(*t3), std::vector<uint16_t>(120 * 80, 0xFFFF));
}

TEST(FloodFill, OnePixelLineIsFollowedButDiagonalsAreNot)
{
    // The line crosses the tile border at x = 64 and must arrive at x = 99 with tolerance 0. The
    // staircase pixel (11, 11) meets (10, 10) at a corner only; its four direct neighbours are
    // background, so it stays 0.
    Layer L(100, 100, 1, false);
    for (int x = 0; x < 100; ++x)
        L.set(x, 50, 0xFFFF);   // a line across
    for (int k = 0; k < 20; ++k)
        L.set(10 + k, 10 + k, 0xFFFF);   // a staircase touching at corners
    auto source = L.node();
    auto line = emptyMask(L);
    EXPECT_TRUE(floodFill(*line, *source, Point(0, 50), 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(line->valueAt(Point(99, 50)), 0xFFFF);
    EXPECT_EQ(line->valueAt(Point(50, 49)), 0);
    auto stairs = emptyMask(L);
    EXPECT_TRUE(floodFill(*stairs, *source, Point(10, 10), 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(stairs->valueAt(Point(10, 10)), 0xFFFF);
    EXPECT_EQ(stairs->valueAt(Point(11, 11)), 0);
}

TEST(FloodFill, BarrierBesideAWholeTileHolds)
{
    // Tile (0, 1) is plain; the last row of tile (0, 0) is a wall. The fill
    // from below must not reach the plain area above the wall.
    Layer L(64, 128, 1, false);
    // The wall makes tile (0, 0) mixed, so a fill that took tile (0, 1) in one go must still test
    // the pixels of row 63 one by one before it goes up.
    for (int x = 0; x < 64; ++x)
        L.set(x, 63, 0xFFFF);
    auto source = L.node();
    auto target = emptyMask(L);
    EXPECT_TRUE(floodFill(*target, *source, Point(10, 100), 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(target->valueAt(Point(10, 64)), 0xFFFF);
    EXPECT_EQ(target->valueAt(Point(10, 63)), 0);
    EXPECT_EQ(target->valueAt(Point(10, 10)), 0);
}

TEST(FloodFill, SoftEdgeFadesOverItsWidth)
{
    // A plain square on black: the rings outside get s, 2s/3, 2s/9.
    Layer L(40, 40, 1, false);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            L.set(x, y, 0xFFFF);
    auto source = L.node();
    auto target = emptyMask(L);
    EXPECT_TRUE(floodFill(*target, *source, Point(20, 20), 0, 3, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(target->valueAt(Point(20, 29)), 0xFFFF);
    // Black against white: the similarity of 0 to 0xFFFF is 0 in every
    // channel, so only an opaque grey shows the rings.
    EXPECT_EQ(target->valueAt(Point(20, 30)), 0);

    // One column: each ring pixel is reached from one neighbour only, so
    // the values are s, then 2/3 and 1/3 of what the ring before got.
    Layer G(1, 40, 1, false);
    for (int y = 0; y < 40; ++y)
        G.set(0, y, y < 20 ? 0x8000 : 0x4000);
    auto grey = G.node();
    auto soft = emptyMask(G);
    EXPECT_TRUE(floodFill(*soft, *grey, Point(0, 5), 0, 3, nullptr, nullptr, nullptr, nullptr));
    // The same sum as raise in referenceFlood for a pixel that was 0. Adding f >> 15 turns 0xFFFF
    // into 0x10000, so full strength gives exactly 0xFFFF, and the largest product still fits 32
    // bits.
    auto raise = [](uint32_t f) { return (f + (f >> 15)) * 0xFFFFu >> 16; };
    // In numbers: s = 32767, h1 = 32766, then 32766 * 2 / 3 = 21844 gives h2 = 21843, and 21843 /
    // 3 = 7281 gives h3 = 7280. The truncation at each step is part of the expected result.
    const uint32_t s = 0x4000u * 65535 / 0x8000;
    const uint32_t h1 = raise(s), h2 = raise(h1 * 2 / 3), h3 = raise(h2 * 1 / 3);
    EXPECT_EQ(soft->valueAt(Point(0, 19)), 0xFFFF);
    EXPECT_EQ(soft->valueAt(Point(0, 20)), h1);
    EXPECT_EQ(soft->valueAt(Point(0, 21)), h2);
    EXPECT_EQ(soft->valueAt(Point(0, 22)), h3);
    // A soft width of 3 reaches three pixels past the edge, 20 to 22; the last of them passes
    // nothing on.
    EXPECT_EQ(soft->valueAt(Point(0, 23)), 0);
}

TEST(FloodFill, WholeTilesAreWrittenAsBlocks)
{
    Layer L(200, 200, 3, false);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            L.set(x, y, 0x3333);
    auto source = L.node();
    auto target = emptyMask(L);
    TileLog log;
    target->undoRecorder = &log;
    RecordingClock clock;
    EXPECT_TRUE(floodFill(*target, *source, Point(100, 100), 0, 0, nullptr, &clock, nullptr, nullptr));
    // log is declared after target and so is destroyed first; the pointer is cleared so that
    // target does not keep the address of a dead recorder.
    target->undoRecorder = nullptr;
    EXPECT_EQ(readMask(*target), std::vector<uint16_t>(200 * 200, 0xFFFF));
    // 200 pixels reach into tiles 0..3 each way, hence 4 * 4 = 16. The loop below looks at the
    // nine tiles wholly inside; the last column and row hold just 200 - 192 = 8 pixels of the
    // layer.
    EXPECT_EQ(log.tiles.size(), 16u);
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx) {
            PixBlk16 b(0);
            target->getBlock(b, Point(tx * 64, ty * 64));
            EXPECT_TRUE(b.isUniform()) << tx << "," << ty;
            EXPECT_EQ(b.fill, 0xFFFF);
        }
    EXPECT_EQ(clock.begun, 1);
    EXPECT_EQ(clock.ended, 1);
}

TEST(FloodFill, CancelAnswersFalse)
{
    std::mt19937 rng(4);
    // The maze has 150 * 150 = 22500 open cells plus the joins between them, so there is ample
    // work left when the third tick comes.
    const Layer L = makeLayer(Pattern::Maze, 300, 300, 1, false, rng);
    auto source = L.node();
    auto target = emptyMask(L);
    RecordingClock clock;
    clock.cancelAt = 3;
    EXPECT_FALSE(floodFill(*target, *source, Point(0, 0), 0, 0, nullptr, &clock, nullptr, nullptr));
    // A count of exactly 3 shows that the fill stops ticking after the throw, and endWait must
    // still be called once to match beginWait.
    EXPECT_EQ(clock.ticks, 3);
    EXPECT_EQ(clock.ended, 1);
    // What was written stays.
    EXPECT_EQ(target->valueAt(Point(0, 0)), 0xFFFF);
}

TEST(FloodFill, LargeFrontierFinishes)
{
    // 4000 x 4000 of stripes that match but make no tile uniform: every
    // pixel goes through the queue, with a frontier thousands wide.
    constexpr int kSize = 4000;
    std::unique_ptr<FBitmap> source(FBitmap::createNBit(kSize, kSize, 1, 16, nullptr));
    PixBlk16 stripes(0);
    uint16_t* d = stripes.writableDataExpanded();
    // Position i is pixel (i % 64, i / 64), so the values are (x + y) % 3, all within the
    // tolerance of 2 whatever the start holds. The 1000 in the last corner matches nothing and
    // keeps the tile from being uniform.
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint16_t>(i == 4095 ? 1000 : (i % 64 + i / 64) % 3);
    for (int ty = 0; ty * 64 < kSize; ++ty)
        for (int tx = 0; tx * 64 < kSize; ++tx)
            source->putBlock(stripes, Point(tx * 64, ty * 64), false);
    std::unique_ptr<FBitmap> target(FBitmap::createNBit(kSize, kSize, 1, 16, nullptr));
    RecordingClock clock;
    EXPECT_TRUE(floodFill(*target, *source, Point(kSize / 2, kSize / 2), 2, 0, nullptr, &clock, nullptr, nullptr));
    // One odd pixel in the last corner of each tile keeps every tile apart.
    EXPECT_GT(clock.ticks, (kSize * kSize - 63 * 63) / 256 - 2);
    for (int ty = 0; ty * 64 < kSize; ty += 13)
        for (int tx = 0; tx * 64 < kSize; tx += 11) {
            EXPECT_EQ(target->valueAt(Point(tx * 64, ty * 64)), 0xFFFF);
            // Tile 62 begins at 3968 and would end at 4031, past the layer, so its odd corner
            // pixel does not exist and cannot be read.
            if (tx < 62 && ty < 62) {
                EXPECT_EQ(target->valueAt(Point(tx * 64 + 63, ty * 64 + 63)), 0);
            }
        }
}

TEST(FloodSimilarity, Rules)
{
    auto cv = [](std::initializer_list<uint16_t> v) {
        ChannelValues c;
        for (uint16_t x : v)
            c.add(x);
        return c;
    };
    // An alpha of 0 on the reference side, or a colour without channels as in the next line, gives
    // 0 and not an error.
    EXPECT_EQ(floodSimilarity(cv({100}), 0xFFFF, cv({200}), 0), 0);
    EXPECT_EQ(floodSimilarity(ChannelValues(), 0xFFFF, cv({200}), 0xFFFF), 0);
    EXPECT_EQ(floodSimilarity(cv({100}), 0xFFFF, cv({200}), 0xFFFF), 100u * 65535 / 200);
    // Above the reference both are inverted.
    EXPECT_EQ(floodSimilarity(cv({0xFFFF - 100}), 0xFFFF, cv({0xFFFF - 200}), 0xFFFF), 100u * 65535 / 200);
    // Equal zeros would be 0 / 0 as a plain quotient; the rule is that they count as fully
    // similar.
    EXPECT_EQ(floodSimilarity(cv({0}), 0xFFFF, cv({0}), 0xFFFF), 0xFFFF);
    // The least similar channel counts.
    EXPECT_EQ(floodSimilarity(cv({200, 50, 150}), 0xFFFF, cv({200, 200, 200}), 0xFFFF), 50u * 65535 / 200);
    // Alpha scales the numerator.
    const uint32_t num = (100u * (0x8000 + 1)) >> 16;
    EXPECT_EQ(floodSimilarity(cv({100}), 0x8000, cv({200}), 0xFFFF), num * 65535 / 200);
}

} // namespace
} // namespace QV
