// The polygon shapes: vertex collection, take-back, the filled mask and the
// stroked line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/geometry/GStroke.h"
#include "engine/tools/shapes/FormPolygon.h"

namespace QV::tooltest {
namespace polygon_shape_test {

// Owns the strokes that the shapes append to the list, so a test can return early from an ASSERT
// without leaking them. line(i) gives null when the stroke at i is not a GStrokeLine, so check the
// count before using it.
struct Feedback {
    Array<GStroke*> list;
    ~Feedback() { clear(); }
    void clear()
    {
        for (int i = 0; i < list.count(); ++i)
            delete list[i];
        list.clear();
    }
    GStrokeLine* line(int i) const { return dynamic_cast<GStrokeLine*>(list[i]); }
};

// Adds the mask value of every pixel and scales by 65535, so a fully covered pixel counts 1 and an
// edge pixel its fraction. The result compares directly with a geometric area in square pixels.
// Points passed to valueAt count from the mask's own corner, not from the page.
double coverageSum(FBitmap* m)
{
    double sum = 0;
    for (int y = 0; y < m->height; ++y)
        for (int x = 0; x < m->width; ++x)
            sum += m->valueAt(Point(x, y));
    return sum / 65535.0;
}

// Feeds the vertices with indexes 0, 1, 2 and so on, as a real collection would. The preview lines
// die with the local Feedback, so only the shape's stored points remain for the caller.
void addAll(Pinsel::FormPolygon& f, const std::vector<TmpPoint<float>>& pts)
{
    Feedback fb;
    uint8_t clear = 7;
    int index = 0;
    for (const auto& p : pts)
        f.addPoint(p, index++, fb.list, clear);
}

TEST(FormPolygon, IndexZeroAddsNoLineLaterIndexesAddOne)
{
    Pinsel::FormPolygon f;
    Feedback fb;
    // Starts at a value other than 0, so the check below proves that previewPoint wrote it.
    uint8_t clear = 9;
    EXPECT_EQ(f.previewPoint(TmpPoint<float>(5, 5), 0, fb.list, clear), 0);
    EXPECT_EQ(clear, 0);
    EXPECT_EQ(fb.list.count(), 0);
    EXPECT_EQ(f.addPoint(TmpPoint<float>(1, 2), 0, fb.list, clear), 1);
    EXPECT_EQ(fb.list.count(), 0);
    EXPECT_EQ(f.addPoint(TmpPoint<float>(10, 2), 1, fb.list, clear), 2);
    ASSERT_EQ(fb.list.count(), 1);
    // The new line runs from the vertex stored before, (1, 2), to the one just added, (10, 2).
    EXPECT_EQ(fb.line(0)->start.x, 1);
    EXPECT_EQ(fb.line(0)->end.x, 10);
    // A preview stores nothing; it answers the list's length.
    EXPECT_EQ(f.previewPoint(TmpPoint<float>(10, 20), 5, fb.list, clear), 2);
    EXPECT_EQ(f.points.count(), 2);
    f.clearPoints();
    EXPECT_EQ(f.points.count(), 0);
}

// One starting polygon and what removeLastPoint must leave: its return value, the vertices still
// stored, the lines put in the feedback list, and the reported last vertex, which is compared only
// when result is true.
struct TakeBackCase {
    std::vector<TmpPoint<float>> points;
    bool result;
    int left;
    int lines;
    TmpPoint<float> last;
};

TEST(FormPolygon, RemoveLastPointTakesBackNearbyVertices)
{
    // Distance is measured from the newest vertex, not from neighbour to neighbour. In the first
    // row the newest is (110, 0); (105, 3) and (100, 0) lie within 16 and go with it, (50, 0) is
    // 60 away and stays, leaving two vertices and one line. In the row 0, 10, 20 the vertex at 0
    // stays because it is 20 from the newest, though only 10 from the removed one.
    const std::vector<TakeBackCase> cases = {
        {{{0, 0}, {50, 0}, {100, 0}, {105, 3}, {110, 0}}, true, 2, 1, {50, 0}},
        {{{0, 0}}, false, 0, 0, {}},
        {{}, false, 0, 0, {}},
        {{{0, 0}, {10, 0}, {20, 0}}, true, 1, 0, {0, 0}},
        {{{0, 0}, {10, 0}}, false, 0, 0, {}},   // every vertex within 16 of the newest
        {{{0, 0}, {40, 0}, {80, 0}}, true, 2, 1, {40, 0}},
        {{{0, 0}, {40, 0}, {40, 16}}, true, 1, 0, {0, 0}},   // exactly 16 goes
    };
    for (const auto& c : cases) {
        Pinsel::FormPolygon f;
        addAll(f, c.points);
        // A fresh list, so the count below holds just the lines that the removal drew, not those
        // from building the polygon.
        Feedback fb;
        TmpPoint<float> out(-1, -1);
        EXPECT_EQ(f.removeLastPoint(fb.list, out), c.result) << c.points.size();
        EXPECT_EQ(f.points.count(), c.left);
        EXPECT_EQ(fb.list.count(), c.lines);
        if (c.result) {
            EXPECT_EQ(out.x, c.last.x);
            EXPECT_EQ(out.y, c.last.y);
        }
    }
}

TEST(FormPolygon, MaskCoversTheEvenOddAreaAtTheBoundsCorner)
{
    struct Case {
        std::vector<TmpPoint<float>> pts;
        double area;
    };
    // Expected areas come from plain geometry: 60 by 40 is 2400, and the triangle of base 80 and
    // height 60 is also 2400. The bow tie crosses at (20, 20), which makes two triangles of base
    // 40 and height 20, 800 together.
    const std::vector<Case> cases = {
        {{{10.5f, 20.25f}, {70.5f, 20.25f}, {70.5f, 60.25f}, {10.5f, 60.25f}}, 60.0 * 40.0},
        {{{3, 4}, {83, 4}, {43, 64}}, 80.0 * 60.0 / 2},
        // A bow tie: even-odd gives both triangles.
        {{{0, 0}, {40, 40}, {40, 0}, {0, 40}}, 2 * 40.0 * 20.0 / 2},
    };
    for (const auto& c : cases) {
        Pinsel::FormPolygon f;
        addAll(f, c.pts);
        FBitmap* raw = nullptr;
        f.makeMask(nullptr, nullptr, raw);
        // makeMask hands back a raw pointer that the caller must delete; the unique_ptr takes it
        // before any check can leave the test.
        std::unique_ptr<FBitmap> m(raw);
        ASSERT_NE(m, nullptr);
        const FRect b = f.points.bounds();
        // The casts drop the fraction. For the first case, bounds 10.5 to 70.5 give width 60 + 1 =
        // 61 and offset 10.
        EXPECT_EQ(m->width, static_cast<int>(b.right - b.left) + 1);
        EXPECT_EQ(m->height, static_cast<int>(b.bottom - b.top) + 1);
        EXPECT_EQ(m->offset.x, static_cast<int>(b.left));
        EXPECT_EQ(m->offset.y, static_cast<int>(b.top));
        // Two percent leaves room for rounding along slanted edges: 48 pixels of 2400, or 16 of
        // the bow tie's 800.
        EXPECT_NEAR(coverageSum(m.get()), c.area, c.area * 0.02);
    }
}

TEST(FormPolygon, NoVertexNoMaskTwoVerticesStillAMask)
{
    Pinsel::FormPolygon f;
    FBitmap* raw = reinterpret_cast<FBitmap*>(&f);   // untouched without vertices
    f.makeMask(nullptr, nullptr, raw);
    EXPECT_EQ(raw, reinterpret_cast<FBitmap*>(&f));
    addAll(f, {{5, 5}, {25, 9}});
    // The marker address must go before the second call: if no mask were written, the unique_ptr
    // would otherwise delete the shape on the stack.
    raw = nullptr;
    f.makeMask(nullptr, nullptr, raw);
    std::unique_ptr<FBitmap> m(raw);
    ASSERT_NE(m, nullptr);
    // Bounds 5 to 25 and 5 to 9 give 20 + 1 and 4 + 1.
    EXPECT_EQ(m->width, 21);
    EXPECT_EQ(m->height, 5);
}

TEST(FormPolygonLine, ContoursAddUpWhereTheLineCrossesItself)
{
    // An X: the two strokes overlap in the middle; filled one contour at a
    // time the middle stays covered instead of cancelling.
    Pinsel::FormPolygonLine f(3.0f, 3.0f, 0);
    addAll(f, {{10, 10}, {50, 50}, {50, 10}, {10, 50}});
    FBitmap* raw = nullptr;
    f.makeMask(nullptr, nullptr, raw);
    std::unique_ptr<FBitmap> m(raw);
    ASSERT_NE(m, nullptr);
    // The diagonals cross at (30, 30) on the page; subtracting the offset turns that into mask
    // coordinates.
    const Point centre(30 - m->offset.x, 30 - m->offset.y);
    EXPECT_EQ(m->valueAt(centre), 0xFFFF);
    // At height 12 the diagonals pass x = 12 and x = 48, so x = 30 is 18 away from both and must
    // stay empty.
    EXPECT_EQ(m->valueAt(Point(30 - m->offset.x, 12 - m->offset.y)), 0);
}

TEST(FormPolygonLine, ClosedAddsTheClosingEdgeOpenDoesNot)
{
    for (uint8_t closed : {uint8_t(0), uint8_t(1)}) {
        Pinsel::FormPolygonLine f(2.0f, 2.0f, closed);
        addAll(f, {{10, 10}, {60, 10}, {60, 60}});
        FBitmap* raw = nullptr;
        f.makeMask(nullptr, nullptr, raw);
        std::unique_ptr<FBitmap> m(raw);
        ASSERT_NE(m, nullptr);
        // The middle of the closing edge (10,10)-(60,60).
        const uint16_t v = m->valueAt(Point(35 - m->offset.x, 35 - m->offset.y));
        if (closed)
            EXPECT_GT(v, 0x8000);
        else
            EXPECT_EQ(v, 0);
        // The closed flag is kept in the low byte of the point list's extra field; the mask leaves
        // the other bits out of the comparison.
        EXPECT_EQ(f.points.extra & 0xFF, closed);
    }
}

TEST(FormPolygonLine, HostileExtentsAreHeld)
{
    // NaN, negative and infinite extents become 0, finite ones are capped at 1024, and ordinary
    // values such as 7.5 pass unchanged.
    EXPECT_EQ(Pinsel::FormPolygonLine::limitExtent(std::nanf("")), 0.0f);
    EXPECT_EQ(Pinsel::FormPolygonLine::limitExtent(-3.0f), 0.0f);
    EXPECT_EQ(Pinsel::FormPolygonLine::limitExtent(INFINITY), 0.0f);
    EXPECT_EQ(Pinsel::FormPolygonLine::limitExtent(1e9f), 1024.0f);
    EXPECT_EQ(Pinsel::FormPolygonLine::limitExtent(7.5f), 7.5f);
    Pinsel::FormPolygonLine f(1e30f, std::nanf(""), 1);
    addAll(f, {{0, 0}, {10, 0}});
    FBitmap* raw = nullptr;
    f.makeMask(nullptr, nullptr, raw);
    std::unique_ptr<FBitmap> m(raw);
    ASSERT_NE(m, nullptr);
    // The line itself is flat, so the height comes from the extents alone: at most 1024 to each
    // side, plus a few pixels for rounding.
    EXPECT_LE(m->height, 2 * 1024 + 4);
}

} // namespace polygon_shape_test
} // namespace QV::tooltest
