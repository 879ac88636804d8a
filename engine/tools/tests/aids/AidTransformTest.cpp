// Free transform, parallelogram and trapezoid: handle drags as tables
// against plain rules, the committed pixels against the kernel, and the
// resize outline with its handles on the corners they move.
#include <cmath>
#include <random>

#include "../edit/EditFixtures.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/transform/QuadTransform.h"
#include "engine/tools/aids/AidResize.h"
#include "engine/tools/aids/AidRotate.h"
#include "engine/tools/aids/AidTransform.h"

namespace QV::tooltest {
namespace {

using Corners = Pinsel::AidTransform::Corners;

// Drives the handles of three shape aids over one small float, plus the preview and outline of
// resizing and rotating. A test calls start(), which rebuilds the document, adds the float and
// makes the aid active. It then drags a handle by its index and compares the aid's corners with a
// table or with a rule worked out here. Further tests click to commit and compare pixels and undo,
// or drag without net change and expect the float as it was. The float is shared through float_,
// which start() replaces, so a pointer taken before a call to start() must not be used after it.
class AidTransformTest : public EditTest {
protected:
    // A float of 40 x 20 at (10, 20): bounds (10, 20)-(49, 39).
    template <class A>
    A* start()
    {
        // A new document per table row means that the row meets one float and no records of an
        // earlier row.
        remake();
        float_ = addFloat(10, 20, 40, 20);
        // Gives every pixel its own pair of values, so a shifted or mirrored pixel shows up in a
        // comparison. The largest are 39 * 1500 = 58500 and 19 * 3000 = 57000, which still fit in
        // 16 bits.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                float_->setValuesAt(Point(x, y),
                                    ChannelValues(Color16{static_cast<uint16_t>(x * 1500), static_cast<uint16_t>(y * 3000), 0, 0xFFFF}),
                                    false);
        auto* a = new A(nullptr);
        // The aid must be active before a drag, as the mouse events go to the engine and not to
        // the aid. Callers read the returned pointer only while the aid is active.
        engine->startAid(a);
        return a;
    }
    void dragHandle(int h, const TmpPoint<float>& from, const TmpPoint<float>& d)
    {
        // The delta is relative to the press point, while the engine gets absolute points. h is
        // the hot spot that the press reports.
        engine->pressMoveRelease(from, pt(from.x + d.x, from.y + d.y), h);
    }
    void dragFrom(Pinsel::AidModify* a, int h, const TmpPoint<float>& d)
    {
        TmpPolygon<float> points;
        a->handlePoints(points);
        // A failed ASSERT leaves only this helper. The calling test goes on and then compares the
        // corners of an aid that was not dragged.
        ASSERT_LT(h, points.count());
        dragHandle(h, points[h], d);
    }
    static int handleCount(Pinsel::AidModify* a)
    {
        // Asks the aid afresh, because the number of handles drops once a drag has settled the
        // axis.
        TmpPolygon<float> points;
        a->handlePoints(points);
        return points.count();
    }
    static void expectCorners(const Pinsel::AidTransform* a, const Corners& want, int handle)
    {
        // Compares floats exactly. That works because the expected corners are whole numbers
        // reached by adding whole deltas.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(a->corners[i], want[i]) << handle << " corner " << i;
    }
    FBitmap* float_ = nullptr;
};

// The corners run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom
// left. They lie on the last pixels and not past them: 10 + 40 - 1 = 49 and 20 + 20 - 1 = 39.
const Corners kStart = {TmpPoint<float>(10, 20), TmpPoint<float>(49, 20), TmpPoint<float>(49, 39),
                        TmpPoint<float>(10, 39)};

float shoelace(const TmpPoint<float>& p, const TmpPoint<float>& q, const TmpPoint<float>& r)
{
    // Half the absolute cross product, so the order of the points does not matter. For (10, 20),
    // (49, 20), (49, 39) it is 39 * 19 / 2 = 370.5.
    return std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2.0f;
}

TEST(AidTransformArea, TriangleAreaIsTheTrianglesArea)
{
    // The fixed seed makes a failure repeatable. The coordinates are small whole numbers, so
    // shoelace() is exact here and the tolerance below is there for triangleArea() alone.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> c(-50, 50);
    for (int i = 0; i < 2000; ++i) {
        const TmpPoint<float> p(c(rng), c(rng)), q(c(rng), c(rng)), r(c(rng), c(rng));
        EXPECT_NEAR(Pinsel::AidTransform::triangleArea(p, q, r), shoelace(p, q, r), 1e-2f)
            << p.x << "," << p.y << " " << q.x << "," << q.y << " " << r.x << "," << r.y;
    }
}

// Accepted when the two triangles on the moved corner hold at least two
// square units more than the triangle of the other three.
bool acceptedByRule(Corners c, int a, const TmpPoint<float>& to)
{
    // The triangle of the three corners that stay put. From kStart it is 370.5 whichever corner
    // moves, so the moved corner has to reach a sum of 372.5.
    const float before = shoelace(c[(a + 1) % 4], c[(a + 2) % 4], c[(a + 3) % 4]);
    c[a] = to;
    // Splits the quadrilateral along the diagonal from the moved corner to the one opposite.
    // Corner 0 dragged to (55, 45) gives 57 + 117 = 174 and is refused; corner 2 dragged to (59,
    // 44) gives 465.5 + 468 = 933.5 and is accepted.
    return shoelace(c[a], c[(a + 1) % 4], c[(a + 2) % 4]) + shoelace(c[(a + 2) % 4], c[(a + 3) % 4], c[a]) >=
           before + 2.0f;
}

TEST_F(AidTransformTest, FreeTransformMovesOneCornerAndRefusesFolds)
{
    // Three moves that the rule accepts and three that it refuses. Corner 1 moved to (39, 24)
    // shrinks the shape but still gives 292.5 + 275.5 = 568, whereas at (19, 32) it gives 136.5 +
    // 85.5 = 222.
    const struct {
        int handle;
        TmpPoint<float> delta;
    } cases[] = {
        {2, pt(10, 5)},     // grows
        {0, pt(-6, -3)},    // grows
        {1, pt(-10, 4)},    // shrinks, still convex
        {0, pt(45, 25)},    // past the opposite corner: folds
        {1, pt(-30, 12)},   // inside the other three: concave
        {3, pt(20, -10)},   // onto the diagonal: no area gained
    };
    for (const auto& c : cases) {
        auto* a = start<Pinsel::AidTransform>();
        dragFrom(a, c.handle, c.delta);
        // Starts from the untouched corners, so a refused drag is expected to leave all four
        // exactly where they were, not stopped part of the way.
        Corners want = kStart;
        const TmpPoint<float> to(kStart[c.handle].x + c.delta.x, kStart[c.handle].y + c.delta.y);
        if (acceptedByRule(kStart, c.handle, to))
            want[c.handle] = to;
        expectCorners(a, want, c.handle);
        engine->startAid(nullptr);
    }
}

TEST_F(AidTransformTest, ParallelogramFixesItsAxisAndMovesAnEdge)
{
    // The handles belong to edges, and both ends of the edge take the full delta. Handle 0 by (6,
    // 3) puts corners 0 and 1 at (16, 23) and (55, 23) while 2 and 3 stay. The axis is 1 for the
    // top and bottom edges and 2 for the left and right ones.
    const struct {
        int handle;
        TmpPoint<float> delta;
        int axis;
        int moved[2];
        int handlesAfter;
    } cases[] = {
        {0, pt(6, 3), 1, {0, 1}, 2},    // top edge
        {1, pt(-4, 2), 1, {2, 3}, 2},   // bottom edge
        {2, pt(1, -5), 2, {0, 3}, 2},   // left edge
        {3, pt(3, 7), 2, {2, 1}, 2},    // right edge
    };
    for (const auto& c : cases) {
        auto* a = start<Pinsel::AidSlant>();
        // Before the first drag no axis is settled, so the handles of both pairs of edges are
        // offered.
        ASSERT_EQ(handleCount(a), 4);
        dragFrom(a, c.handle, c.delta);
        EXPECT_EQ(a->axis, c.axis);
        Corners want = kStart;
        for (int k : c.moved) {
            want[k].x += c.delta.x;
            want[k].y += c.delta.y;
        }
        expectCorners(a, want, c.handle);
        EXPECT_EQ(handleCount(a), c.handlesAfter);
        // The handles left are numbered from 0: a hot spot past them is none.
        const Corners held = a->corners;
        engine->pressMoveRelease(pt(30, 30), pt(35, 36), 3);
        // Had the stale index 3 still moved an edge, two corners would be off by (5, 6).
        expectCorners(a, held, c.handle);
        engine->startAid(nullptr);
    }
}

TEST_F(AidTransformTest, TrapezoidEdgesShrinkAboutTheirMiddleAndCollapse)
{
    // Where a corner ends up, as an absolute position and not as a delta.
    struct Move {
        int corner;
        float x, y;
    };
    // In a row, a is the dragged corner and b the other end of its edge, which moves as far the
    // opposite way. Handle 0 by (0, 3) takes corner 0 from y 20 to 23 and corner 3 from 39 to 36.
    // A drag outwards widens the edge in the same way. When an edge collapses, its middle is cut
    // to a whole number: 59 / 2 gives 29, not 29.5.
    const struct {
        int handle;
        TmpPoint<float> delta;
        int axis;
        Move a, b;
    } cases[] = {
        // Top edge handles move y on the left or right edge.
        {0, pt(0, 3), 2, {0, 10, 23}, {3, 10, 36}},
        {1, pt(0, -2), 2, {1, 49, 18}, {2, 49, 41}},
        {2, pt(0, -4), 2, {3, 10, 35}, {0, 10, 24}},
        {3, pt(0, 5), 2, {2, 49, 44}, {1, 49, 15}},
        // Left and right edge handles move x on the top or bottom edge.
        {4, pt(5, 0), 1, {0, 15, 20}, {1, 44, 20}},
        {5, pt(-3, 0), 1, {3, 7, 39}, {2, 52, 39}},
        {6, pt(-6, 0), 1, {1, 43, 20}, {0, 16, 20}},
        {7, pt(2, 0), 1, {2, 51, 39}, {3, 8, 39}},
        // Past the middle: the top edge becomes one point at (10 + 49) / 2.
        {4, pt(30, 0), 1, {0, 29, 20}, {1, 29, 20}},
        // Past the middle of the left edge: (20 + 39) / 2.
        {0, pt(0, 15), 2, {0, 10, 29}, {3, 10, 29}},
    };
    for (const auto& c : cases) {
        auto* a = start<Pinsel::AidTrapezoid>();
        ASSERT_EQ(handleCount(a), 8);
        dragFrom(a, c.handle, c.delta);
        EXPECT_EQ(a->axis, c.axis);
        Corners want = kStart;
        want[c.a.corner] = pt(c.a.x, c.a.y);
        want[c.b.corner] = pt(c.b.x, c.b.y);
        expectCorners(a, want, c.handle);
        // Half of the eight handles go once the axis is settled.
        EXPECT_EQ(handleCount(a), 4);
        engine->startAid(nullptr);
    }
}

TEST_F(AidTransformTest, CommitsTheQuadrilateralCopyAtItsBoundingBox)
{
    const struct {
        int kind;   // 0 free, 1 parallelogram, 2 trapezoid
        int handle;
        TmpPoint<float> delta;
    } cases[] = {{0, 2, pt(10, 5)}, {1, 0, pt(6, 0)}, {2, 4, pt(5, 0)}};
    for (const auto& c : cases) {
        Pinsel::AidTransform* a = c.kind == 0   ? start<Pinsel::AidTransform>()
                                  : c.kind == 1 ? start<Pinsel::AidSlant>()
                                                : start<Pinsel::AidTrapezoid>();
        // Taken after the float and the aid are in place, so undoing the commit has to give back
        // the unshaped float and not a document without it.
        const std::string before = snapshot(root.get());
        // The commit changes float_ itself, so its pixels and mask are copied beforehand as the
        // source of the expected picture.
        std::unique_ptr<FBitmap> source(float_->cloneAs(40, 20, float_->creationFlag, true));
        source->copyContent(float_);
        source->mask->copyContent(float_->mask);
        dragFrom(a, c.handle, c.delta);
        // One float that fills the bounds: its corners go to the corners.
        float l = a->corners[0].x, t = a->corners[0].y;
        for (const auto& k : a->corners) {
            l = std::min(l, k.x);
            t = std::min(t, k.y);
        }
        // Moves the corners into the picture's own coordinates by subtracting the rounded down top
        // left of their bounds. For the free case this gives (0, 0), (39, 0), (49, 24), (0, 19).
        // Rounding before subtracting would lose a fraction of a corner; this way it stays in the
        // quad.
        TmpPoint<float> quad[4];
        for (int i = 0; i < 4; ++i)
            quad[i] = pt(a->corners[i].x - std::floor(l), a->corners[i].y - std::floor(t));
        std::unique_ptr<FBitmap> want(quadCopy(source.get(), quad, true, false, nullptr));
        ASSERT_NE(want, nullptr);
        // A press and release with hot spot -1, on no handle and without a move, is what commits
        // the shape.
        engine->mouseDown(nullptr, pt(30, 30), 0xFFFF, false, -1);
        engine->mouseUp(nullptr, pt(30, 30), 0xFFFF, false, -1);
        // The float stays active after the commit, and the checks below look at the same float_
        // object with new content and offset.
        ASSERT_EQ(root->activeNodes.count(), 1) << c.kind;
        EXPECT_EQ(float_->offset, Point(static_cast<int>(std::floor(l)), static_cast<int>(std::floor(t)))) << c.kind;
        EXPECT_EQ(pixelsOf(float_), pixelsOf(want.get())) << c.kind;
        ASSERT_NO_FATAL_FAILURE(expectOneStep(before));
    }
}

TEST_F(AidTransformTest, ResizeOutlineIsWholePixelsWithHandlesOnTheCornersTheyMove)
{
    // Resizing past the opposite side swaps the sides. The outline is put in order again, but the
    // handles keep to the sides they were made for.
    auto* a = start<Pinsel::AidResize>();
    // Left dragged past right: left 90, right 49.
    dragFrom(a, 0, pt(80.5f, 0));
    // Row 0 holds the outline first and then the four handles, five entries in all. The casts
    // below rely on that order.
    auto* row = data->overlayRow(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->count(), 5);
    auto* outline = static_cast<GStrokeRect*>((*row)[0]);
    EXPECT_EQ(outline->anchored, 0);
    // The dragged left is 10 + 80.5, cut to 90, and now lies right of 49, so the outline runs from
    // 49 to 90.
    EXPECT_EQ(outline->rect.left, 49.0f);
    EXPECT_EQ(outline->rect.top, 20.0f);
    // The far sides take in nearly the whole last pixel but stay short of the next one at 91.
    EXPECT_EQ(outline->rect.right, 90.0f + 0.99999f);
    EXPECT_EQ(outline->rect.bottom, 39.0f + 0.99999f);
    // Listed by handle index and not by place: handles 0 and 3 still belong to the left side,
    // which is now at x 90.
    const TmpPoint<float> want[4] = {pt(90, 20), pt(49, 20), pt(49, 39), pt(90, 39)};
    for (int i = 0; i < 4; ++i) {
        auto* h = static_cast<GStroke*>((*row)[1 + i]);
        EXPECT_EQ(h->tag, i);
        EXPECT_EQ(h->anchor, want[i]) << i;
    }
}

// A drag that leaves the shape as it was (refused by the shape, or brought
// back to where it started) previews the float as it stands.
TEST_F(AidTransformTest, ADragThatChangesNothingPreviewsTheFloatAsItWas)
{
    struct Move {
        const char* what;
        int kind;   // 0 resize, 1 rotate, 2 free, 3 parallelogram, 4 trapezoid
        int handle;
        // Offsets from the handle's first place and not from the step before, so a last step of
        // (0, 0) ends where the press was.
        std::vector<TmpPoint<float>> steps;   // from the handle, in turn
    };
    // The first two rows drag along a direction in which the trapezoid handle does not move its
    // corner: handle 0 follows y only and handle 4 follows x only.
    const Move cases[] = {
        {"trapezoid along its top edge", 4, 0, {pt(8, 0)}},
        {"trapezoid along its left edge", 4, 4, {pt(0, 6)}},
        {"free transform folded", 2, 0, {pt(45, 25)}},
        {"resize there and back", 0, 2, {pt(6, 4), pt(0, 0)}},
        {"rotation there and back", 1, 2, {pt(6, 4), pt(0, 0)}},
        {"free transform there and back", 2, 2, {pt(6, 4), pt(0, 0)}},
        {"parallelogram there and back", 3, 0, {pt(6, 4), pt(0, 0)}},
        {"trapezoid there and back", 4, 0, {pt(0, 4), pt(0, 0)}},
    };
    for (const auto& c : cases) {
        Pinsel::AidModify* a = nullptr;
        switch (c.kind) {
        case 0: a = start<Pinsel::AidResize>(); break;
        case 1: a = start<Pinsel::AidRotate>(); break;
        case 2: a = start<Pinsel::AidTransform>(); break;
        case 3: a = start<Pinsel::AidSlant>(); break;
        default: a = start<Pinsel::AidTrapezoid>(); break;
        }
        const Pixels before = pixelsOf(float_);
        TmpPolygon<float> handles;
        a->handlePoints(handles);
        ASSERT_LT(c.handle, handles.count()) << c.what;
        const TmpPoint<float> from = handles[c.handle];
        // The clock is set by hand, and its jump to 2000 after the release lets a delayed preview
        // fall due.
        engine->now = 1000;
        engine->mouseDown(nullptr, from, 0xFFFF, false, c.handle);
        for (const auto& d : c.steps)
            engine->mouseMove(nullptr, pt(from.x + d.x, from.y + d.y), 0xFFFF, false, c.handle);
        const TmpPoint<float> last(from.x + c.steps.back().x, from.y + c.steps.back().y);
        engine->mouseUp(nullptr, last, 0xFFFF, false, c.handle);
        engine->now = 2000;
        // Ten rounds at most, so a timer that keeps asking for more ends in a failed check below
        // instead of an endless loop.
        for (int i = 0; i < 10 && engine->waitsOnTimer(); ++i)
            engine->timer(nullptr);
        EXPECT_FALSE(engine->waitsOnTimer()) << c.what;
        ASSERT_EQ(root->activeNodes.count(), 1) << c.what;
        // No click has committed the shape, so these checks see what the preview left in the
        // float: its place, its size and its pixels.
        EXPECT_EQ(float_->offset, Point(10, 20)) << c.what;
        EXPECT_EQ(float_->width, 40) << c.what;
        EXPECT_EQ(float_->height, 20) << c.what;
        EXPECT_EQ(pixelsOf(float_), before) << c.what;
        engine->startAid(nullptr);
    }
}

TEST_F(AidTransformTest, DisplayNames)
{
    EXPECT_STREQ(Pinsel::AidTransform(nullptr).displayName(), "自由変形");
    EXPECT_STREQ(Pinsel::AidSlant(nullptr).displayName(), "平行四辺形");
    EXPECT_STREQ(Pinsel::AidTrapezoid(nullptr).displayName(), "台形");
}

} // namespace
} // namespace QV::tooltest
