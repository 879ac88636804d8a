// Twist, tile, patchwork, beads and circle against plain references and
// the rules their layouts follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "BlockTestKit.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/CrtRand.h"
#include "filters/engines/blocks/FilterBead.h"
#include "filters/engines/blocks/FilterCircle.h"
#include "filters/engines/blocks/FilterPatchwork.h"
#include "filters/engines/blocks/FilterTile.h"
#include "filters/engines/blocks/FilterTwist.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/common/Luma.h"
#include "filters/engines/testing/FrameworkRun.h"

namespace QV::blocktest {
namespace {

// Names the layer in failure messages, with its size, channel count, flags and the top-left corner
// of its area.
std::string describe(const Layer& l)
{
    return std::to_string(l.w) + "x" + std::to_string(l.h) + "/" + std::to_string(l.channels) +
           (l.holes ? " holes" : "") + (l.selected ? " selected" : "") + " at " + std::to_string(l.area.l) + "," +
           std::to_string(l.area.t);
}

// All four edges are inclusive, so a width is r - l + 1.
struct Bounds {
    int l, t, r, b;
};
Bounds boundsOf(const PlainImage& in, const Area& a)
{
    // An area whose right edge lies left of its left edge stands for the whole picture.
    if (a.r < a.l)
        return {0, 0, in.width - 1, in.height - 1};
    return {a.l, a.t, a.r, a.b};
}

class BlockEngines : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The worker count and the test clock outlive a single test, so they are put back here;
        // otherwise the result of a test would hang on the one before it.
        setWorkerCount(0);
        FilterClock::clearForTest();
    }
};

// ---- twist ----

PlainImage twistReference(const PlainImage& in, const Area& a, int direction, int s)
{
    // Works backwards from FilterTwist: for each pixel of the result it looks up the one source
    // pixel that lands there, without tiles, bands or workers.
    const Bounds r = boundsOf(in, a);
    const int n = r.r - r.l + 1;
    std::vector<std::vector<int>> codes;
    CrtRand rnd;
    for (int y = r.t; y <= r.b; y += s) {
        codes.emplace_back();
        // One code more than the whole blocks of a row, as processBuffer draws count / s + 1. With
        // 32 columns and size 16 that is three codes for two visible blocks; leaving out the third
        // would shift the random turns of the bands below.
        for (int i = 0; i <= n / s; ++i)
            codes.back().push_back(direction == 3 ? rnd.next() % 3 : direction);
    }
    auto covered = [&](int x, int y) {
        return x >= r.l && x <= r.r && y >= r.t && y <= r.b ? in.coverageAt(x, y) : uint16_t(0);
    };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < in.width && y < in.height; };
    PlainImage out = in;
    for (int y = r.t; y <= r.b; ++y)
        for (int x = r.l; x <= r.r; ++x) {
            // Pixels without coverage keep their old colour and opacity.
            if (!covered(x, y))
                continue;
            // Block bx, by holds the pixel at row i and column j; k and l become the row and
            // column of the source sample inside the same block.
            const int bx = (x - r.l) / s, by = (y - r.t) / s, i = (y - r.t) % s, j = (x - r.l) % s;
            int k, l;
            switch (codes[size_t(by)][size_t(bx)]) {
            case 0:
                // Clockwise, the bottom-left sample ends up top left: with size 3, row 0 column 0
                // reads row 2 column 0.
                l = i, k = s - 1 - j;
                break;
            case 1:
                k = s - 1 - i, l = s - 1 - j;
                break;
            default:
                k = j, l = s - 1 - i;
                break;
            }
            const int sx = r.l + bx * s + l, sy = r.t + by * s + k;
            // A block cut by the picture's edge still turns as a full square, so some of its
            // pixels read from outside. Those come out transparent, and the others carry opacity
            // times coverage.
            const uint16_t m = inside(sx, sy)
                                   ? uint16_t(uint32_t(in.opacity[size_t(sy) * in.width + sx]) * covered(sx, sy) / 65535u)
                                   : 0;
            out.opacity[size_t(y) * in.width + x] = m;
            // Where the result is fully transparent the old colour stays, so only the opacity
            // changes there.
            if (m)
                for (int c = 0; c < in.channels; ++c)
                    out.at(c, x, y) = inside(sx, sy) ? in.at(c, sx, sy) : 0;
        }
    return out;
}

// Sizes 2 and 7 take the sample-by-sample path of turnBlock, and 8, 16 and 200 split evenly into
// tiles of eight. Size 13 needs the overlapping last tile, with origins 0 and 5. Random turns must
// also come out the same however many workers share the blocks.
TEST_F(BlockEngines, TwistEqualsThePlainTurnOfEveryBlock)
{
    for (const Layer& layer : kLayers)
        for (int direction : {0, 1, 2, 3})
            for (int s : {2, 7, 8, 13, 16, 200})
                for (int workers : {1, 3, 4}) {
                    setWorkerCount(workers);
                    const PlainImage in = randomLayer(layer.w, layer.h, layer.channels, uint32_t(s + direction),
                                                      layer.holes, layer.selected);
                    const std::string what = "twist " + std::to_string(direction) + " size " + std::to_string(s) +
                                             " on " + describe(layer) + " workers " + std::to_string(workers);
                    const PlainImage got = renderChecked(
                        in, layer.area, [&] { return std::make_unique<FilterTwistWithData>(direction, s); }, what);
                    expectSame(got, twistReference(in, layer.area, direction, s), what);
                }
}

TEST_F(BlockEngines, TwistHalfTurnTwiceRestoresWholeBlocks)
{
    // 64 by 48 holds whole blocks of 16 only. A cut block would pull in transparent samples from
    // outside the picture and could not be restored by a second turn.
    const PlainImage in = randomLayer(64, 48, 3, 9, false, false);
    auto make = [] { return std::make_unique<FilterTwistWithData>(1, 16); };
    const PlainImage once = renderChecked(in, Area{}, make, "half turn");
    const PlainImage twice = renderChecked(once, Area{}, make, "half turn again");
    expectSame(twice, in, "two half turns");
}

TEST_F(BlockEngines, TwistOutsideItsDirectionsLeavesTheImage)
{
    const PlainImage in = randomLayer(40, 40, 3, 2, true, false);
    // -1 and 4 lie just outside the valid range on either side. processBuffer writes nothing for
    // them and writesEveryDestination answers false, so the source has to show through.
    for (int direction : {-1, 4, 99})
        expectSame(renderChecked(in, Area{}, [&] { return std::make_unique<FilterTwistWithData>(direction, 8); },
                                 "direction"),
                   in, "direction " + std::to_string(direction));
}

// ---- tile ----

// Moving width 0 keeps the squares in place: what lies between them is
// background.
PlainImage squaresInPlace(const PlainImage& in, const Area& a, int s, int background, const Color16& ca,
                          const Color16& cb)
{
    const Bounds r = boundsOf(in, a);
    // Each cell is the square plus one pixel of gap to the right and below, hence s + 1. right and
    // bottom are the last column and row, counted from the area's corner.
    const int rows = s + 1, right = r.r - r.l, bottom = r.b - r.t;
    PlainImage out = in;
    for (int y = r.t; y <= r.b; ++y)
        for (int x = r.l; x <= r.r; ++x) {
            if (!in.coverageAt(x, y))
                continue;
            const int band = (y - r.t) / rows, j = (y - r.t) % rows;
            // Odd bands start half a cell further left. With size 5 a cell is 6 wide, so the first
            // pixel of band 1 is column 3 of a square that begins at -3.
            const int u = x - r.l + (band % 2 ? rows / 2 : 0);
            const int i = u / rows, c = u % rows;
            const int sx = i * rows - (band % 2 ? rows / 2 : 0);
            // Squares that reach the far edge are cut to the inclusive last column or row: with
            // right 20, size 5 and sx 18, three columns are left.
            const int width = sx + s >= right ? std::min(s, right - sx + 1) : s;
            const int t = band * rows, height = t + s >= bottom ? std::min(s, bottom - t + 1) : s;
            const size_t at = size_t(y) * in.width + x;
            if (c < width && j < height)
                continue;   // the tile's own pixel, copied in place
            switch (background) {
            case FilterTile::FillA:
            case FilterTile::FillB: {
                const Color16& col = background == FilterTile::FillA ? ca : cb;
                // Fully transparent pixels keep their colour under a fill, and the opacity is not
                // touched by it.
                if (out.opacity[at]) {
                    out.at(0, x, y) = col.r;
                    out.at(1, x, y) = col.g;
                    out.at(2, x, y) = col.b;
                }
                break;
            }
            case FilterTile::Invert:
                if (out.opacity[at])
                    for (int k = 0; k < 3; ++k)
                        out.at(k, x, y) = uint16_t(65535 - in.at(k, x, y));
                break;
            case FilterTile::Clear:
                // Clearing removes the opacity only; the colour underneath stays as it was and is
                // compared too.
                out.opacity[at] = 0;
                break;
            default:
                break;
            }
        }
    return out;
}

// With moving 0 the random offsets drop out, so the result can be worked out exactly. Sizes 2 and
// 16 give odd cells of 3 and 17, where half a cell rounds down to 1 and 8, and size 5 gives an
// even cell of 6.
TEST_F(BlockEngines, TileSquaresThatDoNotMoveLeaveAGridOfBackground)
{
    const Color16 a{100, 200, 300, 0xFFFF}, b{60000, 50000, 40000, 0xFFFF};
    for (const Layer& layer : kLayers) {
        if (layer.channels != 3)
            continue;
        for (int background : {0, 1, 2, 3, 4})
            for (int s : {2, 5, 16}) {
                const PlainImage in = randomLayer(layer.w, layer.h, 3, uint32_t(s * 5 + background), layer.holes,
                                                  layer.selected);
                const std::string what = "tile squares size " + std::to_string(s) + " background " +
                                         std::to_string(background) + " on " + describe(layer);
                const PlainImage got = renderChecked(in, layer.area, [&] {
                    return std::make_unique<FilterTileWithData>(s, 0, background, FilterTile::Squares, a, b);
                }, what);
                expectSame(got, squaresInPlace(in, layer.area, s, background, a, b), what);
            }
    }
}

// There is no reference picture here; the test rests on the checks renderChecked makes itself.
// Sizes 2 and 3 put many tiles on the picture's edges.
TEST_F(BlockEngines, TileStaysInsideItsMarginsForEveryShapeBackgroundAndWidth)
{
    const Color16 a{1, 2, 3, 0xFFFF}, b{4, 5, 6, 0xFFFF};
    // The offsets follow the clock, so it is held still for renders that are compared with each
    // other.
    FilterClock::setForTest(1234567);
    for (const Layer& layer : kLayers) {
        if (layer.channels != 3)
            continue;
        for (int shape : {0, 1, 2, 3})
            for (int background : {0, 2, 4})
                for (int moving : {0, 1, 100})
                    for (int s : {2, 3, 8, 13}) {
                        const PlainImage in = randomLayer(layer.w, layer.h, 3, uint32_t(s), layer.holes, layer.selected);
                        renderChecked(in, layer.area, [&] {
                            return std::make_unique<FilterTileWithData>(s, moving, background, shape, a, b);
                        }, "tile shape " + std::to_string(shape) + " size " + std::to_string(s) + " moving " +
                               std::to_string(moving) + " on " + describe(layer));
                    }
    }
}

// Moving tiles keep the pixels they had: a digest of every shape over
// every background, moving width and size, on the three-channel layers, on
// one worker and on four. The digests were taken from the per-pixel copy
// the row copy replaced.
uint64_t digestOf(const PlainImage& img)
{
    // Each sample goes in low byte first, so the digest does not depend on the machine's byte
    // order. It does depend on the order of the planes and samples: changing the order, the start
    // value or the multiplier makes every expected digest below useless.
    uint64_t h = 1469598103934665603ull;
    auto add = [&](uint16_t v) {
        h = (h ^ (v & 0xFF)) * 1099511628211ull;
        h = (h ^ (v >> 8)) * 1099511628211ull;
    };
    for (const auto& plane : img.planes)
        for (uint16_t v : plane)
            add(v);
    for (uint16_t v : img.opacity)
        add(v);
    return h;
}

TEST_F(BlockEngines, MovingTilesKeepTheirPixels)
{
    const Color16 a{1000, 2000, 3000, 0xFFFF}, b{40000, 50000, 60000, 0xFFFF};
    // Rows follow the Shape values from triangles to hexagons, and columns follow the first three
    // entries of kLayers. Reordering those layers or changing what randomLayer produces changes
    // the digests without any change in the filter.
    const uint64_t want[4][3] = {
        {11265120151856716934ull, 15077292326083247535ull, 3285180406710048651ull},
        {16842577457431432356ull, 3213944043488041800ull, 8073674461583681069ull},
        {11414140023123942437ull, 1803156122005594404ull, 16208938336324309583ull},
        {18379562585503159054ull, 10009507295898093420ull, 16569235878256381445ull},
    };
    // The digests hold for this clock value only, as the tile offsets are drawn from it.
    FilterClock::setForTest(777);
    for (int shape : {0, 1, 2, 3})
        for (int l = 0; l < 3; ++l) {
            const Layer& layer = kLayers[l];
            uint64_t h = 0;
            // Background 1 is not part of the digest. Each expected value folds 48 renders
            // together, four backgrounds by three widths by four sizes.
            for (int background : {0, 2, 3, 4})
                for (int moving : {1, 37, 100})
                    for (int s : {2, 3, 8, 13}) {
                        const PlainImage in =
                            randomLayer(layer.w, layer.h, 3, uint32_t(s + moving), layer.holes, layer.selected);
                        auto make = [&] {
                            return std::make_unique<FilterTileWithData>(s, moving, background, shape, a, b);
                        };
                        const std::string what = "tile shape " + std::to_string(shape) + " background " +
                                                 std::to_string(background) + " moving " + std::to_string(moving) +
                                                 " size " + std::to_string(s) + " on " + describe(layer);
                        const PlainImage got = renderChecked(in, layer.area, make, what);
                        // The fold depends on order, so adding, dropping or swapping a case in the
                        // loops changes the value. It stands before the continue so that every
                        // case counts, including those that skip the framework run.
                        h = h * 31 + digestOf(got);
                        if (layer.selected || layer.area.r >= layer.area.l || s == 2)
                            continue;
                        // The whole image through the framework, on one worker, three and four.
                        for (int workers : {1, 3, 4}) {
                            // The count stays at four for the cases that follow, so their digests
                            // also have to hold on several workers.
                            setWorkerCount(workers);
                            PlainImage framed = in;
                            // release() gives up the pointer's ownership, so the filter belongs to
                            // the framework run from here on. framed starts as the source and is
                            // rendered in place.
                            testkit::runThroughFramework(make().release(), framed);
                            expectSame(framed, got, what + " workers " + std::to_string(workers));
                        }
                    }
            EXPECT_EQ(h, want[shape][l]) << "tile shape " << shape << " on " << describe(layer);
        }
}

TEST_F(BlockEngines, TileFollowsTheClock)
{
    const PlainImage in = randomLayer(80, 60, 3, 4, false, false);
    auto render = [&](uint32_t seconds) {
        FilterClock::setForTest(seconds);
        return renderChecked(in, Area{}, [] {
            return std::make_unique<FilterTileWithData>(10, 100, FilterTile::FillA, FilterTile::Hexagons, Color16{},
                                                        Color16{});
        }, "clock");
    };
    // The same second gives the same picture, and the next second gives different offsets. A
    // render that spans a tick of the real clock is the reason the other tile tests with movement
    // fix the time.
    EXPECT_TRUE(render(1000) == render(1000));
    EXPECT_FALSE(render(1000) == render(1001));
}

TEST_F(BlockEngines, ColourOnlyEnginesLeaveAGreyLayer)
{
    // One channel only, with holes, so that both colour and opacity would show a stray write.
    PlainImage in = randomLayer(40, 30, 1, 5, true, false);
    // Factories rather than finished filters, so that renderChecked can build a fresh one whenever
    // it needs it.
    std::vector<std::pair<std::string, std::function<std::unique_ptr<Pinsel::FilterBuff>()>>> engines = {
        {"tile", [] { return std::make_unique<FilterTileWithData>(8, 50, 0, 3, Color16{}, Color16{}); }},
        {"patchwork", [] { return std::make_unique<FilterPatchworkWithData>(1, 8, 0, 50, 0); }},
        {"beads", [] { return std::make_unique<FilterBeadWithData>(8, true, true); }},
        {"circle", [] { return std::make_unique<FilterCircleWithData>(8, 3); }},
    };
    for (auto& [name, make] : engines)
        expectSame(renderChecked(in, Area{}, make, name), in, name + " on a grey layer");
}

// ---- patchwork ----

PlainImage flatLayer(int w, int h, uint16_t r, uint16_t g, uint16_t b, uint16_t opacity = 0xFFFF)
{
    // Every pixel is alike, so any difference in a result comes from the filter and not from the
    // picture.
    PlainImage img(w, h, 3);
    std::fill(img.planes[0].begin(), img.planes[0].end(), r);
    std::fill(img.planes[1].begin(), img.planes[1].end(), g);
    std::fill(img.planes[2].begin(), img.planes[2].end(), b);
    std::fill(img.opacity.begin(), img.opacity.end(), opacity);
    return img;
}

TEST_F(BlockEngines, PatchworkRaisesCellsAboveTheThreshold)
{
    // A row of the table gives the selection type, the threshold in percent, the flat colour and
    // whether the cell should rise.
    struct Case {
        int selection, threshold;
        uint16_t r, g, b;
        bool raised;
    };
    // The percentage is scaled in whole numbers and rounds down: 99 percent is 64879 and 1 percent
    // is 655. A value has to exceed the threshold, so 655 stays flat at 1 percent while 656 rises.
    const uint32_t t99 = 99u * 65535u / 100u;
    const Case cases[] = {
        {0, 99, uint16_t(t99), 0, 0, false},
        {0, 99, 0, uint16_t(t99 + 1), 0, true},
        {0, 1, 655, 655, 655, false},
        {0, 1, 656, 0, 0, true},
        {1, 50, 40000, 40000, 40000, true},
        {1, 50, 30000, 30000, 30000, false},
    };
    for (const Case& c : cases) {
        // One cell, so that no later face covers this one's wall.
        const PlainImage in = flatLayer(16, 16, c.r, c.g, c.b);
        const PlainImage got = renderChecked(in, Area{}, [&] {
            return std::make_unique<FilterPatchworkWithData>(FilterPatchwork::Squares, 16, c.selection, c.threshold, 0);
        }, "patchwork threshold");
        // Raised by 4, the wall of a cell covers its bottom-right pixel.
        EXPECT_EQ(got.at(0, 15, 15), c.raised ? c.r / 4 : c.r)
            << "type " << c.selection << " threshold " << c.threshold << " value " << c.r << "," << c.g;
    }
}

TEST_F(BlockEngines, PatchworkCheckerAlternatesRaisedAndSunkSquares)
{
    // Leaves headroom: the brightest expected value, 30000 + 16384 = 46384, is well below 65535,
    // so no highlight is hidden by saturation.
    const uint16_t u = 30000;
    const PlainImage in = flatLayer(96, 64, u, u, u);
    const PlainImage got = renderChecked(in, Area{}, [&] {
        return std::make_unique<FilterPatchworkWithData>(FilterPatchwork::Squares, 16, FilterPatchwork::Checker, 50, 0);
    }, "checker");
    // Second band: even cells stand 4 high, odd ones stay in place.
    const int d = 16 / 4;
    // A raised face moves up and left by its height. The cell at 32,16 therefore shows its corner
    // at 28,12, while the sunk cell at 16,16 is looked up where it lies.
    EXPECT_EQ(got.at(0, 32 - d, 16 - d), u + 16384);   // top-left corner of a raised face
    EXPECT_EQ(got.at(0, 33 - d, 16 - d), u + 8192);    // its lit top row
    EXPECT_EQ(got.at(0, 16, 16), u + 16384);           // a sunk cell's corner where it always was
    EXPECT_EQ(got.at(0, 17, 17), u);
}

// Covers both kinds, every selection type and the random options. Only renderChecked judges the
// result, since the choices are random and no reference is drawn.
TEST_F(BlockEngines, PatchworkStaysInsideItsMarginsAndRepeatsItsChoices)
{
    for (const Layer& layer : kLayers) {
        if (layer.channels != 3)
            continue;
        for (int kind : {0, 1})
            for (int selection : {0, 1, 2, 3})
                for (int flags : {0, FilterPatchwork::kVariation, FilterPatchwork::kPhase | FilterPatchwork::kVariation})
                    for (int s : {3, 4, 17, 64}) {
                        const PlainImage in = randomLayer(layer.w, layer.h, 3, uint32_t(s), layer.holes, layer.selected);
                        // Two renders, two poisons: the random choices repeat.
                        renderChecked(in, layer.area, [&] {
                            return std::make_unique<FilterPatchworkWithData>(kind, s, selection, 50, flags);
                        }, "patchwork kind " + std::to_string(kind) + " type " + std::to_string(selection) + " size " +
                               std::to_string(s) + " flags " + std::to_string(flags) + " on " + describe(layer));
                    }
    }
}

TEST_F(BlockEngines, PatchworkOfInvisibleCellsIsTransparent)
{
    // The colours are far from black, so a cell that was drawn in spite of its zero opacity would
    // stand out.
    const PlainImage in = flatLayer(48, 48, 50000, 40000, 30000, 0);
    for (int kind : {0, 1}) {
        const PlainImage got = renderChecked(in, Area{}, [&] {
            return std::make_unique<FilterPatchworkWithData>(kind, 8, 0, 50, FilterPatchwork::kVariation);
        }, "invisible");
        // ASSERT stops at the first visible pixel instead of reporting thousands of them.
        for (uint16_t o : got.opacity)
            ASSERT_EQ(o, 0);
    }
}

// ---- beads ----

TEST_F(BlockEngines, BeadsWithATransparentBackgroundClearTheCorners)
{
    for (int s : {4, 9, 16})
        for (bool keep : {false, true}) {
            const PlainImage in = randomLayer(50, 40, 3, uint32_t(s), false, false);
            for (bool clear : {false, true}) {
                const PlainImage got = renderChecked(in, Area{}, [&] {
                    return std::make_unique<FilterBeadWithData>(s, clear, keep);
                }, "beads");
                // Only whole cells are looked at: with size 16 the 50 by 40 picture has cells
                // starting at columns 0, 16 and 32 and at rows 0 and 16.
                for (int cy = 0; cy + s <= 40; cy += s)
                    for (int cx = 0; cx + s <= 50; cx += s) {
                        // The top-left pixel of a cell lies outside the round bead, so it shows
                        // pure background: transparent when clear is set, otherwise opaque black.
                        const size_t corner = size_t(cy) * 50 + cx;
                        EXPECT_EQ(got.opacity[corner], clear ? 0 : 65535) << "size " << s << " cell " << cx << "," << cy;
                        if (!clear) {
                            for (int k = 0; k < 3; ++k)
                                EXPECT_EQ(got.at(k, cx, cy), 0);
                        }
                    }
            }
        }
}

TEST_F(BlockEngines, BeadsAreLitFromTheTopLeftAndRenderAlikeOnAnyWorkerCount)
{
    // On a flat picture any difference in brightness inside a bead comes from the light alone.
    const PlainImage in = flatLayer(64, 64, 30000, 30000, 30000);
    PlainImage one(1, 1, 3);
    // One worker has to come first, as its picture is kept as the reference for the run on four.
    for (int workers : {1, 4}) {
        setWorkerCount(workers);
        const PlainImage got = renderChecked(in, Area{}, [] { return std::make_unique<FilterBeadWithData>(32, false, false); },
                                             "lit");
        // Both pixels belong to the single bead in cell 0..31 and lie at similar distances from
        // its centre at 15.5, on opposite sides.
        EXPECT_GT(got.at(0, 10, 10), got.at(0, 22, 22));
        if (workers == 1)
            one = got;
        else
            expectSame(got, one, "beads on four workers");
    }
}

// ---- circle ----

PlainImage circleReference(const PlainImage& in, int s, int m)
{
    // The colours start from black and collect light, but the opacity starts from the picture's
    // own, so the discs can only add to it.
    PlainImage out = in;
    for (auto& p : out.planes)
        std::fill(p.begin(), p.end(), uint16_t(0));
    // Half the diagonal between the outer pixel centres of a cell, plus one, so that even the
    // smallest disc reaches the cell's corners: size 16 gives about 11.6.
    const float b0 = std::sqrt(2.0f) * float(s - 1) / 2.0f + 1.0f;
    for (int cy = 0; cy < in.height; cy += s)
        for (int cx = 0; cx < in.width; cx += s) {
            uint64_t sum[3] = {0, 0, 0}, ms = 0;
            uint32_t n = 0, nm = 0;
            for (int y = cy; y < cy + s; ++y)
                for (int x = cx; x < cx + s; ++x) {
                    if (x >= in.width || y >= in.height)
                        continue;
                    // The two means count differently. Colour is averaged over pixels with some
                    // opacity, so holes do not darken it, while opacity is averaged over every
                    // pixel of the cell inside the picture.
                    const uint16_t o = in.opacity[size_t(y) * in.width + x];
                    if (o) {
                        for (int k = 0; k < 3; ++k)
                            sum[k] += in.at(k, x, y);
                        ++n;
                    }
                    ms += o;
                    ++nm;
                }
            uint16_t mean[3];
            for (int k = 0; k < 3; ++k)
                mean[k] = n ? uint16_t(sum[k] / n) : 0;
            const uint16_t mm = nm ? uint16_t(ms / nm) : 0;
            // The radius grows with the cell's brightness, from b0 for black to m times b0 for
            // white.
            const float r = b0 + float(luma16(mean[0], mean[1], mean[2])) * b0 * float(m - 1) / 65535.0f;
            // Larger discs are dimmed by the square of their radius, so spreading the light does
            // not add to it without bound. A magnification of 1 is weighted as 2.
            const float weight = b0 / (0.68f * float(m == 1 ? 2 : m) * r * r);
            // The box around the disc, relative to the cell. Size 16 with radius 11.6 starts 4
            // pixels before the cell, as int cuts -4.1 towards zero, and is 25 pixels wide.
            const int o = int(float(s - 1) / 2.0f - r), w = int(2.0f * (r + 1.0f));
            for (int y = 0; y < w; ++y)
                for (int x = 0; x < w; ++x) {
                    const float d = std::sqrt((float(x) - r) * (float(x) - r) + (float(y) - r) * (float(y) - r));
                    const int px = cx + o + x, py = cy + o + y;
                    if (d >= r || px < 0 || py < 0 || px >= in.width || py >= in.height)
                        continue;
                    // Depth inside the rim: the outermost pixel of the disc fades with e, both in
                    // colour and in opacity.
                    const float e = r - d;
                    if (!(out.at(0, px, py) == 65535 && out.at(1, px, py) == 65535 && out.at(2, px, py) == 65535))
                        for (int k = 0; k < 3; ++k) {
                            // The light grows with the distance d from the centre, so a disc is
                            // dark in the middle and brightest near its rim.
                            const float add = e >= 1.0f ? float(mean[k]) * d * weight : float(mean[k]) * e * d * weight;
                            // The sum is cut to a whole number after each disc, so the order in
                            // which overlapping discs are added can change the last digit. The
                            // loops must keep going by bands and then by cells.
                            out.at(k, px, py) = uint16_t(std::min(65535.0f, float(int(float(out.at(k, px, py)) + add))));
                        }
                    uint16_t& dm = out.opacity[size_t(py) * in.width + px];
                    if (!(mm == 65535 && dm == 65535)) {
                        const uint32_t a = e < 1.0f ? uint32_t(int(float(mm) * e)) : mm;
                        // Lays the disc's opacity over what is there. Adding inv >> 15 turns 65535
                        // into 65536, so that on an empty pixel the shift returns exactly a, and
                        // the product still fits 32 bits.
                        const uint32_t inv = 65535u - dm;
                        dm = uint16_t(65535u - (((inv + (inv >> 15)) * (65535u - a)) >> 16));
                    }
                }
        }
    // Where the discs leave a pixel fully transparent its colour stays.
    for (size_t i = 0; i < out.opacity.size(); ++i)
        if (!out.opacity[i])
            for (int k = 0; k < 3; ++k)
                out.planes[size_t(k)][i] = in.planes[size_t(k)][i];
    return out;
}

TEST_F(BlockEngines, CircleAddsEveryDiscInBandAndCellOrder)
{
    // None of the sizes divides 57 or 45, so there are cut cells along the right and bottom edges.
    // Magnification 1 takes the special weight, and 5 makes discs reach far over their neighbours.
    for (int s : {4, 7, 16})
        for (int m : {1, 2, 5})
            for (bool holes : {false, true}) {
                const PlainImage in = randomLayer(57, 45, 3, uint32_t(s * m), holes, false);
                const std::string what = "circle size " + std::to_string(s) + " x" + std::to_string(m);
                const PlainImage got = renderChecked(in, Area{}, [&] { return std::make_unique<FilterCircleWithData>(s, m); },
                                                     what);
                expectSame(got, circleReference(in, s, m), what);
            }
}

TEST_F(BlockEngines, CircleOfMagnificationOneKeepsTheBaseRadius)
{
    FilterCircleWithData c(16, 1);
    int t, b, l, r, lines, merge;
    c.margins(t, b, l, r, lines, merge);
    EXPECT_FLOAT_EQ(c.baseRadius(), std::sqrt(2.0f) * 15.0f / 2.0f + 1.0f);
    // The top margin is 24 and the bottom one 40, a full cell more, for calls of 16 lines.
    EXPECT_EQ(t, 16 * 2 - 8);
    EXPECT_EQ(b, 16 * 2 - 8 + 16);
    EXPECT_EQ(lines, 16);
    // Black cells draw nothing into the colour.
    const PlainImage in = flatLayer(64, 64, 0, 0, 0);
    const PlainImage got = renderChecked(in, Area{}, [] { return std::make_unique<FilterCircleWithData>(16, 1); }, "black");
    for (int k = 0; k < 3; ++k)
        for (uint16_t v : got.planes[size_t(k)])
            ASSERT_EQ(v, 0);
}

} // namespace
} // namespace QV::blocktest
