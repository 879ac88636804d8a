// The rectangle and oval shapes: contours, masks and feedback.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/geometry/GStroke.h"
#include "engine/tools/shapes/FormOval.h"
#include "engine/tools/shapes/FormRect.h"
#include "../ToolFixtures.h"

namespace QV::tooltest {
namespace {

// Collects the contours a shape makes for one box, with no engine. The corners may be given in
// reverse, as the rectangle cases do.
TmpPolyPolygon<float> renderOf(Pinsel::FormBaseDrag& shape, float l, float t, float r, float b)
{
    TmpPolyPolygon<float> out;
    shape.render(nullptr, FRect(l, t, r, b), out);
    return out;
}

// Even-odd area of the contours by the shoelace sums, outer minus inner.
double areaOf(const TmpPolyPolygon<float>& pp)
{
    double total = 0;
    for (int i = 0; i < pp.count(); ++i) {
        double a = 0;
        const TmpPolygon<float>& p = pp[i];
        for (int k = 0; k < p.count(); ++k) {
            const TmpPoint<float>& u = p[k];
            // The modulo joins the last vertex back to the first, so the contour needs no repeated
            // end point.
            const TmpPoint<float>& v = p[(k + 1) % p.count()];
            a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
        }
        // Taking the absolute value makes the winding direction irrelevant; the position decides
        // the sign. A 10 by 10 outer contour with a 4 by 4 one inside gives 100 - 16 = 84.
        total += (i == 0 ? 1 : -1) * std::fabs(a) / 2;
    }
    return total;
}

// The covered area in pixels, each pixel weighted by its value over 65535, for comparison with
// areaOf.
double coverageOf(FBitmap& m)
{
    double s = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            s += m.valueAt(Point(x, y)) / 65535.0;
    return s;
}

TEST(FormRectOvalTest, RectangleContours)
{
    // The rounded counts fit int(2 * r * 3.2) / 4 + 1 points for each corner: radius 3 gives 19 /
    // 4 = 4, so 4 * (4 + 1) = 20. Radius 0.9 still yields four sharp corners. Radius 20 does not
    // fit a 10 by 6 box and is cut to 3.5, where 22 / 4 = 5 gives 24 points.
    const struct {
        float radius, l, t, r, b;
        int points;
    } cases[] = {
        {0, 0, 0, 10, 6, 4},      {0.9f, 0, 0, 10, 6, 4},   {20, 0, 0, 10, 6, 4 * (5 + 1)},
        {1, 0, 0, 10, 10, 4 * (1 + 1)}, {3, 10, 10, 0, 0, 4 * (4 + 1)}, {50, 0, 0, 200, 100, 4 * (80 + 1)},
    };
    for (const auto& c : cases) {
        Pinsel::FormRect rect(c.radius);
        TmpPolyPolygon<float> pp = renderOf(rect, c.l, c.t, c.r, c.b);
        ASSERT_EQ(pp.count(), 1);
        EXPECT_EQ(pp[0].count(), c.points) << c.radius;
        const FRect bb = pp[0].bounds();
        // The case with corners 10, 10, 0, 0 must give the same edges as a box drawn the usual way
        // round, hence the smaller and larger of each pair.
        EXPECT_FLOAT_EQ(bb.left, std::fmin(c.l, c.r));
        EXPECT_FLOAT_EQ(bb.bottom, std::fmax(c.t, c.b));
    }
    // The first arc of radius 3.5 starts straight above its centre.
    Pinsel::FormRect rect(20);
    TmpPolyPolygon<float> pp = renderOf(rect, 0, 0, 10, 6);
    EXPECT_FLOAT_EQ(pp[0][0].x, 3.5f);
    EXPECT_FLOAT_EQ(pp[0][0].y, 0.0f);
    // Five segments make six points, so index 5 ends the first arc, on the left edge 3.5 below the
    // top.
    EXPECT_FLOAT_EQ(pp[0][5].x, 0.0f);
    EXPECT_FLOAT_EQ(pp[0][5].y, 3.5f);
}

TEST(FormRectOvalTest, OvalVertexCounts)
{
    // With segments 0 the count fits 0.8 times the longer side, but not under 16: 100 gives 80,
    // 200 gives 160, 21 gives 16.8 cut to 16, and 10 gives 16. A set segment count wins over the
    // size, as the row with 3 shows.
    const struct {
        int segments;
        float w, h;
        int vertices;
    } cases[] = {{0, 100, 40, 80}, {0, 10, 4, 16}, {0, 20, 21, 16}, {0, 6, 200, 160}, {3, 100, 40, 3}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        Pinsel::FormOval oval(c.segments, 0);
        TmpPolyPolygon<float> pp = renderOf(oval, 5, 5, 5 + c.w, 5 + c.h);
        if (c.vertices == 0) {
            // An empty box makes no contour at all, so pp[0] must not be read.
            EXPECT_EQ(pp.count(), 0);
            continue;
        }
        ASSERT_EQ(pp.count(), 1);
        EXPECT_EQ(pp[0].count(), c.vertices) << c.w << "x" << c.h;
    }
    // Zero width: every vertex on the vertical centre line.
    Pinsel::FormOval oval;
    TmpPolyPolygon<float> pp = renderOf(oval, 7, 0, 7, 50);
    ASSERT_EQ(pp.count(), 1);
    for (int i = 0; i < pp[0].count(); ++i)
        EXPECT_FLOAT_EQ(pp[0][i].x, 7.0f);
}

TEST(FormRectOvalTest, OutlinesTooNarrowForAnInnerContourAreFilled)
{
    Pinsel::FormRectLine frame(0);
    frame.lineWidth = 10;
    EXPECT_EQ(renderOf(frame, 0, 0, 15, 40).count(), 1);
    EXPECT_EQ(renderOf(frame, 0, 0, 40, 40).count(), 2);
    Pinsel::FormOvalLine ring;
    ring.lineWidth = 10;
    // The limit is twice the line width: at 20 nothing is left between the two sides, at 21 a
    // strip of 1 remains and the inner contour appears.
    EXPECT_EQ(renderOf(ring, 0, 0, 20, 100).count(), 1);
    EXPECT_EQ(renderOf(ring, 0, 0, 21, 100).count(), 2);
    // The inner corner radius is the outer less the width; the setting stays.
    Pinsel::FormRectLine rounded(14);
    rounded.lineWidth = 10;
    TmpPolyPolygon<float> pp = renderOf(rounded, 0, 0, 60, 60);
    ASSERT_EQ(pp.count(), 2);
    // Outer radius 14 less width 10 is 4; int(25.6) / 4 = 6, so four corners of 7 points make 28.
    EXPECT_EQ(pp[1].count(), 4 * (static_cast<int>(2 * 4 * 3.2f) / 4 + 1));
    EXPECT_FLOAT_EQ(rounded.cornerRadius, 14);
}

TEST(FormRectOvalTest, MasksFollowTheBoundsAndCoverTheArea)
{
    Pinsel::FormRect rect(0);
    Pinsel::FormRect rounded(12);
    Pinsel::FormOval oval;
    Pinsel::FormRectLine frame(0);
    frame.lineWidth = 6;
    Pinsel::FormOvalLine ring;
    ring.lineWidth = 6;
    Pinsel::FormBaseDrag* shapes[] = {&rect, &rounded, &oval, &frame, &ring};
    for (Pinsel::FormBaseDrag* s : shapes) {
        FBitmap* mask = nullptr;
        FRect bounds;
        // The drag runs up and to the left, from (70.5, 60) to (10, 15); the bounds must still
        // come out in order, since offset and size are checked against them.
        s->makeMask(bounds, nullptr, nullptr, pt(70.5f, 60), pt(10, 15), mask);
        ASSERT_NE(mask, nullptr);
        std::unique_ptr<FBitmap> own(mask);
        EXPECT_EQ(mask->offset, Point(static_cast<int>(bounds.left), static_cast<int>(bounds.top)));
        EXPECT_EQ(mask->width, static_cast<int>(bounds.right - bounds.left) + 1);
        EXPECT_EQ(mask->height, static_cast<int>(bounds.bottom - bounds.top) + 1);
        const double want = areaOf(renderOf(*s, 10, 15, 70.5f, 60));
        // The extra 2 pixels allow for rounding at the edges on top of the 2 percent; typeid names
        // the shape that failed, as the loop sees only base pointers.
        EXPECT_NEAR(coverageOf(*mask), want, want * 0.02 + 2) << typeid(*s).name();
    }
    FBitmap* none = nullptr;
    FRect bounds;
    // A drag without extent leaves the bounds unset and writes no mask, so there is nothing to
    // delete here.
    oval.makeMask(bounds, nullptr, nullptr, pt(5, 5), pt(5, 5), none);
    EXPECT_FALSE(bounds.isSet());
    EXPECT_EQ(none, nullptr);
}

// Takes its engine and its layer from EngineTest, which the feedback needs to turn layer positions
// into display positions.
class FormFeedbackTest : public EngineTest {};

TEST_F(FormFeedbackTest, FeedbackIsInDisplayCoordinates)
{
    // The offset is added to each corner: x from 0 to 40 becomes 30 to 70, and y from 0 to 20
    // becomes -10 to 10.
    layer->setOffset(Point(30, -10));
    Pinsel::FormOval oval;
    Pinsel::FormRect rect;
    Array<GStroke*> list;
    oval.addFeedback(engine.get(), pt(0, 0), pt(40, 20), list);
    rect.addFeedback(engine.get(), pt(40, 20), pt(0, 0), list);
    ASSERT_EQ(list.count(), 2);
    FRect a = list[0]->bounds(), b = list[1]->bounds();
    EXPECT_FLOAT_EQ(a.left, 30);
    EXPECT_FLOAT_EQ(a.top, -10);
    EXPECT_FLOAT_EQ(a.right, 70);
    EXPECT_FLOAT_EQ(b.left, 30);
    // The rectangle's right and bottom stop 0.0001 short, unlike the oval's. EXPECT_FLOAT_EQ
    // allows four units in the last place, about 0.00003 at 70, so the difference does count.
    EXPECT_FLOAT_EQ(b.right, 70 - 0.0001f);
    EXPECT_FLOAT_EQ(b.bottom, 10 - 0.0001f);
    // addFeedback leaves the strokes to the caller, and the array holds plain pointers, so they
    // are deleted one by one.
    for (int i = 0; i < list.count(); ++i)
        delete list[i];
}

} // namespace
} // namespace QV::tooltest
