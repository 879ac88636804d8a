/*
 * Checks the geometry behind the brush preview's handles and the arithmetic of the ten-cell brush
 * grid, without a window. The helpers set an overlay up for a 64 by 64 preview with its centre at
 * (32, 32) and a major radius of 25, on which the expected coordinates rest. Tests move a handle
 * point and update the radius or angle derived from it, or compute the outline points and query
 * the hit boxes, while drawing goes to a sink that records lines. The grid tests feed plain client
 * sizes and points to five columns by two rows.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "ui/palettes/brushes/BrushGrid.h"
#include "ui/palettes/brushes/BrushOverlay.h"

namespace brush_overlay_test {

using namespace brushes;

namespace {

struct Lines : OverlaySink {
    std::vector<std::array<int, 4>> lines;
    void line(int x0, int y0, int x1, int y1) override { lines.push_back({x0, y0, x1, y1}); }
};

// Round and unturned in a 64-pixel preview.
TransformOverlay roundOverlay()
{
    TransformOverlay o;
    o.Setup(64, 64, 100, 0);
    return o;
}

TransformOverlay overlayAt(float aspect, float angle)
{
    TransformOverlay o;
    o.Setup(64, 64, aspect, angle);
    // The minor radius is taken from the aspect point that Setup placed, so it is updated before
    // the points are laid out.
    o.UpdateMinorRadius();
    o.ComputePoints();
    return o;
}

} // namespace

TEST(BrushOverlay, MinorRadiusFromTheAspectPoint)
{
    struct Case {
        int x, y;
        int b;
    } cases[] = {
        {32, 7, 25},    // aspect 100
        {32, 22, 10},   // aspect 40
        {32, 32, 0},    // at the centre
        {32, 0, 25},    // beyond R is held at R
        {60, 60, 25},
        {35, 28, 5},
        {33, 31, 1},    // 1.41 to the nearest
        {34, 33, 2},    // 2.24
    };
    for (const Case& c : cases) {
        TransformOverlay o = roundOverlay();
        o.aspectX = c.x;
        o.aspectY = c.y;
        // The minor radius is the distance from the centre to the point, rounded and held at 25:
        // (35, 28) is 3 across and 4 up, giving 5, and (60, 60) is about 39.6 away, giving 25. The
        // released aspect is that radius times 4, so 25 means 100 percent.
        o.UpdateMinorRadius();
        EXPECT_EQ(o.a, 25);
        EXPECT_EQ(o.b, c.b) << c.x << "," << c.y;
        EXPECT_EQ(o.ReleasedAspect(), c.b * 4) << c.x << "," << c.y;
    }
    // Set up from an aspect percent, the point lies on the minor axis.
    EXPECT_EQ(overlayAt(100, 0).aspectY, 7);
    EXPECT_EQ(overlayAt(40, 0).aspectY, 22);
    EXPECT_EQ(overlayAt(40, 0).b, 10);
    EXPECT_EQ(overlayAt(0, 0).b, 0);
}

TEST(BrushOverlay, ReleasedAspectInStepsOfFour)
{
    for (int b = 0; b <= 25; ++b) {
        TransformOverlay o;
        o.b = b;
        EXPECT_EQ(o.ReleasedAspect(), 4 * b);
    }
}

TEST(BrushOverlay, AngleFromTheRotationPoint)
{
    struct Case {
        int x, y;
        float angle;
    } cases[] = {
        {50, 32, 360}, {32, 10, 90}, {10, 32, 180}, {32, 50, 270},
        {42, 22, 45},  {22, 22, 135}, {22, 42, 225}, {42, 42, 315},
        {42, 27, 26.565052f},
    };
    for (const Case& c : cases) {
        TransformOverlay o = roundOverlay();
        o.rotationX = c.x;
        o.rotationY = c.y;
        // Angles run counter-clockwise from the right although y grows downward, so the handle at
        // (42, 22) gives 45. Distance does not matter: (42, 27) is 10 across and 5 up, and
        // atan(0.5) is 26.565 degrees.
        o.UpdateAngle();
        EXPECT_NEAR(o.angle, c.angle, 1e-4f) << c.x << "," << c.y;
        EXPECT_GT(o.angle, 0.0f);
        EXPECT_LE(o.angle, 360.0f);
    }
    // Straight right is exactly 360, straight up exactly 90.
    TransformOverlay o = roundOverlay();
    o.rotationX = 40;
    o.rotationY = 32;
    o.UpdateAngle();
    EXPECT_EQ(o.angle, 360.0f);
    o.rotationX = 32;
    o.rotationY = 0;
    o.UpdateAngle();
    EXPECT_EQ(o.angle, 90.0f);
}

TEST(BrushOverlay, PointsUnturnedAndTurned)
{
    // Angle 360: the plain table, with negative offsets rounded toward the
    // centre by the turn's trunc(v + 0.5).
    const TransformOverlay o = overlayAt(100, 360);
    // Thirteen points make four cubic arcs that share end points, with the last repeating the
    // first to close the outline. The top point shows the rounding: -25 + 0.5 truncates to -24, so
    // y is 32 - 24 = 8, while +25 stays 25 and gives 57 on the right.
    const int expected[13][2] = {{32, 8},  {45, 8},  {57, 19}, {57, 32}, {57, 46}, {45, 57}, {32, 57},
                                 {18, 57}, {7, 45},  {7, 32},  {7, 19},  {19, 8},  {32, 8}};
    for (int i = 0; i < 13; ++i) {
        // Outline points are 16.16 fixed point, while axis and triangle are plain pixels.
        EXPECT_EQ(o.points[i][0], expected[i][0] * 65536) << i;
        EXPECT_EQ(o.points[i][1], expected[i][1] * 65536) << i;
    }
    EXPECT_EQ(o.axis[0][0], 32 + 50);
    EXPECT_EQ(o.axis[1][0], 32 - 49);
    EXPECT_EQ(o.axis[2][1], 32 + 50);
    EXPECT_EQ(o.axis[3][1], 32 - 49);
    const int tri[3][2] = {{60, 30}, {60, 35}, {66, 32}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o.triangle[i][0], tri[i][0]) << i;
        EXPECT_EQ(o.triangle[i][1], tri[i][1]) << i;
    }

    // Angle 90: the top of the ellipse turns to the left, the triangle up.
    const TransformOverlay up = overlayAt(100, 90);
    EXPECT_EQ(up.points[0][0], 8 * 65536);
    EXPECT_EQ(up.points[0][1], 32 * 65536);
    const int triUp[3][2] = {{30, 5}, {35, 5}, {32, -1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(up.triangle[i][0], triUp[i][0]) << i;
        EXPECT_EQ(up.triangle[i][1], triUp[i][1]) << i;
    }
    // A flat ellipse keeps the major axis.
    const TransformOverlay flat = overlayAt(40, 360);
    EXPECT_EQ(flat.points[0][1], (32 - 9) * 65536);
    EXPECT_EQ(flat.points[3][0], 57 * 65536);
}

TEST(BrushOverlay, HandleBoxes)
{
    const TransformOverlay o = overlayAt(100, 360);
    // Triangle centroid (62, 32), square around point 0 (32, 8).
    struct Case {
        // Both boxes reach from -3 to +2 around their centre on each axis, so around x = 62 the
        // values 59 to 64 hit while 58 and 65 miss.
        int x, y;
        bool rotation, aspect;
    } cases[] = {
        {62, 32, true, false}, {59, 29, true, false}, {64, 34, true, false}, {65, 32, false, false},
        {62, 35, false, false}, {58, 32, false, false}, {32, 8, false, true},  {29, 5, false, true},
        {34, 10, false, true}, {35, 8, false, false}, {32, 11, false, false}, {32, 32, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(o.InRotationBox(c.x, c.y), c.rotation) << c.x << "," << c.y;
        EXPECT_EQ(o.InAspectBox(c.x, c.y), c.aspect) << c.x << "," << c.y;
    }
    const TransformOverlay up = overlayAt(100, 90);
    EXPECT_TRUE(up.InRotationBox(32, 3));
    EXPECT_TRUE(up.InAspectBox(8, 32));
}

TEST(BrushOverlay, ArcSubdivisionEnds)
{
    TransformOverlay o;
    Lines sink;
    const int32_t longArc[4][2] = {{0, 0}, {20 << 16, 0}, {40 << 16, 30 << 16}, {40 << 16, 40 << 16}};
    o.DrawArc(sink, longArc, 0);
    EXPECT_TRUE(sink.lines.empty());
    const int32_t close[4][2] = {{10 << 16, 10 << 16}, {12 << 16, 14 << 16}, {9 << 16, 3 << 16},
                                 {11 << 16, 11 << 16}};
    o.DrawArc(sink, close, 16);
    EXPECT_TRUE(sink.lines.empty());
    // Depth 1 plots only the split point of the curve at t = 1/2.
    o.DrawArc(sink, longArc, 1);
    ASSERT_EQ(sink.lines.size(), 1u);
    // The middle of the cubic is (p0 + 3 p1 + 3 p2 + p3) / 8: x is 220 / 8 = 27.5, rounded to 28,
    // and y is 130 / 8 = 16.25, rounded to 16.
    EXPECT_EQ(sink.lines[0][0], 28);
    EXPECT_EQ(sink.lines[0][1], 16);
    sink.lines.clear();
    o.DrawArc(sink, longArc, 2);
    EXPECT_EQ(sink.lines.size(), 3u);
    sink.lines.clear();
    o.DrawArc(sink, longArc, 16);
    // Consecutive plotted points touch: the arc is drawn without gaps.
    for (size_t i = 1; i < sink.lines.size(); ++i) {
        EXPECT_LE(std::abs(sink.lines[i][0] - sink.lines[i - 1][0]), 2) << i;
        EXPECT_LE(std::abs(sink.lines[i][1] - sink.lines[i - 1][1]), 2) << i;
    }
}

TEST(BrushOverlay, EllipsePixelsLieOnTheEllipse)
{
    struct Case {
        float aspect, angle;
    } cases[] = {{100, 360}, {40, 360}, {60, 45}, {0, 90}};
    for (const Case& c : cases) {
        const TransformOverlay o = overlayAt(c.aspect, c.angle);
        Lines sink;
        o.DrawEllipse(sink);
        ASSERT_GT(sink.lines.size(), 8u);
        const float rad = c.angle * 0.01745329277777778f;
        for (const auto& l : sink.lines) {
            EXPECT_EQ(l[2], l[0] + 1);
            EXPECT_EQ(l[3], l[1]);
            // Back into the ellipse's own frame.
            const float dx = static_cast<float>(l[0] - 32), dy = static_cast<float>(l[1] - 32);
            // Undoes the turn with y pointing down: at angle 90 a pixel straight up has a negative
            // dy and gets u = -dy, which puts it on the major axis.
            const float u = std::cos(rad) * dx - std::sin(rad) * dy;
            const float v = std::sin(rad) * dx + std::cos(rad) * dy;
            const float b = static_cast<float>(o.b);
            // For a small minor radius one pixel of rounding is large against the radius, and 0
            // would divide by zero. The aspect 0 case therefore only checks that pixels stay near
            // the flat line.
            if (o.b >= 5) {
                const float r = std::sqrt(u * u / 625.0f + v * v / (b * b));
                EXPECT_NEAR(r, 1.0f, 0.16f) << c.aspect << " " << c.angle << " " << l[0] << "," << l[1];
            } else {
                EXPECT_LE(std::fabs(v), b + 2.0f);
                EXPECT_LE(std::fabs(u), 27.0f);
            }
        }
    }
}

TEST(BrushGrid, PressAndMenuCells)
{
    const BrushGrid g(101, 61);   // W 100, H 60, cells 20 x 30
    EXPECT_EQ(g.CW, 20);
    EXPECT_EQ(g.CH, 30);
    struct Case {
        int x, y;
        int press, menu;
    } cases[] = {
        {0, 0, 0, 0},     {19, 29, 0, 0},   {20, 30, 1, 6},   {100, 0, 4, 4},  {100, 60, 9, 9},
        {200, 200, 9, 9}, {-5, -5, 0, 0},   {39, 30, 1, 6},   {0, 31, 5, 5},   {79, 61, 8, 8},
    };
    for (const Case& c : cases) {
        // The two lookups part on the border between rows: at y = 30 a press still takes the upper
        // row and a menu the lower, so (20, 30) gives 1 and 6. Points outside are held to the
        // nearest cell.
        EXPECT_EQ(g.PressCell(c.x, c.y), c.press) << c.x << "," << c.y;
        EXPECT_EQ(g.MenuCell(c.x, c.y), c.menu) << c.x << "," << c.y;
    }
}

TEST(BrushGrid, ClientsTooSmallToDivide)
{
    struct Case {
        int w, h;
        bool usable;
    } cases[] = {{0, 0, false}, {4, 50, false}, {50, 1, false}, {-3, 40, false}, {5, 2, true}, {160, 64, true}};
    for (const Case& c : cases) {
        const BrushGrid g(c.w, c.h);
        EXPECT_EQ(g.Usable(), c.usable) << c.w << "x" << c.h;
        if (!c.usable) {
            // With less than 5 pixels across or 2 down there is no cell to hit, and the -1 must
            // not be used as an index.
            EXPECT_EQ(g.PressCell(1, 1), -1);
            EXPECT_EQ(g.MenuCell(1, 1), -1);
        } else {
            EXPECT_GE(g.PressCell(c.w, c.h), 0);
            EXPECT_LE(g.PressCell(c.w, c.h), 9);
            EXPECT_GE(g.MenuCell(c.w, c.h), 0);
            EXPECT_LE(g.MenuCell(c.w, c.h), 9);
        }
    }
}

TEST(BrushGrid, CellPlaces)
{
    const BrushGrid g(161, 77);   // cells 32 x 38
    int x, y;
    g.ContentOrigin(7, x, y);
    EXPECT_EQ(x, 65);
    EXPECT_EQ(y, 39);
    g.NumberOrigin(7, x, y);
    EXPECT_EQ(x, 81);
    EXPECT_EQ(y, 61);
    EXPECT_EQ(g.InnerRect(0), (CellRect{1, 0, 32, 38}));
    // The frame ends one pixel before the inner rectangle on the right and bottom. The upper row
    // starts at y = 0 but the lower one at 39, one past the cell height.
    EXPECT_EQ(g.FrameRect(0), (CellRect{1, 0, 31, 37}));
    EXPECT_EQ(g.InnerRect(9), (CellRect{129, 39, 160, 77}));
    EXPECT_EQ(g.FrameRect(9), (CellRect{129, 39, 159, 76}));
}

TEST(BrushGrid, PreviewDiameterAndNumber)
{
    struct Case {
        float diameter;
        float preview;
        const char* text;
    } cases[] = {
        {200, 24, "200"}, {24, 24, " 24"}, {24.5f, 24, " 24"}, {8, 8, "  8"},
        {0, 0, ""},       {12.9f, 12.9f, " 12"}, {1500, 24, "1500"}, {1, 1, "  1"},
    };
    for (const Case& c : cases) {
        // The drawn size is capped at 24, but the number shows the real diameter cut to a whole,
        // so 1500 is drawn at 24 and still reads 1500. The text is padded to three characters, and
        // 0 gives none.
        EXPECT_EQ(BrushGrid::PreviewDiameter(c.diameter), c.preview) << c.diameter;
        EXPECT_EQ(BrushGrid::NumberText(c.diameter), c.text) << c.diameter;
    }
}

} // namespace brush_overlay_test
