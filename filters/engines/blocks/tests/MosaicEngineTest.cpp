// The mosaic engine against plain per-pixel references, band by band as
// the framework drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BlockTestKit.h"
#include "engine/tiles/Rect.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "filters/engines/blocks/FilterMozaics.h"
#include "filters/engines/testing/FrameworkRun.h"

namespace QV::blocktest {
namespace {

// Division rounded towards minus infinity, for b above 0. Plain C++ division cuts towards zero, so
// -1 / 8 would give 0 and land in the same cell as 1 / 8; here it gives -((1 + 7) / 8) = -1.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Cells of a plain reference: which cell a pixel of the processed area
// falls in, or false when none.
using CellOf = std::function<bool(int x, int y, long long& cell)>;

// Every cell takes the mean colour of its covered pixels with some opacity
// and the mean opacity of its covered pixels; the write-back keeps the
// colour of what ends fully transparent.
PlainImage meanCells(const PlainImage& in, const Area& a, const CellOf& cellOf)
{
    // An area whose right edge lies left of its left edge stands for the whole image. Otherwise r
    // and b are the last column and row inside, hence the <= in the loops.
    const int l = a.r < a.l ? 0 : a.l, t = a.r < a.l ? 0 : a.t;
    const int r = a.r < a.l ? in.width - 1 : a.r, b = a.r < a.l ? in.height - 1 : a.b;
    struct Sums {
        uint64_t colour[3] = {0, 0, 0}, mask = 0;
        // n divides the colour sums and counts pixels with some opacity; m divides the opacity sum
        // and counts every covered pixel. Two covered pixels of opacity 65535 and 0 give the
        // colour of the first alone, but opacity 32767.
        uint32_t n = 0, m = 0;
    };
    std::map<long long, Sums> sums;
    auto covered = [&](int x, int y) { return x >= l && x <= r && y >= t && y <= b && in.coverageAt(x, y) != 0; };
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            long long c;
            if (!covered(x, y) || !cellOf(x, y, c))
                continue;
            // The first access creates a zeroed entry. The second pass skips by the same test as
            // this one, so any cell it looks up has m of at least 1 and the divisions there cannot
            // meet a zero.
            Sums& s = sums[c];
            const uint16_t o = in.opacity[size_t(y) * in.width + x];
            // Opacity only decides whether the colour counts, it is no weight: a pixel of opacity
            // 1 pulls the mean as hard as one of 65535.
            if (o) {
                for (int k = 0; k < in.channels; ++k)
                    s.colour[k] += in.at(k, x, y);
                ++s.n;
            }
            s.mask += o;
            ++s.m;
        }
    // Starting from a copy leaves pixels outside the area, without coverage or in no cell exactly
    // as they came in.
    PlainImage out = in;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            long long c;
            if (!covered(x, y) || !cellOf(x, y, c))
                continue;
            const Sums& s = sums[c];
            const uint16_t m = uint16_t(s.mask / s.m);
            out.opacity[size_t(y) * in.width + x] = m;
            // The mean opacity can be 0 although n is not: a single pixel of opacity 1 beside a
            // transparent one gives 1 / 2 = 0. The old colour stays then too, so both values are
            // tested.
            if (s.n && m)
                for (int k = 0; k < in.channels; ++k)
                    out.at(k, x, y) = uint16_t(s.colour[k] / s.n);
        }
    return out;
}

// Rectangles counted from the area's corner, not the image's. Band and column are packed into one
// key, band in the upper 32 bits, so that equal columns of different bands stay separate cells.
CellOf rectangleCells(const Area& a, int w, int h, bool phase)
{
    const int l = a.r < a.l ? 0 : a.l, t = a.r < a.l ? 0 : a.t;
    return [=](int x, int y, long long& cell) {
        const int band = (y - t) / h;
        // With phase, odd bands start half a cell further left, so their first cell is cut. For w
        // = 7 the shift is 3: columns 0 to 3 of the area fall in cell 0 and column 4 opens cell 1.
        // At w = 1 the shift is 0 and phase changes nothing.
        const int s = phase && band % 2 ? -(w / 2) : 0;
        cell = (long long)band << 32 | uint32_t(floorDiv(x - l - s, w));
        return true;
    };
}

// Each band of h rows is a strip of triangles starting h columns apart, even ones pointing up and
// odd ones pointing down. In row r an even one is 2r + 1 pixels wide and an odd one 2h - 1 - 2r,
// together 2h, so they mesh without gap or overlap. With h = 5 and r = 1 that is 3 + 7 = 10.
CellOf triangleCells(const Area& a, int h, bool phase)
{
    const int l = a.r < a.l ? 0 : a.l, t = a.r < a.l ? 0 : a.t;
    return [=](int x, int y, long long& cell) {
        const int band = (y - t) / h, r = (y - t) % h;
        // Without phase, odd bands move by one more h, which swaps up and down against the band
        // above; with phase all bands line up. The shift is at least h, so u starts at h or more
        // and j never drops below 0.
        const int s = !phase && band % 2 ? -2 * h : -h;
        const int u = x - l - s;
        // A triangle spans 2h - 1 columns from j * h, so only the one starting at or before u and
        // its left neighbour can hold the pixel. As the strip has no gaps, one of the two tests
        // succeeds.
        for (int j = floorDiv(u, h); j >= floorDiv(u, h) - 1; --j) {
            const int rel = u - j * h;
            const bool inside = j % 2 == 0 ? rel >= h - 1 - r && rel <= h - 1 + r : rel >= r && rel <= 2 * h - 2 - r;
            if (inside) {
                cell = (long long)band << 32 | uint32_t(j);
                return true;
            }
        }
        return false;
    };
}

class MosaicEngine : public ::testing::Test {
protected:
    // The worker count is set through a free function and outlives the engine under test, so it
    // goes back to 0 here, also after a failed assertion.
    void TearDown() override { setWorkerCount(0); }
};

// The expected picture does not depend on the worker count, so 1 and 4 workers must both give it
// to the last bit. Size 1 x 1 is the identity case: each pixel is its own mean.
TEST_F(MosaicEngine, RectanglesEqualThePlainCellMeans)
{
    struct Sizes {
        int a, b;
    };
    for (const Layer& layer : kLayers)
        for (const Sizes s : {Sizes{1, 1}, Sizes{16, 16}, Sizes{8, 20}, Sizes{20, 8}, Sizes{7, 3}, Sizes{250, 2}})
            for (bool phase : {false, true})
                for (int workers : {1, 4}) {
                    setWorkerCount(workers);
                    // The seed comes from the cell size alone, so the runs with and without phase
                    // and with either worker count start from the same pixels and differ only in
                    // what is tested.
                    const PlainImage in = randomLayer(layer.w, layer.h, layer.channels, uint32_t(s.a * 31 + s.b), layer.holes,
                                                      layer.selected);
                    const std::string what = "rect " + std::to_string(s.a) + "x" + std::to_string(s.b) +
                                             (phase ? " phase" : "") + " on " + std::to_string(layer.w) + "x" +
                                             std::to_string(layer.h) + "/" + std::to_string(layer.channels) +
                                             " workers " + std::to_string(workers);
                    const PlainImage got = renderChecked(in, layer.area, [&] {
                        return std::make_unique<FilterMozaicWithData>(FilterMozaics::Rectangles, s.a, s.b,
                                                                      phase ? FilterMozaics::kPhase : 0, 0);
                    }, what);
                    expectSame(got, meanCells(in, layer.area, rectangleCells(layer.area, s.a, s.b, phase)), what);
                }
}

// The variant carries at most the phase bit here, which leaves the style at 0, the one style
// compared with exact means. At h = 1 each triangle is a single pixel and the layer must come back
// unchanged.
TEST_F(MosaicEngine, StyleZeroTrianglesEqualThePlainCellMeans)
{
    for (const Layer& layer : kLayers)
        for (int h : {1, 2, 5, 12})
            for (bool phase : {false, true}) {
                const PlainImage in = randomLayer(layer.w, layer.h, layer.channels, uint32_t(h), layer.holes, layer.selected);
                const std::string what = "triangles " + std::to_string(h) + (phase ? " phase" : "");
                const PlainImage got = renderChecked(in, layer.area, [&] {
                    return std::make_unique<FilterMozaicWithData>(FilterMozaics::Triangles, h, h,
                                                                  phase ? FilterMozaics::kPhase : 0, 0);
                }, what);
                expectSame(got, meanCells(in, layer.area, triangleCells(layer.area, h, phase)), what);
            }
}

// Styles 1 and 2 and hexagons blend their edges with what earlier cells
// wrote: an opaque flat layer stays flat, whatever blends with what.
TEST_F(MosaicEngine, BlendedKindsKeepAFlatLayerFlatAndPaintEveryPixel)
{
    struct Case {
        int kind, a, b, variant;
    };
    // The style number and the phase bit share one argument and are joined with OR. The pattern
    // kinds are made without a pattern, so they run on whatever the engine uses in its place.
    const Case cases[] = {
        {FilterMozaics::Triangles, 6, 6, 1},   {FilterMozaics::Triangles, 7, 7, 1 | FilterMozaics::kPhase},
        {FilterMozaics::Triangles, 5, 5, 2},   {FilterMozaics::Triangles, 9, 9, 2 | FilterMozaics::kPhase},
        {FilterMozaics::Hexagons, 2, 2, 0},    {FilterMozaics::Hexagons, 4, 4, 0},
        {FilterMozaics::Gradations, 1, 16, 0}, {FilterMozaics::Polygons, 3, 20, 0},
    };
    // The second area starts at 9, 13 and ends inside the 90 x 77 layer, so cells are counted from
    // an odd corner and the border around the area must stay untouched.
    for (const Case& c : cases)
        for (const Area& area : {Area{}, Area{9, 13, 80, 70}}) {
            PlainImage in(90, 77, 3);
            // The channels hold 1000, 21000 and 41000: levels far enough apart for a mixed-up
            // channel to show.
            for (int k = 0; k < 3; ++k)
                std::fill(in.planes[size_t(k)].begin(), in.planes[size_t(k)].end(), uint16_t(1000 + 20000 * k));
            const std::string what = "kind " + std::to_string(c.kind) + " size " + std::to_string(c.b) + " variant " +
                                     std::to_string(c.variant) + " area " + std::to_string(area.l);
            const PlainImage got = renderChecked(in, area, [&] {
                return std::make_unique<FilterMozaicWithData>(c.kind, c.a, c.b, c.variant, 0);
            }, what);
            // The input is its own reference: a mean or a blend of equal values is that value, so
            // no model of the blending is needed.
            expectSame(got, in, what);
        }
}

// A pattern's pieces as cells: with a layer whose rows differ, each piece
// takes the mean of its own pixels.
TEST_F(MosaicEngine, AMissingPatternAndAHandMadeHalvesPatternGiveSquares)
{
    // A box two source pixels wide and one high, each pixel a piece of its own. Scaled so that its
    // short side is b, it becomes 2b x b, and each piece a b x b square, the same picture as with
    // no pattern at all.
    auto halves = std::make_shared<MozPattern>();
    halves->width = 2, halves->height = 1, halves->pitchX = 2, halves->pitchY = 1;
    halves->regions = {1, 2};
    // Zero shades keep the gradation kind from shifting the means, so both kinds share one
    // reference.
    halves->shades = {0, 0};
    // Size 21 runs only without a pattern. For the halves the step would be 131072 / 42 = 3120,
    // and 21 steps make 65520, just short of the 65536 of one source column, so the first piece
    // would come out a column too wide.
    for (const Layer& layer : kLayers)
        for (int kind : {int(FilterMozaics::Polygons), int(FilterMozaics::Gradations)})
            for (int b : {16, 21, 32})
                for (bool handMade : {false, true}) {
                    // The 16.16 steps split a box of 42 unevenly.
                    if (handMade && b == 21)
                        continue;
                    const PlainImage in = randomLayer(layer.w, layer.h, layer.channels, uint32_t(b), layer.holes, layer.selected);
                    const std::string what = std::string(handMade ? "halves" : "missing") + " kind " + std::to_string(kind) +
                                             " size " + std::to_string(b);
                    const PlainImage got = renderChecked(in, layer.area, [&] {
                        return std::make_unique<FilterMozaicWithData>(kind, 1, b, 0, 0,
                                                                      handMade ? halves : nullptr);
                    }, what);
                    expectSame(got, meanCells(in, layer.area, rectangleCells(layer.area, b, b, false)), what);
                }
}

// The shade counts in steps of 256 on the 16-bit scale and is added to the cell's mean. Shade 5
// takes 100 to 1380; shade 127 adds 32512, which takes 30000 to 62512 but 65000 past the top, to
// be held at 65535.
TEST_F(MosaicEngine, ShadedPiecesAddTheirShadeAndClampIt)
{
    auto p = std::make_shared<MozPattern>();
    p->width = 1, p->height = 1, p->pitchX = 1, p->pitchY = 1;
    p->regions = {1};
    for (int8_t shade : {int8_t(-128), int8_t(-3), int8_t(0), int8_t(5), int8_t(127)}) {
        p->shades = {shade};
        PlainImage in(40, 40, 3);
        // One level near black, one in the middle and one near white, so that both ends of the
        // clamp are reached: -128 takes 30000 below 0, yet leaves 65000 at 32232.
        for (int k = 0; k < 3; ++k)
            std::fill(in.planes[size_t(k)].begin(), in.planes[size_t(k)].end(), uint16_t(k == 0 ? 100 : k == 1 ? 30000 : 65000));
        const PlainImage got = renderChecked(in, Area{}, [&] {
            return std::make_unique<FilterMozaicWithData>(FilterMozaics::Gradations, 1, 16, 0, 0, p);
        }, "shade " + std::to_string(shade));
        for (int k = 0; k < 3; ++k) {
            // The int8_t is widened to int before the product, so the sum can go negative or past
            // 65535 before it is clamped. The layer is flat, so its first pixel stands for any
            // cell's mean.
            const int want = std::clamp(shade * 256 + in.at(k, 0, 0), 0, 65535);
            // Pixel 17, 23 lies in the second column and second row of the 16 x 16 cells, so the
            // shade is seen to reach beyond the first cell.
            EXPECT_EQ(got.at(k, 17, 23), want) << "shade " << int(shade) << " channel " << k;
        }
    }
}

// The cleared half is exactly one 16 x 16 cell. None of its pixels counts towards a colour, so
// there is no mean to write and the divisor would be 0; random colours make any overwrite visible.
TEST_F(MosaicEngine, ACellOfTransparentPixelsKeepsItsColourAndTakesMaskZero)
{
    PlainImage in(32, 16, 3);
    in.fillRandom(3, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            in.opacity[size_t(y) * 32 + x] = 0;
    const PlainImage got = renderChecked(in, Area{}, [&] {
        return std::make_unique<FilterMozaicWithData>(FilterMozaics::Rectangles, 16, 16, 0, 0);
    }, "transparent cell");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(got.opacity[size_t(y) * 32 + x], 0);
            EXPECT_EQ(got.at(0, x, y), in.at(0, x, y));
        }
}

// 125000 pixels of 65535 add up to 8191875000. Cut to 32 bits that is 3896907704, a mean of 31175
// instead of 65535.
TEST_F(MosaicEngine, ALargeBrightCellSumsPastThirtyTwoBits)
{
    // A style 2 triangle 250 rows high holds 2 * 250 * 250 pixels: white
    // summed in 32 bits would wrap and come out dark.
    PlainImage in(1200, 250, 3);
    for (auto& p : in.planes)
        std::fill(p.begin(), p.end(), uint16_t(65535));
    const PlainImage got = renderChecked(in, Area{}, [&] {
        return std::make_unique<FilterMozaicWithData>(FilterMozaics::Triangles, 250, 250, 2, 0);
    }, "large triangle");
    // White needs 65538 pixels to pass 32 bits. A cell cut by the left or right border may hold
    // fewer, so the probe sits in the middle of the layer.
    EXPECT_EQ(got.at(0, 600, 125), 65535);
}

TEST_F(MosaicEngine, ShippedPatternsPaintEveryPixelOfAnOpaqueLayer)
{
    for (int kind : {int(FilterMozaics::Polygons), int(FilterMozaics::Gradations)})
        for (int index : {1, 5, 7, 9, 13, 26})
            for (bool ownScale : {true, false}) {
                const char* file = kind == FilterMozaics::Polygons ? "/Polygon.moz" : "/Grad.moz";
                auto p = std::make_shared<MozPattern>();
                // The engine takes the pattern number from 1, the file reader from 0. A failed
                // load must stop the test, as the fallback square would paint every pixel as well
                // and hide the failure.
                ASSERT_EQ(MozPatternFile::load(std::string(TV_MOZ_DATA_DIR) + file, index - 1,
                                               kind == FilterMozaics::Gradations, *p),
                          MozPatternFile::Status::Ok);
                // At their own scale the pieces meet exactly; scaled, the
                // rounded steps may leave single pixels unpainted.
                const int b = ownScale ? std::max(16, std::min(p->width, p->height)) : 40;
                // Both sides are prime, so no pitch from 2 to 82 divides them and boxes are cut at
                // the right and bottom edges.
                PlainImage in(97, 83, 3);
                in.fillRandom(uint32_t(index), false);
                const std::string what = std::string(file) + " " + std::to_string(index) + " size " + std::to_string(b);
                // The pixel loop below runs only when b equals the pattern's shorter side. A
                // pattern with a side under 16 is raised to 16 and skips it, as does size 40 in
                // the scaled round; there only the checks inside renderChecked apply.
                const PlainImage got = renderChecked(in, Area{}, [&] {
                    return std::make_unique<FilterMozaicWithData>(kind, index, b, 0, 0, p);
                }, what);
                // The not-yet-painted mark 1 must be gone everywhere.
                for (size_t i = 0; ownScale && b == std::min(p->width, p->height) && i < got.opacity.size(); ++i)
                    ASSERT_EQ(got.opacity[i], 65535) << what << " pixel " << i;
            }
}

TEST_F(MosaicEngine, TallerCellsThroughTheFrameworkTurnTheImage)
{
    // 8 wide and 20 high: the sizes are exchanged and the picture handed
    // over transposed.
    PlainImage in(53, 61, 3);
    in.fillRandom(11, false);
    PlainImage got = in;
    testkit::runThroughFramework(new FilterMozaicWithData(FilterMozaics::Rectangles, 20, 8, 0, 3), got);
    // The reference counts in the picture's own directions, 8 columns by 20 rows, though the
    // engine was given 20, 8: the exchange and the transposing must cancel out. Column and row
    // swap places in the key, which is harmless since keys only group pixels.
    expectSame(got, meanCells(in, Area{}, [](int x, int y, long long& cell) {
                   cell = (long long)(x / 8) << 32 | uint32_t(y / 20);
                   return true;
               }), "8 x 20 through the framework");
}

TEST_F(MosaicEngine, DisplayNamesFollowTheKind)
{
    // Kind 9 is none of the kinds and must get the name of kind 0.
    const std::pair<int, const char*> names[] = {
        {0, "モザイク3角形"}, {1, "モザイク4角形"}, {2, "モザイク6角形"},
        {3, "モザイク多角形"}, {4, "モザイク階調"}, {9, "モザイク3角形"},
    };
    for (const auto& [kind, name] : names)
        EXPECT_STREQ(FilterMozaicWithData(kind, 1, 16, 0, 0).displayName(), name);
}

} // namespace
} // namespace QV::blocktest

namespace QV::blocktest {
namespace {

// One band call by hand: a cell whose first column's activity byte is clear
// is left as it was.
TEST(MosaicBand, ACellWithAClearActivityByteIsNotDrawn)
{
    FilterMozaicWithData engine(FilterMozaics::Rectangles, 8, 8, 0, 0);
    int top, bottom, left, right, lines, merge;
    // Must come before the buffers are made: the engine reports here how many rows and columns
    // around the band it wants, and the sizes below are built from them.
    engine.margins(top, bottom, left, right, lines, merge);
    const int n = 32, stride = left + n + right, rows = top + lines + bottom;
    std::vector<std::vector<uint16_t>> src(3, std::vector<uint16_t>(size_t(stride) * rows));
    // Neighbouring pixels differ by 37 and the values wrap at 16 bits, so a cell left undrawn
    // cannot be mistaken for a flat one.
    for (int c = 0; c < 3; ++c)
        for (size_t i = 0; i < src[size_t(c)].size(); ++i)
            src[size_t(c)][i] = uint16_t(i * 37 + c * 1000);
    // The output starts equal to the input, which is what makes "left as it was" testable for the
    // skipped cell.
    auto dst = src;
    std::vector<uint16_t> mask(size_t(stride) * rows, 0xFFFF), dmask = mask, cov(size_t(stride) * rows, 0xFFFF);
    // One byte for each of the n columns, without margins, which is why it is passed below with no
    // offset. Columns 8 to 15, the whole second cell, are cleared.
    std::vector<uint8_t> flags(n, 1);
    std::fill(flags.begin() + 8, flags.begin() + 16, uint8_t(0));
    // Index of pixel 0, 0 of the band, past the top margin's rows and the left margin's columns.
    // The pointers passed on start here, so the margins lie at negative offsets.
    const size_t origin = size_t(top) * stride + left;
    uint16_t* s[3] = {src[0].data() + origin, src[1].data() + origin, src[2].data() + origin};
    uint16_t* d[3] = {dst[0].data() + origin, dst[1].data() + origin, dst[2].data() + origin};
    Rect rect;
    rect.set(0, 0, n - 1, 7, false);
    ASSERT_TRUE(engine.processBuffer(nullptr, rect, stride, n, Point(0, 0), cov.data() + origin, 3, s, mask.data() + origin,
                                     d, dmask.data() + origin, flags.data()));
    // Three cells are enough: a drawn one, the skipped one, and a drawn one after it, which shows
    // that the skip does not end the row.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) {
            const size_t at = origin + size_t(y) * stride + x;
            // A drawn cell is only tested for being flat: each pixel must equal the cell's top
            // left one, so x = 19 is compared with column 19 / 8 * 8 = 16 of row 0.
            if (x >= 8 && x < 16)
                EXPECT_EQ(dst[0][at], src[0][at]) << x << "," << y;
            else
                EXPECT_EQ(dst[0][at], dst[0][origin + size_t(x / 8) * 8]) << x << "," << y;
        }
}

} // namespace
} // namespace QV::blocktest
