/*
 * Fills polygons into 16-bit bitmaps and compares the stored colours and masks with what the scan
 * coverage implies. The main test snapshots a random bitmap, records the coverage of the same
 * shape through ScanRecorder, and lets reference blend the snapshot pixel by pixel before the real
 * fill changes the bitmap. The smaller tests pin down which tiles are touched, how the locks of
 * colour and mask differ, and the value of a half-covered pixel.
 */
#include "engine/geometry/raster/PolygonFill.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "ScanRecorder.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "../TileLog.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/QVGlobal.h"

namespace QV {
namespace {

using namespace scantest;

using geomtest::TileLog;

ChannelValues valuesOf(std::initializer_list<uint16_t> v)
{
    ChannelValues out;
    for (uint16_t x : v)
        out.add(x);
    return out;
}

struct Snapshot {
    std::vector<std::vector<uint16_t>> colour;
    std::vector<uint16_t> mask;
};

// Pixels are stored row by row, so pixel (x, y) sits at y * width + x, the index that reference
// uses. The mask list stays empty for a bitmap without a mask.
Snapshot snapshot(FBitmap& node)
{
    Snapshot s;
    for (int y = 0; y < node.height; ++y)
        for (int x = 0; x < node.width; ++x) {
            ChannelValues v;
            node.valuesAt(Point(x, y), v);
            s.colour.emplace_back();
            for (int i = 0; i < v.count(); ++i)
                s.colour.back().push_back(*v.at(i));
            if (node.mask)
                s.mask.push_back(node.mask->valueAt(Point(x, y)));
        }
    return s;
}

void randomise(FBitmap& node, std::mt19937& rng, int channels)
{
    std::uniform_int_distribution<int> v(0, 0xFFFF);
    for (int y = 0; y < node.height; ++y)
        for (int x = 0; x < node.width; ++x) {
            ChannelValues c;
            for (int i = 0; i < channels; ++i)
                c.add(static_cast<uint16_t>(v(rng)));
            node.setValuesAt(Point(x, y), c, false);
            // About 30 percent of the mask values are forced to zero (20000 of 65536), so that
            // blending under an empty mask is exercised often. The other values come from a second
            // draw over the full range.
            if (node.mask)
                node.mask->setValueAt(Point(x, y), static_cast<uint16_t>(v(rng) < 20000 ? 0 : v(rng)), false);
        }
}

// The per-pixel weights applied to a snapshot.
Snapshot reference(const Snapshot& before, int width, int height, bool hasMask,
                   const std::map<std::pair<int, int>, int>& coverage, const ChannelValues& values)
{
    Snapshot after = before;
    for (const auto& [at, c] : coverage) {
        const auto [x, y] = at;
        // The test shape reaches past the bitmap on all four sides, so coverage outside must be
        // dropped before an index is formed from it.
        if (c == 0 || x < 0 || y < 0 || x >= width || y >= height)
            continue;
        const size_t i = static_cast<size_t>(y * width + x);
        uint32_t e = static_cast<uint32_t>(c);
        if (hasMask) {
            // The new mask u is the union of old mask and coverage, and the colour weight becomes
            // the coverage's share of that union. Half coverage over a half mask gives a union of
            // about three quarters and a weight of about two thirds.
            const uint32_t u = 0xFFFF - (((0xFFFF - before.mask[i]) * sc(0xFFFF - e)) >> 16);
            e = ratio16(static_cast<uint16_t>(c), static_cast<uint16_t>(u));
            after.mask[i] = static_cast<uint16_t>(c == 0xFFFF ? 0xFFFF : u);
        }
        // Full coverage takes the new value directly, which keeps it free of fixed-point rounding
        // in the blend.
        for (size_t k = 0; k < after.colour[i].size(); ++k)
            after.colour[i][k] = c == 0xFFFF ? *values.at(static_cast<int>(k))
                                             : lerp16(before.colour[i][k], *values.at(static_cast<int>(k)), e);
    }
    return after;
}

TEST(PolygonFill, MatchesPerPixelWeights)
{
    std::mt19937 rng(5);
    struct Case {
        const char* name;
        int channels;
        bool mask;
    } cases[] = {{"grey", 1, false}, {"grey with mask", 1, true}, {"rgb", 3, false}, {"rgb with mask", 3, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<FBitmap> node(k.channels == 1 ? FBitmap::createNBit(150, 90, 1, 16, nullptr)
                                                      : FBitmapRGB::create(150, 90, false, false, 16));
        // The mask must exist before randomise runs, because randomise fills a mask only where it
        // finds one.
        if (k.mask)
            node->resetMask(0, 16);
        randomise(*node, rng, k.channels);
        const Snapshot before = snapshot(*node);

        TmpPolyPolygon<float> shape;
        shape.add(polygonOf({{-10.3f, 5.2f}, {120.7f, -4.1f}, {160.2f, 70.9f}, {40.4f, 99.6f}}));
        // The triangle lies wholly inside the first contour, so the even-odd rule turns it into a
        // hole.
        shape.add(polygonOf({{30.5f, 30.25f}, {80.75f, 35.5f}, {60.1f, 60.6f}}));
        const ChannelValues colour =
            k.channels == 1 ? valuesOf({0x9000}) : valuesOf({0x1234, 0xFEDC, 0x8001});
        ScanRecorder rec;
        scanPolyPolygon(shape, &ScanRecorder::onPixel, &ScanRecorder::onRun, &rec, 0xFFFF, false);
        // The expected result is built from the earlier snapshot, so it does not depend on which
        // random values were drawn.
        const Snapshot want = reference(before, 150, 90, k.mask, rec.pixels(), colour);

        fillPolyPolygon(*node, shape, colour, 0xFFFF, true, false);
        const Snapshot got = snapshot(*node);
        for (size_t i = 0; i < want.colour.size(); ++i) {
            ASSERT_EQ(got.colour[i], want.colour[i]) << "pixel " << i % 150 << "," << i / 150;
            if (k.mask) {
                ASSERT_EQ(got.mask[i], want.mask[i]) << "mask " << i % 150 << "," << i / 150;
            }
        }
    }
}

TEST(PolygonFill, CoverageZeroTouchesNothing)
{
    // The triangle's box covers 3 x 3 tiles; three of them get no ink.
    std::unique_ptr<FBitmap> node(FBitmap::createNBit(192, 192, 1, 16, nullptr));
    node->resetMask(0, 16);
    node->fill(valuesOf({0x4000}), false);
    // The log is attached after the mask reset and the fill, so it holds just the tiles of the
    // polygon.
    TileLog log;
    node->undoRecorder = &log;
    node->mask->undoRecorder = &log;
    fillPolygon(*node, polygonOf({{0, 0}, {130, 0}, {0, 130}}), valuesOf({0xFFFF}), 0xFFFF, false, false);
    // The log is destroyed before the node, being declared later, so both pointers are cleared
    // while it still exists.
    node->undoRecorder = nullptr;
    node->mask->undoRecorder = nullptr;
    // Tiles are 64 pixels wide and the slanted side is x + y = 130. Tile (1, 1) starts at 64 + 64
    // = 128 and gets a small corner of ink; tile (2, 1) starts at 128 + 64 = 192 and gets none.
    const std::set<std::pair<int, int>> inked = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}};
    EXPECT_EQ(log.tiles, inked);
    // Under the empty mask, a pixel of no coverage keeps its colour.
    EXPECT_EQ(node->valueAt(Point(120, 120)), 0x4000);
    EXPECT_EQ(node->mask->valueAt(Point(120, 120)), 0);
    EXPECT_EQ(node->valueAt(Point(10, 10)), 0xFFFF);
    EXPECT_EQ(node->mask->valueAt(Point(10, 10)), 0xFFFF);
}

TEST(PolygonFill, LockedNodeStillFillsItsEditableMask)
{
    std::unique_ptr<FBitmap> node(FBitmap::createNBit(40, 40, 1, 16, nullptr));
    node->resetMask(0, 16);
    node->fill(valuesOf({0x1111}), false);
    // Colour and mask have separate locks. The background is filled first, while the node can
    // still be written.
    node->editable = 0;
    fillPolygon(*node, polygonOf({{4, 4}, {20, 4}, {20, 20}, {4, 20}}), valuesOf({0x7777}), 0xFFFF, false, false);
    EXPECT_EQ(node->valueAt(Point(10, 10)), 0x1111);
    EXPECT_EQ(node->mask->valueAt(Point(10, 10)), 0xFFFF);
    EXPECT_EQ(node->mask->valueAt(Point(30, 30)), 0);
}

TEST(PolygonFill, HalfCoverageOverBlack)
{
    std::unique_ptr<FBitmap> node(FBitmap::createNBit(8, 8, 1, 16, nullptr));
    node->fill(valuesOf({0}), false);
    // The right half of pixel (2, 2).
    fillPolygon(*node, polygonOf({{2.5f, 2}, {3, 2}, {3, 3}, {2.5f, 3}}), valuesOf({0xFFFF}), 0xFFFF, false, false);
    // Half a pixel is 0.5 * 65536 = 0x8000 of coverage, and white over black at that weight gives
    // the same number.
    EXPECT_EQ(node->valueAt(Point(2, 2)), 0x8000);
    EXPECT_EQ(node->valueAt(Point(1, 2)), 0);
    fillPolyPolygon(*node, TmpPolyPolygon<float>(), valuesOf({0xFFFF}), 0xFFFF, false, false);
}

} // namespace
} // namespace QV
