// The curved-surface sketch's point lists per sub-type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "filters/dialogs/model/CurveSketch.h"

namespace QV::CurveSketch {
namespace {

// The straight grid of step a shifted by (dx, dy): 25 rows then 25 columns.
void expectStraightGrid(const Drawing& d, int a, int dx, int dy)
{
    ASSERT_EQ(d.lines.size(), 50u);
    for (int i = 0; i < kGridPoints; ++i)
        for (int j = 0; j < kGridPoints; ++j) {
            EXPECT_EQ(d.lines[i][j], (Pt{j * a + dx, i * a + dy})) << i << "," << j;
            EXPECT_EQ(d.lines[25 + j][i], (Pt{j * a + dx, i * a + dy})) << i << "," << j;
        }
}

void expectStraightCross(const Drawing& d, int L, int from, int count)
{
    const int c = (L - 6) / 2;
    ASSERT_EQ(d.lines.size(), 2u);
    ASSERT_EQ(int(d.lines[0].size()), count);
    ASSERT_EQ(int(d.lines[1].size()), count);
    for (int k = 0; k < count; ++k) {
        EXPECT_EQ(d.lines[0][k], (Pt{c, k + from}));
        EXPECT_EQ(d.lines[1][k], (Pt{k + from, c}));
    }
}

int movedPoints(const Drawing& moved, const Drawing& straight)
{
    int n = 0;
    for (size_t l = 0; l < moved.lines.size(); ++l)
        for (size_t k = 0; k < moved.lines[l].size(); ++k)
            n += moved.lines[l][k] == straight.lines[l][k] ? 0 : 1;
    return n;
}

TEST(CurveSketch, NeutralSettingsDrawTheStraightGridOrCross)
{
    // 200 x 150: a = 6, S = 144, the grid centred by ((200-144-6)/2, 0).
    CurveRecordSet set;
    set.spherize.strength = 0;
    set.zigzag.angle = 0;
    set.eddy.angle = 0;
    set.pipe.curvature = 0;
    set.pipe.viewpoint = 0;
    set.raster.verticalOn = 0;
    set.raster.horizontalOn = 0;
    expectStraightGrid(sketch(set, CurveTag::Spherize, 200, 150), 6, 25, 0);
    expectStraightGrid(sketch(set, CurveTag::Pipe, 200, 150), 6, 25, 0);
    expectStraightGrid(sketch(set, CurveTag::Spherize, 150, 200), 6, 0, 25);
    expectStraightCross(sketch(set, CurveTag::Zigzag, 200, 150), 200, 0, 200);
    expectStraightCross(sketch(set, CurveTag::Eddy, 150, 200), 200, 0, 200);
    expectStraightCross(sketch(set, CurveTag::Raster, 120, 120), 120, -60, 240);
}

TEST(CurveSketch, EachSubTypeMovesInsideItsCircleOnly)
{
    const int side = 146;   // a = 6, S = 144, shift (-2, -2)
    CurveRecordSet neutral;
    neutral.spherize.strength = 0;
    neutral.zigzag.angle = 0;
    neutral.eddy.angle = 0;
    const Drawing grid = sketch(neutral, CurveTag::Spherize, side, side);
    const Drawing cross = sketch(neutral, CurveTag::Zigzag, side, side);
    const struct {
        const char* name;
        Drawing drawn;
        const Drawing& straight;
    } cases[] = {
        {"sphere", spherize({3000, 0, 100}, side, side), grid},
        {"flat", spherize({3000, 1, 60}, side, side), grid},
        {"fish-eye", spherize({3000, 2, -80}, side, side), grid},
        {"ripple", ripple({3001, 10, 20}, side, side), grid},
        {"zigzag", zigzag({3003, 10, 45}, side, side), cross},
        {"eddy", eddy({3004, 180}, side, side), cross},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(k.drawn.lines.size(), k.straight.lines.size());
        EXPECT_GT(movedPoints(k.drawn, k.straight), 10);
        EXPECT_TRUE(k.drawn.wall.empty());
        // The outermost grid corners lie outside the circle and stay.
        EXPECT_EQ(k.drawn.lines.front().front(), k.straight.lines.front().front());
        EXPECT_EQ(k.drawn.lines.back().back(), k.straight.lines.back().back());
    }
}

TEST(CurveSketch, SpherizeShapesFollowTheEngineCodes)
{
    // Record shape 1 is flat, 2 fish-eye: each draws its own picture.
    const Drawing normal = spherize({3000, 0, 100}, 146, 146);
    const Drawing flat = spherize({3000, 1, 100}, 146, 146);
    const Drawing fish = spherize({3000, 2, 100}, 146, 146);
    EXPECT_GT(movedPoints(flat, normal), 0);
    EXPECT_GT(movedPoints(fish, normal), 0);
    EXPECT_GT(movedPoints(fish, flat), 0);
    // A shape outside the list draws the straight grid, as no engine is built.
    CurveRecordSet neutral;
    neutral.spherize.strength = 0;
    EXPECT_EQ(movedPoints(spherize({3000, 7, 100}, 146, 146), sketch(neutral, CurveTag::Spherize, 146, 146)), 0);
}

TEST(CurveSketch, QuarterRippleMirrorsItsCorner)
{
    const int w = 180, h = 140;
    const Drawing topLeft = rippleQuarter({3002, 10, 0, 20}, w, h);
    ASSERT_EQ(topLeft.lines.size(), 50u);
    // Starts at the corner with step max(w, h) / 20 and reaches past the area.
    EXPECT_EQ(topLeft.lines[0][0], (Pt{0, 0}));
    const struct {
        int corner;
        bool flipX, flipY;
    } cases[] = {{1, false, true}, {2, true, false}, {3, true, true}};
    for (const auto& k : cases) {
        const Drawing d = rippleQuarter({3002, 10, k.corner, 20}, w, h);
        ASSERT_EQ(d.lines.size(), topLeft.lines.size());
        for (size_t l = 0; l < d.lines.size(); ++l)
            for (size_t m = 0; m < d.lines[l].size(); ++m) {
                const Pt p = topLeft.lines[l][m];
                ASSERT_EQ(d.lines[l][m], (Pt{k.flipX ? w - p.x : p.x, k.flipY ? h - p.y : p.y}))
                    << "corner " << k.corner << " line " << l << " point " << m;
            }
    }
    // The wave moves points along their line from the corner.
    const Drawing straight = rippleQuarter({3002, 10, 0, 0}, w, h);
    EXPECT_EQ(straight.lines[3][4], (Pt{4 * 9, 3 * 9}));
    EXPECT_GT(movedPoints(topLeft, straight), 100);
}

TEST(CurveSketch, PipeWallFollowsTheEdgeOnTheViewpointSide)
{
    const int side = 146, dx = -2, dy = -2;   // a = 6, S = 144
    const struct {
        int direction, viewpoint;
        bool column;
        int edge;
    } cases[] = {{0, 50, true, 24}, {0, -50, true, 0}, {1, 50, false, 24}, {1, -50, false, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.direction) + " " + std::to_string(k.viewpoint));
        const Drawing d = pipe({3005, k.direction, 1, -40, k.viewpoint}, side, side);
        ASSERT_EQ(d.wall.size(), 26u);
        EXPECT_EQ(d.wall.front(), d.wall.back());
        for (int m = 0; m < kGridPoints; ++m) {
            // Rows come first in the line list, then columns.
            const Pt p = k.column ? d.lines[25 + k.edge][m] : d.lines[k.edge][m];
            EXPECT_EQ(d.wall[m], p) << m;
        }
        // The viewpoint pushes the grid towards that side.
        const Pt centre = d.lines[12][12];
        const int along = k.direction == 0 ? centre.x - (72 + dx) : centre.y - (72 + dy);
        EXPECT_EQ(along > 0, k.viewpoint < 0) << along;
    }
    EXPECT_TRUE(pipe({3005, 0, 0, 100, 100}, side, side).wall.empty());
    EXPECT_TRUE(pipe({3005, 0, 1, 100, 0}, side, side).wall.empty());
}

TEST(CurveSketch, PipeLeavesOutColumnsBentPastTheEdge)
{
    const int side = 146, S = 144, dx = -2, dy = -2;
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        const Drawing d = pipe({3005, direction, 0, 100, 100}, side, side);
        int invalid = 0;
        for (int k = 0; k < kGridPoints; ++k) {
            // Column k (direction 0) or row k (direction 1).
            const Polyline& line = direction == 0 ? d.lines[25 + k] : d.lines[k];
            const bool out = line.front().x == kInvalid;
            for (const Pt& p : line) {
                EXPECT_EQ(p.x == kInvalid, out);
                if (!out) {
                    const int v = direction == 0 ? p.x - dx : p.y - dy;
                    EXPECT_GE(v, 0);
                    EXPECT_LE(v, S);
                }
            }
            invalid += out ? 1 : 0;
        }
        EXPECT_GT(invalid, 0);
        EXPECT_LT(invalid, kGridPoints);
    }
    // A concave pipe never folds: nothing is left out.
    const Drawing concave = pipe({3005, 0, 0, -100, 100}, side, side);
    for (const Polyline& line : concave.lines)
        for (const Pt& p : line)
            EXPECT_NE(p.x, kInvalid);
}

TEST(CurveSketch, RasterPairsTheWidthsAsTheEngine)
{
    // 126 x 126: L = 126, c = 60, s = 120; points from k - 63.
    const int L = 126, c = 60;
    CurveRasterParam r{.verticalOn = 1, .verticalCount = 2, .verticalWidth = 30,
                       .horizontalOn = 0, .horizontalCount = 3, .horizontalWidth = 3};
    Drawing d = raster(r, L, L);
    ASSERT_EQ(d.lines.size(), 2u);
    ASSERT_EQ(d.lines[0].size(), size_t(2 * L));
    // Only the vertical line moves with only the vertical wave on; its
    // swing is vertical width / 3 = 10 about the centre.
    for (int k = 0; k < 2 * L; ++k) {
        EXPECT_EQ(d.lines[1][k], (Pt{k - 63, c}));
        EXPECT_EQ(d.lines[0][k].y, k - 63);
        EXPECT_LE(std::abs(d.lines[0][k].x - c), 10);
    }
    EXPECT_EQ(d.lines[0][63 + 30].x, c - 10);   // sin(30 x 2 x 180 / 120) = 1
    // Both waves: the vertical line's heights stretch and shift by the
    // horizontal width (3), as the engine's vertical displacement does;
    // the vertical width (30) would put the top point near -125.
    r.horizontalOn = 1;
    d = raster(r, L, L);
    EXPECT_NEAR(d.lines[0][0].y, -63 * 126.0 / 120.0 - 3.0, 2.0);
    EXPECT_NE(d.lines[1][10], (Pt{10 - 63, c}));
    // Only the horizontal wave: the vertical line stays.
    r.verticalOn = 0;
    d = raster(r, L, L);
    for (int k = 0; k < 2 * L; ++k)
        EXPECT_EQ(d.lines[0][k], (Pt{c, k - 63}));
}

TEST(CurveSketch, TinyAreasAndUnknownTagsDrawSafely)
{
    CurveRecordSet set;
    for (int32_t tag = CurveTag::First; tag <= CurveTag::Last; ++tag)
        for (int side : {0, 1, 6, 7, 23}) {
            const Drawing d = sketch(set, tag, side, side);
            EXPECT_FALSE(d.lines.empty()) << tag << " " << side;
        }
    EXPECT_TRUE(sketch(set, 2999, 100, 100).lines.empty());
    EXPECT_TRUE(sketch(set, 3007, 100, 100).lines.empty());
    EXPECT_EQ(pointCapacity(100, 150), 625);
    EXPECT_EQ(pointCapacity(300, 157), 1200);
}

} // namespace
} // namespace QV::CurveSketch
