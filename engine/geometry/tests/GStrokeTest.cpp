// Feedback shapes: bounds, copies, translation and the marker.
#include <gtest/gtest.h>

#include <memory>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/GStrokeBezier.h"
#include "engine/tiles/tests/ExpectRect.h"

namespace QV {
namespace {

using P = TmpPoint<float>;

// The low byte of extra carries the closed flag, which is why the tests read it back with & 0xFF.
TmpPolygon<float> polygon(std::initializer_list<P> points, bool closed)
{
    TmpPolygon<float> p;
    for (const P& q : points)
        p.add(q);
    p.extra = closed ? 1 : 0;
    return p;
}

// The edges of an unset rectangle are not compared, so the zeros given with set = false are only
// fillers.
void expectRect(const FRect& r, bool set, float l, float t, float rt, float b)
{
    EXPECT_EQ(r.isSet(), set);
    if (!set)
        return;
    test::expectEdges(r, l, t, rt, b);
}

// Lines, ovals and rectangles report their corners as given, even when reversed. Polygons get the
// box around their points: (3,1), (-1,6), (2,2) gives -1, 1, 3, 6. A poly-polygon takes the box
// over all its parts, and empty shapes and strings have none.
TEST(GStrokeTest, TypeCodesAndPlainBounds)
{
    TmpPolyPolygon<float> two;
    two.add(polygon({{5, 5}, {7, -1}}, false));
    two.add(polygon({{-2, 3}}, true));
    TmpPolyPolygon<float> none;
    struct Case {
        std::unique_ptr<GStroke> shape;
        int32_t code;
        bool set;
        float l, t, r, b;
    };
    Case cases[] = {
        {std::make_unique<GStrokeLine>(P(4, 8), P(1, 2)), 3, true, 4, 8, 1, 2},   // not normalised
        {std::make_unique<GStrokeOval>(FRect(9, 9, 1, 1)), 4, true, 9, 9, 1, 1},
        {std::make_unique<GStrokeRect>(P(3, 4), P(1, 2), 0), 5, true, 3, 4, 1, 2},
        {std::make_unique<GStrokeRect>(FRect(), 1), 5, false, 0, 0, 0, 0},
        {std::make_unique<GStrokePolygon>(polygon({{3, 1}, {-1, 6}, {2, 2}}, false), 0), 6, true, -1, 1, 3, 6},
        {std::make_unique<GStrokePolygon>(polygon({}, false), 0), 6, false, 0, 0, 0, 0},
        {std::make_unique<GStrokePolyPolygon>(two, 0), 7, true, -2, -1, 7, 5},
        {std::make_unique<GStrokePolyPolygon>(none, 0), 7, false, 0, 0, 0, 0},
        {std::make_unique<GStrokeString>("abc", P(1, 1)), 8, false, 0, 0, 0, 0},
        // The control polygon's box, not the curve's.
        {std::make_unique<GStrokeBezier>(polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, false), 0), 9, true, 0,
         0, 10, 10},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.shape->typeCode(), c.code);
        expectRect(c.shape->bounds(), c.set, c.l, c.t, c.r, c.b);
        expectRect(c.shape->shapeBounds(), c.set, c.l, c.t, c.r, c.b);
        // Anchored: the anchor alone, whatever the geometry.
        c.shape->setAnchor(P(-4, 9), 3);
        expectRect(c.shape->bounds(), true, -4, 9, -4, 9);
    }
}

// The closed flag survives even though there are no points to store.
TEST(GStrokeTest, EmptyPolygonHasNoStorage)
{
    GStrokeBezier b(polygon({}, true), 1);
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.capacity(), 0);
    EXPECT_EQ(b.extra & 0xFF, 1);
}

// The points are copied, so changing the input afterwards must not show. The growth step of 7
// comes along, but the reserved room of 20 does not: capacity is just the 2 points.
TEST(GStrokeTest, PolygonCopiesItsInput)
{
    TmpPolygon<float> in = polygon({{1, 2}, {3, 4}}, true);
    in.setGrowBy(7);
    in.reserve(20);
    GStrokePolygon p(in, 1);
    in[0] = P(100, 100);
    EXPECT_EQ(p[0], P(1, 2));
    EXPECT_EQ(p.count(), 2);
    EXPECT_EQ(p.capacity(), 2);
    EXPECT_EQ(p.growBy(), 7);
    EXPECT_EQ(p.extra & 0xFF, 1);
    EXPECT_EQ(p.fill, 1);
}

// Both calls copy the geometry, but clone resets tag and anchor to their defaults (-1, not
// anchored, 0,0), while duplicate carries them over. Each kind of shape is checked, since each has
// its own data to copy.
TEST(GStrokeTest, CloneDropsTagAndAnchorDuplicateKeepsThem)
{
    TmpPolyPolygon<float> pp;
    pp.add(polygon({{1, 1}, {2, 2}}, true));
    std::unique_ptr<GStroke> shapes[] = {
        std::make_unique<GStrokeLine>(P(1, 2), P(3, 4)),
        std::unique_ptr<GStroke>(GStrokeRect::newMarker(P(5, 6), 1, 7)),
        std::make_unique<GStrokeOval>(FRect(1, 2, 3, 4), 1),
        std::make_unique<GStrokePolygon>(polygon({{1, 1}, {5, 0}}, true), 1),
        std::make_unique<GStrokePolyPolygon>(pp, 1),
        std::make_unique<GStrokeString>("label", P(2, 3)),
        std::make_unique<GStrokeBezier>(polygon({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, false), 0),
    };
    for (auto& s : shapes) {
        s->setAnchor(P(5, 6), 7);
        SCOPED_TRACE(s->typeCode());
        std::unique_ptr<GStroke> c(s->clone());
        EXPECT_EQ(c->typeCode(), s->typeCode());
        EXPECT_EQ(c->tag, -1);
        EXPECT_EQ(c->anchored, 0);
        EXPECT_EQ(c->anchor, P(0, 0));
        // shapeBounds is compared because bounds would differ: the source is anchored and its
        // clone is not.
        const FRect a = c->shapeBounds(), b = s->shapeBounds();
        expectRect(a, b.isSet(), b.left, b.top, b.right, b.bottom);
        std::unique_ptr<GStroke> d(s->duplicate());
        EXPECT_EQ(d->typeCode(), s->typeCode());
        EXPECT_EQ(d->tag, 7);
        EXPECT_EQ(d->anchored, 1);
        EXPECT_EQ(d->anchor, P(5, 6));
    }
    // Called on the concrete type, clone gives that type back, so text, position, closed flag and
    // fill can be checked without a cast.
    GStrokeString text("label", P(2, 3));
    std::unique_ptr<GStrokeString> t(text.clone());
    EXPECT_STREQ(t->text(), "label");
    EXPECT_EQ(t->position, P(2, 3));
    GStrokePolygon closed(polygon({{1, 1}}, true), 1);
    std::unique_ptr<GStrokePolygon> pc(closed.clone());
    EXPECT_EQ(pc->extra & 0xFF, 1);
    EXPECT_EQ(pc->fill, 1);
    // The copy must still be a GStrokeBezier, not a plain polygon with the same points.
    GStrokeBezier bez(polygon({{1, 1}}, false), 0);
    std::unique_ptr<GStroke> bc(bez.clone());
    EXPECT_NE(dynamic_cast<GStrokeBezier*>(bc.get()), nullptr);
}

// Each shape moves by (5, 7) in place, and a shape of several polygons moves all of them.
TEST(GStrokeTest, Translate)
{
    const P d(5, 7);
    GStrokeLine line(P(1, 2), P(3, 4));
    line.translate(d);
    EXPECT_EQ(line.start, P(6, 9));
    EXPECT_EQ(line.end, P(8, 11));

    // An unset rectangle becomes a set one of no size at the offset: 0 + 5 and 0 + 7.
    GStrokeRect unset(FRect(), 0);
    unset.translate(d);
    expectRect(unset.rect, true, 5, 7, 5, 7);
    // Reversed corners stay reversed: 3, 4, 1, 2 becomes 8, 11, 6, 9.
    GStrokeOval oval(FRect(3, 4, 1, 2));
    oval.translate(d);
    expectRect(oval.rect, true, 8, 11, 6, 9);

    TmpPolyPolygon<float> pp;
    pp.add(polygon({{1, 1}}, false));
    pp.add(polygon({{2, 2}, {3, 3}}, true));
    GStrokePolyPolygon poly(pp, 0);
    poly.translate(d);
    EXPECT_EQ(poly[0][0], P(6, 8));
    EXPECT_EQ(poly[1][1], P(8, 10));

    GStrokeBezier bez(polygon({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, false), 0);
    bez.translate(d);
    EXPECT_EQ(bez[3], P(8, 10));

    GStrokeString text("x", P(1, 1));
    text.translate(d);
    EXPECT_EQ(text.position, P(6, 8));
}

// A marker's rectangle is a fixed one around the origin, the same for every marker, and its place
// is held in the anchor alone. So rect stays at -3 to 5 while bounds gives the point (10, 20).
TEST(GStrokeTest, Marker)
{
    const FRect& m = GStroke::markerRect();
    expectRect(m, true, -3, -3, 5, 5);
    // The same object is returned each time, not a copy per call.
    EXPECT_EQ(&m, &GStroke::markerRect());
    std::unique_ptr<GStrokeRect> marker(GStrokeRect::newMarker(P(10, 20), 1, 4));
    expectRect(marker->rect, true, -3, -3, 5, 5);
    EXPECT_EQ(marker->fill, 1);
    EXPECT_EQ(marker->tag, 4);
    EXPECT_EQ(marker->anchored, 1);
    EXPECT_EQ(marker->anchor, P(10, 20));
    expectRect(marker->bounds(), true, 10, 20, 10, 20);
}

} // namespace
} // namespace QV
