/*
 * Tests the scan converter at two levels. Small shapes are compared call by call with hand-worked
 * lists, which fixes the coverage, the grouping into runs and the order of the output. Random
 * shapes go through checkAgainstReference, which first verifies that the calls tile the bounding
 * box in order and then compares each pixel with the exact area from ScanReference. Coverage is
 * the covered area times 65536, cut to a whole number and capped at 65535.
 */
#include "engine/geometry/raster/ScanConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "ScanRecorder.h"
#include "ScanShapes.h"

namespace QV {
namespace {

using namespace scantest;
using Calls = std::vector<ScanCall>;

TEST(ScanConvert, BoxesOnWholeCoordinates)
{
    // Full rows with the right edge's empty pixel beside each, then the
    // empty row under the box; beyond 32767 the box is still the shape's own.
    const struct {
        // The reported box runs from the floor of the smallest coordinate to the floor of the
        // largest, both included. A right edge at 20 therefore brings in column 20, and a bottom
        // edge at 20 brings in row 20, both with coverage 0.
        int left, top, right, bottom;
    } boxes[] = {{10, 10, 20, 20}, {50000, 40000, 50002, 40002}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.left);
        Calls want;
        for (int y = b.top; y < b.bottom; ++y) {
            want.push_back(run(b.left, b.right, y, 65535));
            want.push_back(px(b.right, y, 0));
        }
        want.push_back(run(b.left, b.right + 1, b.bottom, 0));
        const float l = float(b.left), t = float(b.top), r = float(b.right), d = float(b.bottom);
        EXPECT_EQ(scanCalls(polygonOf({{l, t}, {r, t}, {r, d}, {l, d}})), want);
    }
}

TEST(ScanConvert, SquareOnHalfCoordinates)
{
    // Corner pixels are covered by 0.5 * 0.5 = 0.25, which is 16384, and side pixels by 0.5, which
    // is 32768. The centre would be 65536 and is capped at 65535.
    const Calls want = {px(10, 10, 16384), px(11, 10, 32768), px(12, 10, 16384),
                        px(10, 11, 32768), px(11, 11, 65535), px(12, 11, 32768),
                        px(10, 12, 16384), px(11, 12, 32768), px(12, 12, 16384)};
    EXPECT_EQ(scanCalls(polygonOf({{10.5f, 10.5f}, {12.5f, 10.5f}, {12.5f, 12.5f}, {10.5f, 12.5f}})), want);
}

TEST(ScanConvert, ClosingPointEqualToFirstAddsNothing)
{
    const auto open = polygonOf({{1.25f, 0.5f}, {7.5f, 3.75f}, {2, 6.5f}});
    const auto closed = polygonOf({{1.25f, 0.5f}, {7.5f, 3.75f}, {2, 6.5f}, {1.25f, 0.5f}});
    const Calls a = scanCalls(open);
    // Without this check two empty lists would compare equal and the test would pass on no output.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(scanCalls(closed), a);
}

// In row 1 the left lobe covers pixel 0 fully and half of pixel 1, while the right lobe mirrors
// this in pixels 3 and 2. The equal halves in columns 1 and 2 join into one run, even though they
// belong to different lobes.
TEST(ScanConvert, BowTieFillsBothLobes)
{
    // Lobes (0,0)-(2,2)-(0,4) and (4,0)-(2,2)-(4,4); the crossing is a band edge.
    const Calls want = {px(0, 0, 32768),   run(1, 3, 0, 0),     px(3, 0, 32768), px(4, 0, 0),
                        px(0, 1, 65535),   run(1, 3, 1, 32768), px(3, 1, 65535), px(4, 1, 0),
                        px(0, 2, 65535),   run(1, 3, 2, 32768), px(3, 2, 65535), px(4, 2, 0),
                        px(0, 3, 32768),   run(1, 3, 3, 0),     px(3, 3, 32768), px(4, 3, 0),
                        run(0, 5, 4, 0)};
    EXPECT_EQ(scanCalls(polygonOf({{0, 0}, {4, 4}, {4, 0}, {0, 4}})), want);
}

TEST(ScanConvert, SquareWithSquareHoleIsEmptyInside)
{
    TmpPolyPolygon<float> pp;
    pp.add(polygonOf({{0, 0}, {6, 0}, {6, 6}, {0, 6}}));
    pp.add(polygonOf({{2.5f, 2.5f}, {3.5f, 2.5f}, {3.5f, 3.5f}, {2.5f, 3.5f}}));
    Calls want;
    for (int y = 0; y < 6; ++y) {
        // The hole from 2.5 to 3.5 takes a quarter out of each of four pixels, leaving 0.75 *
        // 65536 = 49152. Rows 2 and 3 thus split into three runs.
        if (y == 2 || y == 3) {
            want.push_back(run(0, 2, y, 65535));
            want.push_back(run(2, 4, y, 49152));
            want.push_back(run(4, 6, y, 65535));
        } else {
            want.push_back(run(0, 6, y, 65535));
        }
        want.push_back(px(6, y, 0));
    }
    want.push_back(run(0, 7, 6, 0));
    EXPECT_EQ(scanCalls(pp), want);
}

TEST(ScanConvert, DegenerateInputReportsNothing)
{
    TmpPolyPolygon<float> twoPoint;
    twoPoint.add(polygonOf({{0, 0}, {8, 0}, {8, 8}, {0, 8}}));
    // One contour of two points voids the whole shape: the valid square beside it is not reported
    // either.
    twoPoint.add(polygonOf({{1, 1}, {5, 5}}));
    EXPECT_TRUE(scanCalls(twoPoint).empty());
    EXPECT_TRUE(scanCalls(TmpPolyPolygon<float>()).empty());
    // The points share one y, so the polygon has no height, and not even an empty row is reported.
    EXPECT_TRUE(scanCalls(polygonOf({{0, 3}, {5, 3}, {9, 3}, {2, 3}})).empty());
    EXPECT_TRUE(scanCalls(polygonOf({{0, 0}, {5, 5}})).empty());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One unusable coordinate rejects the polygon, whether it is an x or a y. 16777218 is 2^24 +
    // 2, beyond the range in which a float can hold every whole number.
    for (float bad : {nan, inf, -inf, 16777218.0f, -3.0e9f}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(scanCalls(polygonOf({{0, 0}, {bad, 4}, {4, 8}})).empty());
        EXPECT_TRUE(scanCalls(polygonOf({{0, 0}, {4, bad}, {4, 8}})).empty());
    }
}

TEST(ScanConvert, CrossingsStayWithinTheRowsOfTheShape)
{
    // Edges crossing near the bottom: rounding put the crossing a hair
    // below the lowest point, and a row past the shape was reported.
    const auto calls = scanCalls(polygonOf({{2.3160661e-41f, -2.33818372e-27f},
                                            {-0.00525678555f, -7.90999665e-23f},
                                            {-0.00525678555f, -4.5f},
                                            {6.77104523e-20f, -4.5f},
                                            {1.82827377f, -4.49999809f}}));
    ASSERT_FALSE(calls.empty());
    // The lowest y is -4.5, whose floor is row -5. The highest is a tiny negative number, whose
    // floor is -1, so row 0 must not appear.
    EXPECT_EQ(calls.front().y, -5);
    for (const ScanCall& c : calls)
        EXPECT_LE(c.y, -1);
}

// The exact area of the first pixel is about 0.00084, or 55 in coverage units, so the expected 0
// means that the sliver is dropped and not merely rounded away. Its bounding box is still
// reported, as columns 0 to 8 of row 0.
TEST(ScanConvert, AlmostHorizontalEdgeLeavesNoTrace)
{
    // A sliver between two edges that drop less than 0.001.
    EXPECT_EQ(scanCalls(polygonOf({{0, 0}, {8, 0.0005f}, {0, 0.0009f}})),
              (Calls{run(0, 9, 0, 0)}));
}

// Pixel -1 spans -1 to 0, so the empty column and row beside the box are numbered -1, just as 20
// follows a box ending at 20.
TEST(ScanConvert, ShapesLeftAndAboveTheOrigin)
{
    Calls want;
    for (int y = -3; y < -1; ++y) {
        want.push_back(run(-3, -1, y, 65535));
        want.push_back(px(-1, y, 0));
    }
    want.push_back(run(-3, 0, -1, 0));
    EXPECT_EQ(scanCalls(polygonOf({{-3, -3}, {-1, -3}, {-1, -1}, {-3, -1}})), want);
}

TEST(ScanConvert, WindingFlagFillsNonZero)
{
    // Two overlapping squares traced the same way: even-odd clears the overlap,
    // non-zero keeps it.
    TmpPolyPolygon<float> pp;
    pp.add(polygonOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    pp.add(polygonOf({{2, 2}, {6, 2}, {6, 6}, {2, 6}}));
    ScanRecorder evenOdd, nonZero;
    scanPolyPolygon(pp, &ScanRecorder::onPixel, &ScanRecorder::onRun, &evenOdd, 0xFFFF, false);
    scanPolyPolygon(pp, &ScanRecorder::onPixel, &ScanRecorder::onRun, &nonZero, 0xFFFF, true);
    // Indexing the map returned by pixels() yields 0 for an absent pixel, so the zero checks hold
    // whether the pixel was reported empty or not at all.
    EXPECT_EQ((evenOdd.pixels()[{3, 3}]), 0);
    EXPECT_EQ((nonZero.pixels()[{3, 3}]), 65535);
    EXPECT_EQ((nonZero.pixels()[{1, 1}]), 65535);
    EXPECT_EQ((nonZero.pixels()[{5, 5}]), 65535);
    EXPECT_EQ((nonZero.pixels()[{5, 1}]), 0);
}

// Random shapes against the exact reference.
void checkAgainstReference(const Contours& shape)
{
    TmpPolyPolygon<float> pp;
    for (const auto& c : shape) {
        TmpPolygon<float> p;
        for (auto [x, y] : c)
            p.add(TmpPoint<float>(static_cast<float>(x), static_cast<float>(y)));
        pp.add(p);
    }
    ScanRecorder rec;
    scanPolyPolygon(pp, &ScanRecorder::onPixel, &ScanRecorder::onRun, &rec, 0xFFFF, false);
    ScanReference ref(shape);

    // Rows in order, each once, columns left to right across the box.
    const int x0 = static_cast<int>(std::floor(ref.minX)), x1 = static_cast<int>(std::floor(ref.maxX));
    int row = static_cast<int>(std::floor(ref.minY)), nextX = x0;
    for (const ScanCall& c : rec.calls) {
        // A row is finished once the calls have reached the column after the box. Since each call
        // must start where the previous one ended, gaps, overlaps and repeated rows all fail the
        // assertions below.
        if (nextX == x1 + 1) {
            ++row;
            nextX = x0;
        }
        ASSERT_EQ(c.y, row);
        ASSERT_EQ(c.x0, nextX);
        ASSERT_GT(c.x1, c.x0);
        nextX = c.x1;
    }
    EXPECT_EQ(row, static_cast<int>(std::floor(ref.maxY)));
    EXPECT_EQ(nextX, x1 + 1);

    const auto got = rec.pixels();
    const auto want = ref.areas();
    // Equal sizes, together with the lookup of each wanted pixel in got, prove that both maps hold
    // the same pixels.
    ASSERT_EQ(got.size(), want.size());
    double total = 0, exact = 0;
    for (const auto& [at, area] : want) {
        // The reference area is cut and capped as the converter's output is, so that the two units
        // of tolerance are left for its arithmetic. An area of 1 becomes 65535, not 65536.
        const double truncated = std::min(65535.0, std::floor(area * 65536));
        ASSERT_NEAR(got.at(at), truncated, 2.0) << "pixel " << at.first << "," << at.second;
        total += got.at(at) / 65536.0;
        exact += area;
    }
    // The allowance is three units per pixel: two from the check above and one for the fraction
    // lost by cutting.
    EXPECT_NEAR(total, exact, 3.0 * static_cast<double>(want.size()) / 65536.0);
}

TEST(ScanConvert, MatchesExactAreasOfRandomShapes)
{
    std::mt19937 rng(20261212);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        checkAgainstReference(starShape(rng));
        checkAgainstReference(rectWithHoles(rng));
        checkAgainstReference(scribble(rng));
        // A failed ASSERT in the helper returns from the helper alone, so the loop has to stop
        // itself here.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace QV
