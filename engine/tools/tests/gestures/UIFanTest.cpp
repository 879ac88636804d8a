// The arc gestures and the brush stroke along a polyline: control points,
// the three-point arc, the chain's states and the painted result.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/tools/StrokePolyline.h"
#include "engine/tools/gestures/UIFan.h"
#include "engine/tools/gestures/UIFan2.h"
#include "engine/tools/shapes/FormPen.h"
#include "PaintFixtures.h"

namespace QV::tooltest {
namespace arc_gesture_test {

// A brush that logs where it is asked for full-pressure stamps.
class LoggingPen : public Pinsel::FormPen {
public:
    using FormPen::FormPen;
    // Notes the position before the real stamp is made, so the log keeps the order of the calls,
    // including those whose stamp is not painted.
    FRect stampBitmap(FRect& out, void* c, Pinsel* e, const TmpPoint<float>& p, FBitmap*& s, uint16_t& used,
                      uint32_t pressure, int index) override
    {
        at.push_back(p);
        return FormPen::stampBitmap(out, c, e, p, s, used, pressure, index);
    }
    std::vector<TmpPoint<float>> at;
};

// The stamping rule written out: positions along the polyline.
std::vector<TmpPoint<float>> referenceStamps(const std::vector<TmpPoint<float>>& pts, bool closed, float s)
{
    std::vector<TmpPoint<float>> out;
    auto len = [](TmpPoint<float> a, TmpPoint<float> b) {
        return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    };
    // At a spacing of exactly 1 the stamps follow the points themselves: one is set as soon as 0.9
    // has been walked since the last, and the rest is dropped. Points about 0.81 apart therefore
    // get a stamp at every second one, as two steps make 1.61.
    if (s == 1.0f) {
        out.push_back(pts[0]);
        float walked = 0;
        for (size_t i = 1; i < pts.size(); ++i) {
            walked += len(pts[i - 1], pts[i]);
            if (walked >= 0.9f) {
                out.push_back(pts[i]);
                walked = 0;
            }
        }
    } else {
        float W = 0;
        for (size_t i = 1; i < pts.size(); ++i)
            W += len(pts[i - 1], pts[i]);
        if (closed)
            W += len(pts.back(), pts[0]);
        // Rounds length over spacing to the nearest whole number and then stretches the step to
        // fit. A length of 110 at a spacing of 8 gives int(114 / 8) = 14 steps of about 7.86. If
        // the line is shorter than half a spacing, m is 0 and only the last point is stamped.
        const int m = static_cast<int>((W + s / 2) / s);
        if (m > 0) {
            const float step = W / static_cast<float>(m);
            out.push_back(pts[0]);
            for (int k = 1; k < m; ++k) {
                // A stamp goes on the first given point at or past its distance, never between two
                // points. On a line with corners only, several stamps fall on the same corner. For
                // a closed line the distances along the closing side lie past the last sum, so
                // they add nothing.
                float sum = 0;
                for (size_t i = 1; i < pts.size(); ++i) {
                    sum += len(pts[i - 1], pts[i]);
                    if (sum >= static_cast<float>(k) * step) {
                        out.push_back(pts[i]);
                        break;
                    }
                }
            }
        }
    }
    // The end is stamped in both branches, even where the walk has just put a stamp on it.
    out.push_back(pts.back());
    return out;
}

class ArcTest : public PaintDocTest {
protected:
    static constexpr int kW = 160, kH = 120;

    void SetUp() override { paint(16, true); }
    void paint(int depth, bool withMask)
    {
        capture = freshPaintDoc(depth, withMask, kW, kH);
        compose.source = source.layer;
        // These tests call the gestures directly and set no tool, so the compose and the brush
        // have to be put on the engine by hand.
        engine->strokeCompose = &compose;
        engine->strokeForm = &pen;
        Pinsel::FormPen::resetDitherForTest();
    }

    // The compose applied once through the stamps at the points.
    Pixels reference(const std::vector<TmpPoint<float>>& stamps)
    {
        // A plain brush with the same radius and spacing, so that drawing the reference leaves the
        // log in pen untouched.
        Pinsel::FormPen probe(pen.radius, pen.spacingPercent);
        auto m = std::make_unique<FBitmap16Bit>(kW + 200, kH + 200, 1);
        // The mask reaches 100 pixels past the document on each side, which leaves room for stamps
        // that hang over an edge. The stamps are gathered here first and the compose then runs
        // once over the whole.
        m->setOffset(Point(-100, -100));
        for (const auto& p : stamps)
            Pinsel::stampAt(nullptr, engine.get(), p, &probe, m.get(), m->offset);
        return oneApplication(16, true, kW, kH, source.layer, 0xFFFF, m.get(), false, Rect());
    }

    Pinsel::ComposeBitmap compose;
    LoggingPen pen{5.0f, 40};
    CaptureEngine* capture = nullptr;
};

TEST(UIFan, ControlPointsForEveryDirectionAndOrientation)
{
    const float k = 0.5522847f;
    struct Case {
        TmpPoint<float> p0, p1;
        uint8_t horizontal;
    };
    // The cases go right and left, up and down, and use both orientations, so a sign lost in one
    // direction shows.
    for (const Case& c : {Case{{0, 0}, {100, 50}, 1}, Case{{0, 0}, {100, 50}, 0}, Case{{100, 50}, {0, 0}, 1},
                          Case{{10, 80}, {90, 5}, 0}, Case{{90, 5}, {10, 80}, 1}, Case{{50, 50}, {-30, 60}, 0}}) {
        Pinsel::UIFan f;
        f.horizontalFirst = c.horizontal;
        TmpPolygon<float> line;
        f.buildCurve(c.p0, c.p1, line);
        // The two ends with the two control points between them.
        ASSERT_EQ(f.curvePoints.count(), 4);
        const float dx = c.p1.x - c.p0.x, dy = c.p1.y - c.p0.y;
        // With horizontal first the curve leaves p0 along x and arrives at p1 along y; otherwise
        // the roles are swapped. For (0, 0) to (100, 50) the control points are about (55.2, 0)
        // and (100, 22.4) in the first case and (0, 27.6) and (44.8, 50) in the second.
        TmpPoint<float> c1 = c.horizontal ? TmpPoint<float>(c.p0.x + k * dx, c.p0.y) : TmpPoint<float>(c.p0.x, c.p0.y + k * dy);
        TmpPoint<float> c2 = c.horizontal ? TmpPoint<float>(c.p1.x, c.p1.y - k * dy) : TmpPoint<float>(c.p1.x - k * dx, c.p1.y);
        EXPECT_EQ(f.curvePoints[1].x, c1.x);
        EXPECT_EQ(f.curvePoints[1].y, c1.y);
        EXPECT_EQ(f.curvePoints[2].x, c2.x);
        EXPECT_EQ(f.curvePoints[2].y, c2.y);
        EXPECT_EQ(line[0].x, c.p0.x);
        EXPECT_EQ(line[line.count() - 1].x, c.p1.x);
        // The line holds the flattened curve, so it needs more points than the four that define
        // it.
        EXPECT_GT(line.count(), 4);
    }
    // A new gesture, with the orientation left as it starts out. The numbers below are those of
    // horizontal first: 100 * k for x and 50 - 50 * k for y.
    Pinsel::UIFan f;
    TmpPolygon<float> line;
    f.buildCurve(TmpPoint<float>(0, 0), TmpPoint<float>(100, 50), line);
    EXPECT_NEAR(f.curvePoints[1].x, 55.22847f, 1e-4f);
    EXPECT_NEAR(f.curvePoints[2].y, 22.385765f, 1e-4f);
}

TEST_F(ArcTest, QuarterEllipseOrientationShiftAndCtrl)
{
    Pinsel::UIFan f;
    f.mouseDown(nullptr, engine.get(), pt(20, 20), 0xFFFF, false, -1);
    f.mouseMove(nullptr, engine.get(), pt(30, 30), 0xFFFF, false, -1);   // |dx| = |dy|: undecided
    EXPECT_EQ(f.orientationFixed, 0);
    // From (20, 20) this is 20 across and 60 down, so the longer way decides and the curve starts
    // vertically.
    f.mouseMove(nullptr, engine.get(), pt(40, 80), 0xFFFF, false, -1);
    EXPECT_EQ(f.orientationFixed, 1);
    EXPECT_EQ(f.horizontalFirst, 0);
    EXPECT_EQ(rowCount(0), 1);
    const float before = f.curvePoints[1].y;
    // No engine event sets the modifiers here, so the test does it before the key call and clears
    // them again before the release.
    engine->modifiers = Pinsel::ShiftHeld;
    f.keyDown(nullptr, engine.get(), Pinsel::UIFan::kShiftKey, 0);
    EXPECT_EQ(f.horizontalFirst, 1);
    EXPECT_NE(f.curvePoints[1].y, before);   // flipped at once
    engine->modifiers = 0;
    f.mouseUp(nullptr, engine.get(), pt(40, 80), 0xFFFF, false, -1);
    EXPECT_EQ(engine->pushed.size(), 1u);
    EXPECT_EQ(capture->captured, 0);
    EXPECT_EQ(rowCount(0), 0);
    // Ctrl continues from the end of the last curve.
    engine->modifiers = Pinsel::CtrlHeld;
    // The press is at (100, 100), yet the anchor must be the last curve's end at (40, 80): with
    // Ctrl held the pressed point does not start the curve.
    f.mouseDown(nullptr, engine.get(), pt(100, 100), 0xFFFF, false, -1);
    EXPECT_EQ(f.anchor.x, 40);
    EXPECT_EQ(f.anchor.y, 80);
    engine->modifiers = 0;
    f.mouseUp(nullptr, engine.get(), pt(100, 100), 0xFFFF, false, -1);
}

TEST_F(ArcTest, QuarterEllipsePaintsItsStampsOnce)
{
    Pinsel::UIFan f;
    f.mouseDown(nullptr, engine.get(), pt(20, 20), 0xFFFF, false, -1);
    f.mouseMove(nullptr, engine.get(), pt(120, 70), 0xFFFF, false, -1);
    // Drops whatever the press and the move logged, so that only the stamps of the release are
    // counted.
    pen.at.clear();
    f.mouseUp(nullptr, engine.get(), pt(120, 70), 0xFFFF, false, -1);
    TmpPolygon<float> line;
    Pinsel::UIFan probe;
    // The orientation was settled by the move, 100 across against 50 down; the second gesture saw
    // no move and has to be told.
    probe.horizontalFirst = f.horizontalFirst;
    probe.buildCurve(pt(20, 20), pt(120, 70), line);
    std::vector<TmpPoint<float>> pts;
    for (int i = 0; i < line.count(); ++i)
        pts.push_back(line[i]);
    const auto want = referenceStamps(pts, false, pen.spacing());
    ASSERT_EQ(pen.at.size(), want.size() + 1);   // one probe first
    EXPECT_EQ(pixelsOf(layer), reference(want));
    EXPECT_EQ(engine->pushed.size(), 1u);
}

TEST(UIFan2Arc, ThreePointArcsAgainstADoubleReference)
{
    struct Case {
        TmpPoint<float> a, b, p;
    };
    for (const Case& c : {Case{{0, 0}, {100, 0}, {50, 50}}, Case{{0, 0}, {100, 0}, {50, -30}},
                          Case{{10, 20}, {70, 90}, {20, 80}}, Case{{-5, 40}, {60, -10}, {40, 50}}}) {
        Pinsel::UIFan2 g;
        g.start = c.a;
        g.end = c.b;
        g.bulge = c.p;
        g.computeArc();
        ASSERT_EQ(g.arcValid, 1);
        // The reference: the circle through A, B and the apex, in double.
        const double mx = (c.a.x + c.b.x) / 2.0, my = (c.a.y + c.b.y) / 2.0;
        const double ux = c.b.x - c.a.x, uy = c.b.y - c.a.y;
        // The bulge point is moved along the chord's direction until it lies over the chord's
        // middle. t is the distance as a part of the chord: for (10, 20), (70, 90) and (20, 80) it
        // is 550 / 8500, about 0.065, and the apex becomes about (16.1, 75.5).
        const double t = ((c.p.x - mx) * ux + (c.p.y - my) * uy) / (ux * ux + uy * uy);
        const double xx = c.p.x - t * ux, xy = c.p.y - t * uy;   // the apex on the bisector
        const double ax = c.a.x, ay = c.a.y, bx = c.b.x, by = c.b.y;
        // d is zero when the three points lie on one line, and the centre would then be a division
        // by zero. The cases keep the bulge off the chord; the straight ones are tested further
        // down without this reference.
        const double d = 2 * (ax * (xy - by) + xx * (by - ay) + bx * (ay - xy));
        const double cx = ((ax * ax + ay * ay) * (xy - by) + (xx * xx + xy * xy) * (by - ay) + (bx * bx + by * by) * (ay - xy)) / d;
        const double cy = ((ax * ax + ay * ay) * (bx - xx) + (xx * xx + xy * xy) * (ax - bx) + (bx * bx + by * by) * (xx - ax)) / d;
        EXPECT_NEAR(g.centre.x, cx, 1e-3);
        EXPECT_NEAR(g.centre.y, cy, 1e-3);
        EXPECT_NEAR(g.radius, std::hypot(ax - cx, ay - cy), 1e-3);
        // The arc's middle angle reaches the apex.
        const double mid = (g.startAngle + g.endAngle) / 2;
        // Centre and radius are the same for both arcs over the chord. The middle angle tells them
        // apart, because the other arc has its middle on the opposite side of the circle.
        EXPECT_NEAR(cx + g.radius * std::cos(mid), xx, 1e-2);
        EXPECT_NEAR(cy + g.radius * std::sin(mid), xy, 1e-2);
        // The first point is A unless the arc runs backwards.
        const TmpPoint<float> first = g.reversed ? c.b : c.a;
        EXPECT_NEAR(cx + g.radius * std::cos(g.startAngle), first.x, 1e-2);
        EXPECT_NEAR(cy + g.radius * std::sin(g.startAngle), first.y, 1e-2);
        // The angles always run upwards; an arc drawn the other way is marked by reversed and
        // starts at B instead.
        EXPECT_GE(g.endAngle, g.startAngle);
    }
    Pinsel::UIFan2 g;
    g.start = TmpPoint<float>(0, 0);
    g.end = TmpPoint<float>(100, 0);
    // The bulge is as high as half the chord, which makes a half circle: centre (50, 0), radius
    // 50, a sweep of 180 degrees.
    g.bulge = TmpPoint<float>(50, 50);
    g.computeArc();
    EXPECT_NEAR(g.centre.x, 50, 1e-4);
    EXPECT_NEAR(g.centre.y, 0, 1e-4);
    EXPECT_NEAR(g.radius, 50, 1e-4);
    EXPECT_NEAR((g.endAngle - g.startAngle) * 180 / 3.14159265358979, 180, 1e-4);
    // On the chord, or with both ends equal: the straight chord.
    g.bulge = TmpPoint<float>(30, 0);
    g.computeArc();
    EXPECT_EQ(g.arcValid, 0);
    // Without an arc the count comes from the chord: 100 long gives 100 here, and further down
    // 1000000 at a spacing of 2 gives 500000.
    EXPECT_EQ(g.stampCount, 100);
    g.end = g.start;
    g.computeArc();
    EXPECT_EQ(g.arcValid, 0);
    EXPECT_EQ(g.stampCount, 0);
    // A chord to a point held at the edge of the int range has no stamp
    // count (it had one and a half billion points); a long one keeps its own.
    g.spacing = 2;
    g.start = TmpPoint<float>(0, 18);
    g.end = TmpPoint<float>(-2147483648.0f, -2147483648.0f);
    g.bulge = g.start;
    g.computeArc();
    EXPECT_EQ(g.arcValid, 0);
    EXPECT_EQ(g.stampCount, 0);
    g.end = TmpPoint<float>(1000000, 18);
    g.computeArc();
    EXPECT_EQ(g.arcValid, 0);
    EXPECT_EQ(g.stampCount, 500000);
}

TEST_F(ArcTest, SingleArcScriptPaintsOnce)
{
    Pinsel::UIFan2 g;
    auto ev = [&](char k, float x, float y) {
        switch (k) {
        case 'd': g.mouseDown(nullptr, engine.get(), pt(x, y), 0xFFFF, false, -1); break;
        case 'u': g.mouseUp(nullptr, engine.get(), pt(x, y), 0xFFFF, false, -1); break;
        case 'm': g.mouseMove(nullptr, engine.get(), pt(x, y), 0xFFFF, false, -1); break;
        }
    };
    // The first press only marks the start. The state is still Ready, but the gesture is busy
    // already, so the two have to be read together.
    ev('d', 20, 60);
    EXPECT_EQ(g.state, Pinsel::UIFan2::Ready);
    EXPECT_TRUE(g.isBusy());
    ev('u', 20, 60);
    // The release begins the search for the chord's end, which follows the pointer with no button
    // down.
    EXPECT_EQ(g.state, Pinsel::UIFan2::ChordEnd);
    ev('m', 120, 60);
    EXPECT_EQ(rowCount(0), 1);
    // The second press fixes the end at (120, 60); from here to the release the pointer sets the
    // bulge, and the release paints.
    ev('d', 120, 60);
    EXPECT_EQ(g.state, Pinsel::UIFan2::Bulge);
    ev('m', 70, 20);
    EXPECT_EQ(rowCount(0), 2);   // the arc and its handle
    ev('u', 70, 20);
    EXPECT_EQ(g.state, Pinsel::UIFan2::Ready);
    EXPECT_FALSE(g.isBusy());
    EXPECT_EQ(capture->captured, 0);
    EXPECT_EQ(rowCount(0), 0);
    EXPECT_EQ(engine->pushed.size(), 1u);
    Pinsel::UIFan2 probe;
    // The second gesture never meets the engine, so it takes the spacing from the one that did;
    // with another spacing the stamps would fall elsewhere.
    probe.spacing = g.spacing;
    probe.start = pt(20, 60);
    probe.end = pt(120, 60);
    probe.bulge = pt(70, 20);
    probe.computeArc();
    TmpPolygon<float> pts;
    probe.arcPoints(pts, false);
    std::vector<TmpPoint<float>> stamps;
    for (int i = 0; i < pts.count(); ++i)
        stamps.push_back(pts[i]);
    EXPECT_EQ(pixelsOf(layer), reference(stamps));
}

TEST_F(ArcTest, ChainWithTakeBackAndDoubleClick)
{
    Pinsel::UIFan2 g;
    // In a chain each arc starts where the last one ended, and painting waits until the gesture is
    // finished.
    g.chain = 1;
    auto d = [&](float x, float y) { g.mouseDown(nullptr, engine.get(), pt(x, y), 0xFFFF, false, -1); };
    auto u = [&](float x, float y) { g.mouseUp(nullptr, engine.get(), pt(x, y), 0xFFFF, false, -1); };
    auto m = [&](float x, float y) { g.mouseMove(nullptr, engine.get(), pt(x, y), 0xFFFF, false, -1); };
    auto r = [&] { g.rightUp(nullptr, engine.get(), pt(0, 0), 0xFFFF, false, -1); };
    d(10, 60);
    u(10, 60);
    // Adds the arcs 10 to 50, 50 to 90 and 90 to 130. The press sets the end and the release the
    // bulge: 20 to the left is the middle of the chord, and 20 up makes the height.
    for (float x : {50.0f, 90.0f, 130.0f}) {
        m(x, 60);
        d(x, 60);
        m(x - 20, 40);
        u(x - 20, 40);
    }
    EXPECT_EQ(g.arcs.count(), 3);
    // Row 1 holds one overlay item for each finished arc, apart from the arc being drawn in row 0.
    EXPECT_EQ(rowCount(1), 3);
    EXPECT_EQ(g.state, Pinsel::UIFan2::ChordEnd);
    r();
    EXPECT_EQ(g.arcs.count(), 2);
    EXPECT_EQ(rowCount(1), 2);
    // The arc from 90 to 130 is gone, so the next one starts again at 90.
    EXPECT_EQ(g.start.x, 90);
    // The double click's first press and release add an arc it takes back.
    d(90, 60);
    u(90, 60);
    EXPECT_EQ(g.arcs.count(), 3);
    // Takes back the arc of its own first click, but painting waits for the release that follows:
    // Ended here, then Ready with the two real arcs.
    g.doubleClick(nullptr, engine.get(), pt(90, 60), 0xFFFF, false, -1);
    EXPECT_EQ(g.state, Pinsel::UIFan2::Ended);
    u(90, 60);
    EXPECT_EQ(g.state, Pinsel::UIFan2::Ready);
    EXPECT_EQ(g.arcs.count(), 2);
    EXPECT_FALSE(g.isBusy());
    EXPECT_EQ(capture->captured, 0);
    // The gesture's own record of the capture has to agree with the engine's count, or a later
    // gesture would start from a wrong state.
    EXPECT_EQ(g.captured, 0);
    EXPECT_EQ(rowCount(0) + rowCount(1), 0);
    // The whole chain is one undo unit, not one for each arc.
    EXPECT_EQ(engine->pushed.size(), 1u);
}

TEST_F(ArcTest, RightButtonRemovesTheOnlyArcAndEndsTheGesture)
{
    Pinsel::UIFan2 g;
    g.chain = 1;
    g.mouseDown(nullptr, engine.get(), pt(10, 60), 0xFFFF, false, -1);
    g.mouseUp(nullptr, engine.get(), pt(10, 60), 0xFFFF, false, -1);
    g.mouseDown(nullptr, engine.get(), pt(60, 60), 0xFFFF, false, -1);
    // No move comes before this release, so the release itself has to supply the bulge.
    g.mouseUp(nullptr, engine.get(), pt(40, 30), 0xFFFF, false, -1);
    ASSERT_EQ(g.arcs.count(), 1);
    // With its only arc removed the chain has nothing to go on from; the gesture ends, gives the
    // capture back and pushes no undo unit.
    g.rightUp(nullptr, engine.get(), pt(0, 0), 0xFFFF, false, -1);
    EXPECT_EQ(g.arcs.count(), 0);
    EXPECT_FALSE(g.isBusy());
    EXPECT_EQ(capture->captured, 0);
    EXPECT_TRUE(engine->pushed.empty());
}

TEST_F(ArcTest, StrokePolylineStampsAtTheReferencePositions)
{
    struct Case {
        std::vector<TmpPoint<float>> pts;
        bool closed;
        int spacingPercent;
        float radius;
    };
    std::vector<TmpPoint<float>> dense;
    for (int i = 0; i <= 60; ++i)
        dense.push_back(pt(20 + i * 0.7f, 30 + i * 0.4f));
    // The cases cover both branches of the reference: a dense line at spacing 1 and at a wider
    // one, then a line with corners only, closed and open.
    for (const Case& c : {Case{dense, false, 10, 5},   // spacing 1
                          Case{dense, false, 60, 5}, Case{{pt(10, 10), pt(70, 10), pt(70, 60)}, true, 100, 4},
                          Case{{pt(10, 10), pt(70, 10), pt(70, 60)}, false, 100, 4}}) {
        paint(16, true);
        pen.radius = c.radius;
        pen.spacingPercent = c.spacingPercent;
        pen.setBrushSize(c.radius);
        TmpPolygon<float> line;
        for (const auto& p : c.pts)
            line.add(p);
        // The extra field tells the stroke whether the polyline is closed.
        line.extra = c.closed ? 1 : 0;
        float s = pen.spacing();
        // A spacing below 1 counts as 1, which also leads the reference into its walking branch.
        if (s < 1)
            s = 1;
        const auto want = referenceStamps(c.pts, c.closed, s);
        pen.at.clear();
        // No gesture is involved, so the test has to open and close the compose around the stroke
        // itself.
        ASSERT_TRUE(compose.beginApply(nullptr, engine.get()));
        FRect b;
        Pinsel::strokePolyline(b, nullptr, engine.get(), line, &compose, &pen);
        compose.endApply(nullptr, engine.get());
        ASSERT_EQ(pen.at.size(), want.size() + 1);
        for (size_t i = 0; i < want.size(); ++i) {
            // Entry 0 of the log is the probe call, so stamp i is found at i + 1. The comparison
            // is exact, because stamps sit on given points and are not computed.
            EXPECT_EQ(pen.at[i + 1].x, want[i].x) << i;
            EXPECT_EQ(pen.at[i + 1].y, want[i].y) << i;
        }
        EXPECT_EQ(pixelsOf(layer), reference(want));
        EXPECT_TRUE(b.isSet());
    }
}

TEST_F(ArcTest, ThinBrushOutlinesTheLineMovedByHalfAPixel)
{
    pen.setBrushSize(1.0f);
    TmpPolygon<float> line;
    line.add(pt(10, 10));
    line.add(pt(60, 10));
    ASSERT_TRUE(compose.beginApply(nullptr, engine.get()));
    FRect b;
    Pinsel::strokePolyline(b, nullptr, engine.get(), line, &compose, &pen);
    compose.endApply(nullptr, engine.get());
    ASSERT_TRUE(b.isSet());
    // The outline of (10.501, 10.501)-(60.501, 10.501), one pixel to each side.
    EXPECT_EQ(static_cast<int>(b.left), 10);
    EXPECT_EQ(static_cast<int>(b.top), 9);
    std::unique_ptr<FBitmap> m(strokes::newThinLineMask(engine.get(), line, 1.0f));
    ASSERT_NE(m, nullptr);
    // The mask's corner is at (10, 9), so its point (20, 0) is (30, 9) in the document. Rows 9 and
    // 10 are filled and row 11 stays empty.
    EXPECT_EQ(m->offset.x, 10);
    EXPECT_EQ(m->offset.y, 9);
    // The contours are filled from the mask's corner: two full rows.
    EXPECT_EQ(m->height, 3);
    EXPECT_EQ(m->valueAt(Point(20, 0)), 0xFFFF);
    EXPECT_EQ(m->valueAt(Point(20, 1)), 0xFFFF);
    EXPECT_EQ(m->valueAt(Point(20, 2)), 0);
}

TEST_F(ArcTest, FarOffPointsAreLeftOutAndMasksStayWithinTheDocument)
{
    TmpPolygon<float> line;
    line.add(pt(1e30f, 5));
    line.add(pt(10, 10));
    line.add(pt(4e6f, 10));
    // NaN makes every ordered comparison false, so it passes a check that only asks whether a
    // value is too large.
    line.add(pt(std::nanf(""), 3));
    ASSERT_TRUE(compose.beginApply(nullptr, engine.get()));
    FRect b;
    Pinsel::strokePolyline(b, nullptr, engine.get(), line, &compose, &pen);
    compose.endApply(nullptr, engine.get());
    ASSERT_TRUE(b.isSet());
    // For the radius of 5 this allows 160 + 20 + 8 = 188 pixels. The point at 4000000 would make
    // the bounds millions wide if they followed the line and not the document.
    EXPECT_LE(b.right - b.left, static_cast<float>(kW + 4 * pen.radius + 8));
}

} // namespace arc_gesture_test
} // namespace QV::tooltest
