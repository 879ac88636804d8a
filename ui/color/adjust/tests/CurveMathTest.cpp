// The tone-curve editor's model: line steps, spline, points, freehand,
// levels, read-out and load, smoothing and the drag states.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ui/color/adjust/CurveMath.h"
#include "ui/color/adjust/ToneCurveParam.h"

namespace QV {
namespace curve_math_test {

using Pixels = std::vector<std::pair<int, int>>;

Pixels lineOf(int x0, int y0, int x1, int y1)
{
    Pixels p;
    enumerateLine(x0, y0, x1, y1, [&](int x, int y) { p.emplace_back(x, y); });
    return p;
}

TEST(CurveLine, StepsAsTheSystemDoes)
{
    const struct {
        int x0, y0, x1, y1;
        Pixels pixels;
    } cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
        {0, 0, -3, 1, {{0, 0}, {-1, 0}, {-2, 1}}},
        {0, 0, 3, -3, {{0, 0}, {1, -1}, {2, -2}}},
        {5, 5, 5, 8, {{5, 5}, {5, 6}, {5, 7}}},
        {5, 5, 2, 5, {{5, 5}, {4, 5}, {3, 5}}},
        {7, 7, 7, 7, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lineOf(c.x0, c.y0, c.x1, c.y1), c.pixels) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
}

TEST(CurveLine, EveryOctantStepsOneAlongTheLongerAxis)
{
    const int ends[][2] = {{9, 4}, {4, 9}, {-4, 9}, {-9, 4}, {-9, -4}, {-4, -9}, {4, -9}, {9, -4}, {6, 6}, {-6, 6}};
    for (const auto& e : ends) {
        const Pixels p = lineOf(1, 2, 1 + e[0], 2 + e[1]);
        ASSERT_EQ(static_cast<int>(p.size()), std::max(std::abs(e[0]), std::abs(e[1])));
        EXPECT_EQ(p.front(), std::make_pair(1, 2));
        for (size_t i = 1; i < p.size(); ++i) {
            EXPECT_LE(std::abs(p[i].first - p[i - 1].first), 1);
            EXPECT_LE(std::abs(p[i].second - p[i - 1].second), 1);
        }
        // The end is left out, the last pixel is its neighbour.
        EXPECT_LE(std::abs(p.back().first - (1 + e[0])), 1);
        EXPECT_LE(std::abs(p.back().second - (2 + e[1])), 1);
    }
}

TEST(CurveSpline, WeightsFollowTheirPolynomials)
{
    const struct {
        SplineSegment segment;
        double c[4][4]; // per weight: t^3, t^2, t, 1
    } rows[] = {
        {SplineSegment::First, {{-0.1, 0.7, -1.6, 1}, {0.3, -1.6, 2.3, 0}, {-0.3, 1.1, -0.8, 0}, {0.1, -0.2, 0.1, 0}}},
        {SplineSegment::Inner, {{-0.5, 1, -0.5, 0}, {1.5, -2.5, 0, 1}, {-1.5, 2, 0.5, 0}, {0.5, -0.5, 0, 0}}},
        {SplineSegment::Last, {{-0.1, 0.1, 0, 0}, {0.3, 0.2, -0.5, 0}, {-0.3, -0.7, 0, 1}, {0.1, 0.4, 0.5, 0}}},
    };
    for (const auto& r : rows)
        for (int i = 0; i <= 8; ++i) {
            const double t = i / 8.0;
            double w[4];
            splineWeights(r.segment, t, w);
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                const double want = ((r.c[k][0] * t + r.c[k][1]) * t + r.c[k][2]) * t + r.c[k][3];
                EXPECT_NEAR(w[k], want, 1e-12) << static_cast<int>(r.segment) << " " << i << " " << k;
                sum += w[k];
            }
            EXPECT_NEAR(sum, 1.0, 1e-12);
        }
}

// A model 256 units wide, where the 0..255 scale of points is field units.
ToneCurveModel wideModel()
{
    ToneCurveModel m;
    m.initialise(256);
    return m;
}

void loadPoints(ToneCurveModel& m, int ch, const std::vector<CurvePoint>& pts)
{
    ToneCurveParam p;
    int32_t counts[4];
    float points[4][20][2];
    m.getCurves(p.table, counts, points);
    counts[ch] = static_cast<int32_t>(pts.size());
    for (size_t k = 0; k < pts.size(); ++k) {
        points[ch][k][0] = pts[k].x;
        points[ch][k][1] = pts[k].y;
    }
    m.setCurves(p.table, counts, points);
}

TEST(CurveSpline, IdentityIsTheDiagonal)
{
    for (int w : {128, 256, 2, 3}) {
        ToneCurveModel m;
        m.initialise(w);
        for (int ch = 0; ch < 4; ++ch)
            for (int k = 0; k < w; ++k)
                EXPECT_EQ(m.curve(ch)[static_cast<size_t>(k)].y, static_cast<float>(k)) << w << " " << k;
    }
}

TEST(CurveSpline, PassesThroughItsPointsWithFlatEnds)
{
    ToneCurveModel m = wideModel();
    loadPoints(m, 0, {{20, 30}, {100, 200}, {180, 60}, {240, 90}});
    const auto& c = m.curve(0);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(c[static_cast<size_t>(k)].y, 30) << k;
    EXPECT_EQ(c[100].y, 200);
    EXPECT_EQ(c[180].y, 60);
    for (int k = 240; k < 256; ++k)
        EXPECT_EQ(c[static_cast<size_t>(k)].y, 90) << k;
    // Between the points it stays within the field and moves by steps.
    for (int k = 21; k < 240; ++k) {
        EXPECT_GE(c[static_cast<size_t>(k)].y, 0);
        EXPECT_LE(c[static_cast<size_t>(k)].y, 255);
    }
}

TEST(CurveSpline, TwoPointsGiveTheLineBetweenThem)
{
    ToneCurveModel m = wideModel();
    loadPoints(m, 2, {{40, 10}, {200, 170}});
    const auto& c = m.curve(2);
    for (int k = 0; k < 256; ++k) {
        const float want = k < 40 ? 10.0f : k >= 200 ? 170.0f : static_cast<float>(k - 30);
        EXPECT_NEAR(c[static_cast<size_t>(k)].y, want, 1.0f) << k;
    }
}

TEST(CurveSpline, SkipsAPointOnTheSameColumn)
{
    ToneCurveModel a = wideModel(), b = wideModel();
    loadPoints(a, 1, {{0, 0}, {90, 40}, {90, 220}, {255, 255}});
    loadPoints(b, 1, {{0, 0}, {90, 40}, {255, 255}});
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(a.curve(1)[static_cast<size_t>(k)].y, b.curve(1)[static_cast<size_t>(k)].y) << k;
}

TEST(CurvePoints, InsertMoveAndRemoveOnANeighbour)
{
    ToneCurveModel m;
    m.initialise(128);
    auto out = m.feed(ToneCurveModel::Move, 64, 5);
    EXPECT_TRUE(out.pointerMoved);
    EXPECT_EQ(out.cursor, ToneCurveModel::CursorCurve);
    EXPECT_EQ(m.selectedPoint(), -1);

    out = m.feed(ToneCurveModel::Press, 64, 30);
    EXPECT_TRUE(out.curveChanged);
    EXPECT_EQ(m.dragState(), ToneCurveModel::Dragging);
    ASSERT_EQ(m.pointCount(0), 3);
    EXPECT_EQ(m.points(0)[1], (CurvePoint{64, 30}));
    EXPECT_EQ(m.curve(0)[64].y, 30);

    m.feed(ToneCurveModel::Move, 70, 200); // y clamped into the field
    EXPECT_EQ(m.points(0)[1], (CurvePoint{70, 127}));
    EXPECT_EQ(m.freehand(0)[70].y, 127);
    m.feed(ToneCurveModel::Release, 70, 200);
    EXPECT_EQ(m.pointCount(0), 3);
    EXPECT_EQ(m.dragState(), ToneCurveModel::PointIdle);

    // Hover finds it within two units; dragged onto the first point it
    // snaps there and goes on release.
    out = m.feed(ToneCurveModel::Move, 69, 0);
    EXPECT_EQ(out.cursor, ToneCurveModel::CursorOverPoint);
    EXPECT_EQ(m.selectedPoint(), 1);
    m.feed(ToneCurveModel::Press, 69, 0);
    m.feed(ToneCurveModel::Move, 1, 90);
    EXPECT_EQ(m.points(0)[1], (CurvePoint{0, 0}));
    out = m.feed(ToneCurveModel::Release, 1, 90);
    EXPECT_TRUE(out.curveChanged);
    EXPECT_EQ(m.pointCount(0), 2);
    EXPECT_EQ(m.selectedPoint(), -1);
}

TEST(CurvePoints, EndsKeepTwoUnitsFromTheirNeighbours)
{
    ToneCurveModel m;
    m.initialise(128);
    m.feed(ToneCurveModel::Press, 60, 60);
    m.feed(ToneCurveModel::Release, 60, 60);
    // First point: may come to 58, not beyond.
    m.feed(ToneCurveModel::Move, 0, 0);
    ASSERT_EQ(m.selectedPoint(), 0);
    m.feed(ToneCurveModel::Press, 0, 10);
    EXPECT_EQ(m.points(0)[0], (CurvePoint{0, 10}));
    EXPECT_FALSE(m.feed(ToneCurveModel::Move, 59, 20).curveChanged);
    EXPECT_TRUE(m.feed(ToneCurveModel::Move, 58, 20).curveChanged);
    EXPECT_EQ(m.points(0)[0], (CurvePoint{58, 20}));
    m.feed(ToneCurveModel::Release, 58, 20);
    EXPECT_EQ(m.pointCount(0), 3);
    // Last point: not below 62.
    m.feed(ToneCurveModel::Move, 127, 0);
    ASSERT_EQ(m.selectedPoint(), 2);
    m.feed(ToneCurveModel::Press, 127, 127);
    EXPECT_FALSE(m.feed(ToneCurveModel::Move, 61, 100).curveChanged);
    EXPECT_TRUE(m.feed(ToneCurveModel::Move, 62, 100).curveChanged);
    m.feed(ToneCurveModel::Release, 62, 100);
    EXPECT_EQ(m.pointCount(0), 3);
}

TEST(CurvePoints, TwentyIsTheLimitAndBordersClamp)
{
    ToneCurveModel m;
    m.initialise(128);
    for (int i = 0; i < 18; ++i) {
        m.feed(ToneCurveModel::Move, 5 + 6 * i, 0);
        m.feed(ToneCurveModel::Press, 5 + 6 * i, 50);
        m.feed(ToneCurveModel::Release, 5 + 6 * i, 50);
    }
    ASSERT_EQ(m.pointCount(0), 20);
    m.feed(ToneCurveModel::Move, 123, 0);
    EXPECT_EQ(m.selectedPoint(), -1);
    const auto out = m.feed(ToneCurveModel::Press, 123, 50);
    EXPECT_FALSE(out.curveChanged);
    EXPECT_EQ(m.pointCount(0), 20);
    EXPECT_EQ(m.dragState(), ToneCurveModel::PointIdle);

    // A press outside the field inserts on its border.
    ToneCurveModel b;
    b.initialise(128);
    b.feed(ToneCurveModel::Press, 60, -9);
    EXPECT_EQ(b.points(0)[1], (CurvePoint{60, 0}));
}

TEST(CurveFreehand, DrawsClampedLinesWithoutTheirEnd)
{
    ToneCurveModel m;
    m.initialise(128);
    ASSERT_TRUE(m.setEditMode(ToneCurveModel::Freehand));
    auto out = m.feed(ToneCurveModel::Press, 10, 10);
    EXPECT_EQ(m.dragState(), ToneCurveModel::Drawing);
    out = m.feed(ToneCurveModel::Move, 30, 0);
    EXPECT_TRUE(out.curveChanged);
    EXPECT_TRUE(out.repaint);
    EXPECT_EQ(m.freehand(0)[10].y, 10);
    EXPECT_EQ(m.freehand(0)[29].y, 1);
    EXPECT_EQ(m.freehand(0)[30].y, 30);
    // Below the field the stroke runs along its bottom.
    out = m.feed(ToneCurveModel::Move, 60, -40);
    EXPECT_FALSE(out.pointerMoved);
    EXPECT_EQ(m.freehand(0)[30].y, 0);
    EXPECT_EQ(m.freehand(0)[59].y, 0);
    EXPECT_EQ(m.freehand(0)[60].y, 60);
    // Right of it, the first pixel at the border column holds.
    m.feed(ToneCurveModel::Move, 200, 60);
    EXPECT_EQ(m.freehand(0)[126].y, 7);
    EXPECT_EQ(m.freehand(0)[127].y, 8);
    m.feed(ToneCurveModel::Release, 200, 60);
    EXPECT_EQ(m.dragState(), ToneCurveModel::FreehandIdle);
    // Back to point mode the spline replaces the drawing.
    ASSERT_TRUE(m.setEditMode(ToneCurveModel::PointCurve));
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(m.freehand(0)[static_cast<size_t>(k)].y, static_cast<float>(k));
}

TEST(CurveStates, DragStateTable)
{
    enum Setup { Idle, FullIdle, OnPoint, FreeIdle, FreeDrawing, Dragging, LevelMode };
    const struct {
        Setup setup;
        ToneCurveModel::Event event;
        int next;
    } cases[] = {
        {Idle, ToneCurveModel::Move, 0},        {Idle, ToneCurveModel::Press, 4},
        {Idle, ToneCurveModel::Release, 0},     {FullIdle, ToneCurveModel::Press, 0},
        {OnPoint, ToneCurveModel::Press, 4},    {FreeIdle, ToneCurveModel::Press, 3},
        {FreeIdle, ToneCurveModel::Move, 1},    {FreeIdle, ToneCurveModel::Release, 1},
        {FreeDrawing, ToneCurveModel::Move, 3}, {FreeDrawing, ToneCurveModel::Press, 3},
        {FreeDrawing, ToneCurveModel::Release, 1}, {Dragging, ToneCurveModel::Move, 4},
        {Dragging, ToneCurveModel::Press, 4},   {Dragging, ToneCurveModel::Release, 0},
        {LevelMode, ToneCurveModel::Press, 2},  {LevelMode, ToneCurveModel::Move, 2},
        {LevelMode, ToneCurveModel::Release, 2},
    };
    for (const auto& c : cases) {
        ToneCurveModel m;
        m.initialise(128);
        switch (c.setup) {
        case Idle:
            break;
        case FullIdle:
            for (int i = 0; i < 18; ++i) {
                m.feed(ToneCurveModel::Move, 5 + 6 * i, 0);
                m.feed(ToneCurveModel::Press, 5 + 6 * i, 50);
                m.feed(ToneCurveModel::Release, 5 + 6 * i, 50);
            }
            m.feed(ToneCurveModel::Move, 123, 0);
            break;
        case OnPoint:
            m.feed(ToneCurveModel::Move, 127, 0);
            break;
        case FreeIdle:
            m.setEditMode(ToneCurveModel::Freehand);
            break;
        case FreeDrawing:
            m.setEditMode(ToneCurveModel::Freehand);
            m.feed(ToneCurveModel::Press, 3, 3);
            break;
        case Dragging:
            m.feed(ToneCurveModel::Press, 64, 64);
            break;
        case LevelMode:
            m.setEditMode(ToneCurveModel::Levels);
            break;
        }
        m.feed(c.event, 40, 40);
        EXPECT_EQ(m.dragState(), c.next) << c.setup << " " << c.event;
    }
}

TEST(CurveLevels, GammaOneIsALineBetweenTheLevels)
{
    ToneCurveModel m = wideModel();
    m.setLevels(100, 50, 200, 20, 220);
    const auto& l = m.levels(0);
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(l[static_cast<size_t>(x)].y, 20) << x;
    for (int x = 50; x <= 200; ++x)
        EXPECT_NEAR(l[static_cast<size_t>(x)].y, 20 + 200.0f * (x - 50) / 150.0f, 1e-3) << x;
    for (int x = 201; x < 256; ++x)
        EXPECT_EQ(l[static_cast<size_t>(x)].y, 220) << x;
    ASSERT_EQ(m.pointCount(0), 2);
    EXPECT_EQ(m.points(0)[0], (CurvePoint{50, 20}));
    EXPECT_EQ(m.points(0)[1], (CurvePoint{200, 220}));
    EXPECT_EQ(m.freehand(0)[125].y, l[125].y);
    EXPECT_EQ(m.curve(0)[125].y, l[125].y);
    // Other channels are untouched.
    EXPECT_EQ(m.levels(1)[10].y, 10);
}

TEST(CurveLevels, GammaEqualLevelsAndReversedOutput)
{
    ToneCurveModel m = wideModel();
    m.setLevels(200, 50, 200, 20, 220);
    EXPECT_NEAR(m.levels(0)[125].y, 20 + 200 * std::sqrt(0.5f), 1e-2);
    ASSERT_EQ(m.pointCount(0), 9);
    for (int k = 0; k < 9; ++k) {
        const int x = 50 + 150 * k / 8;
        EXPECT_EQ(m.points(0)[k].x, static_cast<float>(x)) << k;
        EXPECT_EQ(m.points(0)[k].y, m.levels(0)[static_cast<size_t>(x)].y) << k;
    }

    ToneCurveModel e = wideModel();
    e.setLevels(100, 100, 100, 0, 255);
    EXPECT_EQ(e.levels(0)[99].y, 0);
    EXPECT_EQ(e.levels(0)[100].y, 0);
    EXPECT_EQ(e.levels(0)[101].y, 255);

    ToneCurveModel r = wideModel();
    r.setLevels(100, 0, 255, 255, 0);
    for (int x = 0; x < 256; ++x)
        EXPECT_NEAR(r.levels(0)[static_cast<size_t>(x)].y, 255.0f - x, 1e-3) << x;

    // Gamma 0 would divide by zero: it is held at the lowest gamma.
    ToneCurveModel z = wideModel();
    z.setLevels(0, 0, 255, 0, 255);
    ToneCurveModel ten = wideModel();
    ten.setLevels(10, 0, 255, 0, 255);
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(z.levels(0)[static_cast<size_t>(x)].y, ten.levels(0)[static_cast<size_t>(x)].y);
}

// Tables in engine units and the curves behind them, for the read-out rows.
struct Curves {
    int32_t tables[4][256];
    int32_t counts[4];
    float points[4][20][2];
};

Curves readOut(const ToneCurveModel& m)
{
    Curves c{};
    m.getCurves(c.tables, c.counts, c.points);
    return c;
}

bool sameTable(const int32_t a[256], const int32_t b[256]) { return std::memcmp(a, b, 256 * sizeof(int32_t)) == 0; }

// The entries where two tables differ, as "entry: a/b", for a failure's message.
std::string differences(const int32_t a[256], const int32_t b[256])
{
    std::string out;
    int n = 0;
    for (int j = 0; j < 256; ++j)
        if (a[j] != b[j] && n++ < 8)
            out += std::to_string(j) + ": " + std::to_string(a[j]) + "/" + std::to_string(b[j]) + " ";
    return n ? std::to_string(n) + " entries differ, " + out : std::string();
}

void identityTable(int32_t out[256])
{
    for (int i = 0; i < 256; ++i)
        out[i] = i * 257;
}

// Every field width the window may have: the dialog's 128, and others.
constexpr int kWidths[] = {128, 2, 3, 129, 200, 256, 300};

// A curve that asks for no change reads out as the identity: at the start,
// after a reset that follows a drawing, in every mode, and as the levels of
// the whole range at gamma 1.00.
TEST(CurveReadOut, ACurveAtItsStartReadsOutAsTheIdentity)
{
    int32_t identity[256];
    identityTable(identity);
    for (int w : kWidths) {
        const auto check = [&](const ToneCurveModel& m, const char* when) {
            const Curves c = readOut(m);
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_TRUE(sameTable(c.tables[ch], identity))
                    << "width " << w << ", " << when << ", channel " << ch << ": " << differences(c.tables[ch], identity);
        };
        for (int mode : {ToneCurveModel::PointCurve, ToneCurveModel::Freehand, ToneCurveModel::Levels}) {
            ToneCurveModel m;
            m.initialise(w);
            m.setEditMode(mode);
            check(m, "as made");
            // A point dragged and a stroke drawn, then the reset.
            m.setEditMode(ToneCurveModel::PointCurve);
            m.feed(ToneCurveModel::Press, w / 2, 0);
            m.feed(ToneCurveModel::Release, w / 2, 0);
            m.setEditMode(ToneCurveModel::Freehand);
            m.feed(ToneCurveModel::Press, 0, w - 1);
            m.feed(ToneCurveModel::Release, w - 1, 0);
            m.setEditMode(mode);
            m.reset();
            check(m, "reset");
            for (int ch = 0; ch < 4; ++ch) {
                m.setChannel(ch, false);
                m.setLevels(100, 0, 255, 0, 255);
            }
            check(m, "levels of the whole range");
            // Back to point mode: on the dialog's field the spline of the two
            // corner points is the diagonal (on some wider ones its line
            // steps stray by a unit, which reads out).
            if (w == 128) {
                m.setEditMode(ToneCurveModel::Freehand);
                m.setEditMode(ToneCurveModel::PointCurve);
                check(m, "point mode again");
            }
        }
    }
}

// Levels at gamma 1.00 read out as the exact line between them in every
// mode (automatic levels set them in the curve modes too), as the dialog
// rebuilds them in level mode.
TEST(CurveReadOut, LevelsAtGammaOneReadOutAsTheirExactLine)
{
    const int levels[][4] = {{10, 240, 0, 255}, {0, 255, 30, 200}, {77, 77, 0, 255}, {0, 255, 255, 0}, {5, 250, 250, 5}};
    for (const auto& l : levels)
        for (int mode : {ToneCurveModel::PointCurve, ToneCurveModel::Freehand, ToneCurveModel::Levels}) {
            ToneCurveModel m;
            m.initialise(128);
            m.setEditMode(mode);
            m.setChannel(2, false);
            m.setLevels(100, l[0], l[1], l[2], l[3]);
            int32_t want[256];
            linearLevelTable(l[0], l[1], l[2], l[3], want);
            const Curves c = readOut(m);
            EXPECT_TRUE(sameTable(c.tables[2], want))
                << l[0] << " " << l[1] << " " << l[2] << " " << l[3] << " mode " << mode << ": " << differences(c.tables[2], want);
        }
}

// Curves as the window makes them and as other programs stored them: the
// read-out of point curves and freehand drawings, level curves, steps,
// reversals and arbitrary tables, with their points.
std::vector<Curves> givenCurves()
{
    std::vector<Curves> out;
    ToneCurveModel drawn;
    drawn.initialise(128);
    drawn.feed(ToneCurveModel::Press, 40, 90);
    drawn.feed(ToneCurveModel::Move, 41, 95);
    drawn.feed(ToneCurveModel::Release, 41, 95);
    drawn.feed(ToneCurveModel::Move, 100, 0);
    drawn.feed(ToneCurveModel::Press, 100, 20);
    drawn.feed(ToneCurveModel::Release, 100, 20);
    drawn.setChannel(1, false);
    drawn.setEditMode(ToneCurveModel::Freehand);
    drawn.feed(ToneCurveModel::Press, 0, 127);
    for (int x = 3; x < 128; x += 7)
        drawn.feed(ToneCurveModel::Move, x, (x * 37) % 128);
    drawn.feed(ToneCurveModel::Release, 127, 3);
    drawn.setChannel(2, false);
    drawn.setLevels(250, 20, 230, 10, 240);
    drawn.setChannel(3, false);
    drawn.setLevels(100, 30, 200, 40, 220);
    drawn.setChannel(0, false);
    out.push_back(readOut(drawn));
    drawn.smooth();
    out.push_back(readOut(drawn));

    Curves stored{};
    for (int ch = 0; ch < 4; ++ch) {
        stored.counts[ch] = 2 + ch * 5;
        for (int k = 0; k < 20; ++k) {
            stored.points[ch][k][0] = std::min(255.0f, static_cast<float>(k * 12 + ch) + 0.25f);
            stored.points[ch][k][1] = static_cast<float>(255 - k * 12) - 0.5f;
        }
        for (int i = 0; i < 256; ++i)
            stored.tables[ch][i] = ch == 0   ? (i * 251 + 977) % 65536
                                   : ch == 1 ? (255 - i) * 257
                                   : ch == 2 ? (i / 32) * 9362
                                             : 65535 - (i * i);
    }
    out.push_back(stored);
    // Any block the checks let through: tables anywhere in 0..65535, any
    // count, points anywhere on the scale.
    std::mt19937 random(99);
    for (int n = 0; n < 20; ++n) {
        Curves any{};
        for (int ch = 0; ch < 4; ++ch) {
            any.counts[ch] = static_cast<int32_t>(2 + random() % 19);
            for (auto& point : any.points[ch])
                for (float& v : point)
                    v = std::uniform_real_distribution<float>(0.0f, 255.0f)(random);
            for (int32_t& v : any.tables[ch])
                v = static_cast<int32_t>(random() % 65536);
        }
        out.push_back(any);
    }
    return out;
}

// A curve given to the window (a file read, a block opened, a layer's curve)
// reads out as it was given: tables, counts and points, bit for bit, in
// every mode, and again after a second round.
TEST(CurveReadOut, AGivenCurveReadsOutAsGiven)
{
    int row = 0;
    for (const Curves& given : givenCurves()) {
        for (int mode : {ToneCurveModel::PointCurve, ToneCurveModel::Freehand, ToneCurveModel::Levels}) {
            ToneCurveModel m;
            m.initialise(128);
            m.setEditMode(mode);
            m.setCurves(given.tables, given.counts, given.points);
            Curves back = readOut(m);
            for (int round = 0; round < 2; ++round) {
                for (int ch = 0; ch < 4; ++ch) {
                    EXPECT_TRUE(sameTable(back.tables[ch], given.tables[ch]))
                        << "curve " << row << ", mode " << mode << ", round " << round << ", channel " << ch << ": "
                        << differences(back.tables[ch], given.tables[ch]);
                    EXPECT_EQ(back.counts[ch], given.counts[ch]);
                    for (int k = 0; k < given.counts[ch]; ++k)
                        for (int v = 0; v < 2; ++v)
                            EXPECT_EQ(std::bit_cast<uint32_t>(back.points[ch][k][v]),
                                      std::bit_cast<uint32_t>(given.points[ch][k][v]))
                                << "curve " << row << ", channel " << ch << ", point " << k << "." << v;
                }
                ToneCurveModel again;
                again.initialise(128);
                again.setCurves(back.tables, back.counts, back.points);
                back = readOut(again);
            }
        }
        ++row;
    }
}

// A point curve read out and given back to a window in another mode (a
// file loaded in level mode): its points land on the field units they
// were placed on, and point mode shows the curve given, which a spline
// rebuilt from the points need not be (samples no line of the new spline
// reaches keep what an earlier curve left there).
TEST(CurveReadOut, APointCurveGivenBackKeepsItsPointsAndItsCurve)
{
    ToneCurveModel drawn;
    drawn.initialise(128);
    // Points on every column and every row of the field, five at a time.
    for (int start = 0; start < 128; start += 5) {
        for (int k = 0; k < 5 && start + k < 128; ++k) {
            const int x = 1 + (start + k) * 97 % 125, y = (start + k) * 53 % 128;
            drawn.feed(ToneCurveModel::Move, x, 0);
            drawn.feed(ToneCurveModel::Press, x, y);
            drawn.feed(ToneCurveModel::Release, x, y);
        }
        const Curves c = readOut(drawn);
        ToneCurveModel back;
        back.initialise(128);
        back.setEditMode(ToneCurveModel::Levels);
        back.setCurves(c.tables, c.counts, c.points);
        EXPECT_TRUE(back.setEditModeKeepingCurves(ToneCurveModel::PointCurve));
        EXPECT_EQ(back.editMode(), ToneCurveModel::PointCurve);
        EXPECT_EQ(back.dragState(), ToneCurveModel::PointIdle);
        for (int k = 0; k < c.counts[0]; ++k)
            EXPECT_EQ(back.points(0)[k], drawn.points(0)[k]) << start << " point " << k;
        const Curves shown = readOut(back);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_TRUE(sameTable(shown.tables[ch], c.tables[ch])) << start << ": " << differences(shown.tables[ch], c.tables[ch]);
        drawn.reset();
    }
    ToneCurveModel m;
    m.initialise(128);
    EXPECT_FALSE(m.setEditModeKeepingCurves(ToneCurveModel::PointCurve));
    EXPECT_FALSE(m.setEditModeKeepingCurves(3));
    EXPECT_TRUE(m.setEditModeKeepingCurves(ToneCurveModel::Freehand));
    EXPECT_EQ(m.dragState(), ToneCurveModel::FreehandIdle);
    EXPECT_TRUE(m.setEditModeKeepingCurves(ToneCurveModel::Levels));
    EXPECT_EQ(m.dragState(), ToneCurveModel::LevelDisplay);
}

// A stroke over a given curve reads out where it drew; every entry read
// from samples the stroke left keeps the given value.
TEST(CurveReadOut, AStrokeOverAGivenCurveKeepsTheEntriesItLeft)
{
    const Curves given = givenCurves()[2];   // the stored one: steps, reversal, ramps
    ToneCurveModel m;
    m.initialise(128);
    m.setCurves(given.tables, given.counts, given.points);
    m.setEditMode(ToneCurveModel::Freehand);
    const ToneCurveModel::Samples before = m.freehand(0);
    m.feed(ToneCurveModel::Press, 40, 100);
    m.feed(ToneCurveModel::Release, 60, 100);
    const ToneCurveModel::Samples& after = m.freehand(0);
    const Curves c = readOut(m);
    // Entry j lies between samples i - 1 and i, i = the first sample at or
    // past j's place on the field (j x 127/256).
    int kept = 0, drawn = 0;
    for (int j = 0; j < 256; ++j) {
        int i = 1;
        while (i < 127 && static_cast<int>(256.0f * static_cast<float>(i) / 127.0f) <= j)
            ++i;
        const bool touched = before[size_t(i - 1)].y != after[size_t(i - 1)].y || before[size_t(i)].y != after[size_t(i)].y;
        if (!touched) {
            EXPECT_EQ(c.tables[0][j], given.tables[0][j]) << j;
            ++kept;
        } else if (after[size_t(i - 1)].y == 100 && after[size_t(i)].y == 100) {
            // Inside the stroke: its height on the 0..255 scale.
            EXPECT_NEAR(c.tables[0][j], 255.0 * 100 / 127 * 257, 2) << j;
            ++drawn;
        }
    }
    EXPECT_GT(kept, 200);
    EXPECT_GT(drawn, 35);
    for (int ch = 1; ch < 4; ++ch)
        EXPECT_TRUE(sameTable(c.tables[ch], given.tables[ch])) << ch;
}

// A drawn curve reads out at the field's scale: entry j from the samples
// around j x (W - 1)/256, each sample's height x 255/(W - 1) in levels.
TEST(CurveReadOut, ADrawnCurveReadsOutOnTheFieldsScale)
{
    ToneCurveModel m;
    m.initialise(128);
    m.setEditMode(ToneCurveModel::Freehand);
    m.feed(ToneCurveModel::Press, 0, 0);
    // A line leaves out its end: past the field, the last column is drawn too.
    m.feed(ToneCurveModel::Move, 129, 64);
    m.feed(ToneCurveModel::Release, 129, 64);
    const Curves c = readOut(m);
    EXPECT_EQ(c.tables[0][0], 0);
    for (int j = 1; j < 256; ++j) {
        EXPECT_GE(c.tables[0][j], c.tables[0][j - 1]) << j;
        // Half the identity, within the stroke's whole-unit steps.
        EXPECT_NEAR(c.tables[0][j], 255.0 * j / 256 * 257 / 2, 257 * 255.0 / 127) << j;
    }
    EXPECT_EQ(c.counts[0], 2);
    EXPECT_EQ(c.points[0][1][0], 255.0f);
    EXPECT_EQ(c.points[0][1][1], 255.0f);
}

TEST(CurveReadOut, HostileCountsAndPointsAreLimited)
{
    ToneCurveParam p;
    p.pointCount[0] = 500;
    p.pointCount[1] = -3;
    p.points[2][1][0] = NAN;
    p.points[2][1][1] = 1e30f;
    p.table[3][7] = -100;
    ToneCurveModel m;
    m.initialise(128);
    m.setCurves(p.table, p.pointCount, p.points);
    EXPECT_EQ(m.pointCount(0), 20);
    EXPECT_EQ(m.pointCount(1), 2);
    EXPECT_EQ(m.points(2)[1], (CurvePoint{0, 127}));
    ToneCurveParam back;
    m.getCurves(back.table, back.pointCount, back.points);
    EXPECT_TRUE(back.valid());
}

TEST(CurveSmooth, FreehandOnlyAndNinePointsAfter)
{
    ToneCurveModel m;
    m.initialise(128);
    EXPECT_FALSE(m.smooth());
    m.setEditMode(ToneCurveModel::Freehand);
    m.feed(ToneCurveModel::Press, 0, 0);
    for (int x = 8; x < 128; x += 8)
        m.feed(ToneCurveModel::Move, x, (x / 8) % 2 ? 100 : 20);
    m.feed(ToneCurveModel::Release, 127, 127);
    const auto before = m.freehand(0);
    ASSERT_TRUE(m.smooth());
    EXPECT_EQ(m.pointCount(0), 9);
    int changed = 0;
    for (size_t k = 0; k < before.size(); ++k)
        changed += before[k].y != m.freehand(0)[k].y;
    EXPECT_GT(changed, 0);
    for (const CurvePoint& s : m.freehand(0)) {
        EXPECT_GE(s.y, 0);
        EXPECT_LE(s.y, 127);
    }
}

TEST(CurveChannels, SelectRedrawAndModeRules)
{
    ToneCurveModel m;
    m.initialise(128);
    EXPECT_FALSE(m.setChannel(0, true));
    EXPECT_TRUE(m.setChannel(2, true));
    EXPECT_FALSE(m.setChannel(2, false));
    EXPECT_EQ(m.channel(), 2);
    EXPECT_FALSE(m.setChannel(4, true));
    EXPECT_FALSE(m.setChannel(-1, true));
    EXPECT_EQ(m.channel(), 2);
    EXPECT_FALSE(m.setEditMode(0));
    EXPECT_FALSE(m.setEditMode(3));
    EXPECT_TRUE(m.setEditMode(2));
    EXPECT_EQ(m.dragState(), ToneCurveModel::LevelDisplay);
    m.setLevels(100, 10, 20, 0, 255);
    EXPECT_EQ(&m.shownCurve(), &m.levels(2));
    EXPECT_EQ(m.levels(0)[15].y, 15);
}

} // namespace curve_math_test
} // namespace QV
