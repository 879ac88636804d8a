// The placement panel's geometry and the mouse's edits of the light list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "filters/dialogs/model/LightingPanelGeometry.h"

namespace QV::lighting_panel_test {
namespace {

using namespace LightingPanel;

// The panel is 240 pixels wide with its centre at 120, so 1000 thousandths span 120 pixels.
const LightPanelScale kPanel{240, 120, 169, 4.0f};

// Panel y runs downwards while stored y runs upwards, so (1000, 1000) is the top right corner,
// (240, 0). Offsets are cut towards zero: 333 x 120 / 1000 = 39.96 gives 39, hence 159 on one side
// of the centre and 81 on the other.
TEST(LightingPanel, PanelPointsAndThousandths)
{
    struct Case {
        int x, y;
        PanelPoint panel;
    } cases[] = {
        {0, 0, {120, 120}},      {1000, 1000, {240, 0}},   {-1000, -1000, {0, 240}},
        {-333, 0, {81, 120}},    {333, -1, {159, 120}},    {7, 9, {120, 119}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toPanel(c.x, c.y, 240, 120), c.panel) << c.x << "," << c.y;
    // Back: truncation towards zero on both sides of the centre.
    EXPECT_EQ(toThousandths(120, 120, 240, 120), (PanelPoint{0, 0}));
    // One pixel is 1000 / 120 = 8.33 thousandths, cut to 8, so a trip to the panel and back does
    // not restore every position.
    EXPECT_EQ(toThousandths(121, 119, 240, 120), (PanelPoint{8, 8}));
    EXPECT_EQ(toThousandths(119, 121, 240, 120), (PanelPoint{-8, -8}));
    EXPECT_EQ(toThousandths(240, 0, 240, 120), (PanelPoint{1000, 1000}));
    // A radius of 0 would divide by zero; the centre is returned instead.
    EXPECT_EQ(toThousandths(5, 5, 240, 0), (PanelPoint{0, 0}));
}

// Entry 0 of the list is kept but is not a light, so the points given become lights 1, 2 and so
// on. Their shared target at (500, 500) lies well away from the positions used in the tests.
FilterLightingParam lightsAt(std::initializer_list<std::pair<int, int>> points)
{
    FilterLightingParam b = FilterLightingParam::defaults();
    b.lights.resize(1);
    for (auto [x, y] : points) {
        LightSourceParam l;
        l.index = int(b.lights.size());
        l.x = x, l.y = y;
        l.targetX = 500, l.targetY = 500;
        b.lights.push_back(l);
    }
    return b;
}

TEST(LightingPanel, HotRecord)
{
    const FilterLightingParam b = lightsAt({{0, 0}, {30, 0}, {-30, 0}, {100, 100}});
    // Index 0 in the result means that nothing is hot. Reach is tested on each axis by itself:
    // (130, 130) is 30 from light 4 both ways and hits, though it is about 42 away in a straight
    // line, while 41 along a single axis misses.
    struct Case {
        int selected, x, y;
        Hot hot;
    } cases[] = {
        {0, 0, 0, {1, false}},      {0, 14, 0, {1, false}},   {0, 16, 0, {2, false}},
        {0, 15, 0, {1, false}},     // a tie keeps the lower index
        {0, -41, 0, {3, false}},    {0, -71, 0, {0, false}},   // 41 from light 3 in x
        {0, 100, 141, {0, false}},  {0, 130, 130, {4, false}},
        // The selected light's target wins only when strictly nearer.
        {2, 510, 500, {2, true}},   {2, 60, 0, {2, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotRecord(b, c.selected, c.x, c.y, 120), c.hot) << c.x << "," << c.y << " sel " << c.selected;
    // A point light has no target; an index out of range selects nothing.
    FilterLightingParam p = b;
    // Light 2 is the selected one, so without its target the pointer at (500, 500) has nothing in
    // reach.
    p.lights[2].kind = LightSourceParam::Point;
    EXPECT_EQ(hotRecord(p, 2, 500, 500, 120), (Hot{}));
    EXPECT_EQ(hotRecord(b, 99, 500, 500, 120), (Hot{}));
    // The search starts at 2R: with R = 10 nothing farther than 20 is hot.
    EXPECT_EQ(hotRecord(b, 0, 25, 0, 10), (Hot{2, false}));
    // 25 would be near enough to light 1 on each axis, but it exceeds the starting distance of 20.
    EXPECT_EQ(hotRecord(b, 0, 0, 25, 10), (Hot{}));
}

TEST(LightingPanel, StripImageDarkColourMarkerAndDashes)
{
    // The circle is split into eight 45 degree sectors, the first centred on 0. The azimuth loses
    // its fraction first: 22.9 and 67.9 lie past 22.5 and 67.5, yet stay in the lower sector as 22
    // and 67. Negative angles wrap, so -22 equals 338.
    struct Strip {
        float azimuth;
        int image;
    } strips[] = {{0.0f, 1}, {22.9f, 1}, {23.0f, 6}, {67.9f, 6}, {90.0f, 2}, {180.0f, 0}, {270.0f, 3},
                  {337.0f, 7}, {338.0f, 1}, {359.9f, 1}, {-22.0f, 1}};
    for (const Strip& s : strips)
        EXPECT_EQ(stripImage(s.azimuth), s.image) << s.azimuth;
    EXPECT_TRUE(isDark(ColorWRGB(0, 0, 0)));
    EXPECT_TRUE(isDark(ColorWRGB(32768, 32768, 32768)));
    EXPECT_FALSE(isDark(ColorWRGB(32900, 32900, 32900)));
    EXPECT_FALSE(isDark(ColorWRGB(0xFFFF, 0xFFFF, 0xFFFF)));
    // A plain average of this colour would be two thirds of full and count as light, so the
    // channels must be weighted, with green counting for much.
    EXPECT_TRUE(isDark(ColorWRGB(0xFFFF, 0, 0xFFFF)));
    // The points run clockwise round a cross, and every third one is the same corner a quarter
    // turn on: (-1, -6), (6, -1), (1, 6) and (-6, 1) from the centre.
    const auto six = targetMarker(50, 60, 6);
    EXPECT_EQ(six[0], (PanelPoint{49, 54}));
    EXPECT_EQ(six[3], (PanelPoint{56, 59}));
    EXPECT_EQ(six[6], (PanelPoint{51, 66}));
    EXPECT_EQ(six[9], (PanelPoint{44, 61}));
    const auto eight = targetMarker(0, 0, 8);
    // The larger marker has thicker arms: five pixels counted inclusively, against three for size
    // 6.
    EXPECT_EQ(eight[1].x - eight[0].x + 1, 5);
    EXPECT_EQ(eight[2], (PanelPoint{2, -2}));
    EXPECT_EQ(eight[11], (PanelPoint{-2, -2}));
    // Both ends are included, so ten steps give eleven points. Halfway, y is -1.5 and becomes -1.
    // Black and the other colour alternate in runs of four.
    const auto line = aimingLine({0, 0}, {10, -3});
    ASSERT_EQ(line.size(), 11u);
    EXPECT_EQ(line[10].at, (PanelPoint{10, -3}));
    EXPECT_EQ(line[5].at, (PanelPoint{5, -1}));
    for (size_t i = 0; i < line.size(); ++i)
        EXPECT_EQ(line[i].black, (i / 4) % 2 == 0) << i;
    EXPECT_TRUE(aimingLine({3, 3}, {3, 3}).empty());
}

TEST(LightingPanel, AddDragAndRemove)
{
    FilterLightingParam b = FilterLightingParam::defaults();
    int selected = 1;
    b.lights[1].kind = LightSourceParam::Parallel;
    b.lights[1].targetX = 100, b.lights[1].targetY = -100;
    // A copy of the selected light at the click, keeping its target...
    ASSERT_TRUE(addLightAt(b, selected, 300, 200, false, kPanel));
    ASSERT_EQ(b.lights.size(), 3u);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(b.lights[2].index, 2);
    EXPECT_EQ(b.lights[2].kind, LightSourceParam::Parallel);
    EXPECT_EQ(b.lights[2].targetX, 100);
    LightSourceParam derived = b.lights[2];
    // Deriving again must change nothing, which shows that the added light already carries derived
    // values matching its new position.
    DeriveLight(derived, kPanel);
    EXPECT_EQ(derived, b.lights[2]);
    // ...or, with Shift, its target offset; clicks are not clamped.
    ASSERT_TRUE(addLightAt(b, selected, 1500, 200, true, kPanel));
    EXPECT_EQ(b.lights[3].x, 1500);
    // The copied light stood at x 300 and the new one stands at 1500, so the target moves by the
    // same 1200.
    EXPECT_EQ(b.lights[3].targetX, 100 + 1200);
    // A drag is clamped, Shift moves the target along.
    dragTo(b, Hot{3, false}, 2000, -50, true, kPanel);
    EXPECT_EQ(b.lights[3].x, 1000);
    // The target follows the clamped move, from 1500 to 1000, and not the pointer's move to 2000,
    // which would have pushed it right by 500.
    EXPECT_EQ(b.lights[3].targetX, 1300 - 500);
    dragTo(b, Hot{3, true}, -5000, 7, false, kPanel);
    EXPECT_EQ(b.lights[3].targetX, -1000);
    EXPECT_EQ(b.lights[3].targetY, 7);
    // Removing renumbers; the selection stays below the count.
    selected = 3;
    // Four entries become three, so the old selection of 3 would point past the end and has to
    // drop to 2.
    removeHot(b, Hot{1, false}, selected, kPanel);
    ASSERT_EQ(b.lights.size(), 3u);
    for (size_t i = 0; i < b.lights.size(); ++i)
        EXPECT_EQ(b.lights[i].index, int(i));
    EXPECT_EQ(selected, 2);
    // "削除" on the target sends it to the centre.
    removeHot(b, Hot{2, true}, selected, kPanel);
    EXPECT_EQ(b.lights.size(), 3u);
    EXPECT_EQ(b.lights[2].targetX, 0);
    EXPECT_EQ(b.lights[2].targetY, 0);
    // Indices out of range change nothing.
    const FilterLightingParam before = b;
    // Entry 0 is not a light and must survive a removal aimed at it.
    removeHot(b, Hot{0, false}, selected, kPanel);
    removeHot(b, Hot{7, false}, selected, kPanel);
    dragTo(b, Hot{-1, false}, 0, 0, false, kPanel);
    int none = 42;
    // Light 1 exists and its target is off the centre, so it is the selection of 42, outside the
    // list, that keeps the target from being reset.
    removeHot(b, Hot{1, true}, none, kPanel);
    EXPECT_EQ(b, before);
    // Shift with a huge stored position stays in range.
    b.lights[1].x = INT32_MIN, b.lights[1].targetX = INT32_MAX;
    selected = 1;
    ASSERT_TRUE(addLightAt(b, selected, 1000, 0, true, kPanel));
    EXPECT_EQ(b.lights.back().targetX, INT32_MAX);
}

TEST(LightingPanel, TheCapStopsAdding)
{
    FilterLightingParam b = FilterLightingParam::defaults();
    int selected = 1;
    // Entry 0 takes a place without counting as a light, so a full list has kMaxLights + 1
    // entries. The ASSERT also ends the loop: a refused add would leave the size unchanged and the
    // loop running for ever.
    while (int(b.lights.size()) <= FilterLightingParam::kMaxLights)
        ASSERT_TRUE(addLightAt(b, selected, 0, 0, false, kPanel));
    EXPECT_EQ(int(b.lights.size()), FilterLightingParam::kMaxLights + 1);
    EXPECT_FALSE(addLightAt(b, selected, 0, 0, false, kPanel));
    EXPECT_EQ(int(b.lights.size()), FilterLightingParam::kMaxLights + 1);
}

} // namespace
} // namespace QV::lighting_panel_test

namespace outline_test {

using QV::LightingPanel::PanelPoint;
using QV::LightingPanel::Segment;

const QV::LightPanelScale kScale{240, 120, 169, 4.0f};

// Derives the angles last, because they follow from the position, height and target set before.
// Tests that change the spread or the kind afterwards do so without deriving again.
QV::LightSourceParam lightOf(int kind, int x, int y, int height, int tx, int ty)
{
    QV::LightSourceParam l;
    l.index = 1;
    l.kind = kind;
    l.x = x;
    l.y = y;
    l.height = height;
    l.targetX = tx;
    l.targetY = ty;
    QV::DeriveLight(l, kScale);
    return l;
}

double distance(PanelPoint a, PanelPoint b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

// Every segment starts where the one before it ended.
void expectChained(const std::vector<Segment>& s)
{
    // Checks the links between neighbours only; a caller that expects a closed outline compares
    // the last end with the first start itself.
    for (size_t i = 1; i < s.size(); ++i)
        EXPECT_EQ(s[i].from, s[i - 1].to) << i;
}

TEST(LightingOutline, FarPointsMoveAlongTheirLine)
{
    // A point more than 1000 outside the panel is moved along its line until the longer axis
    // reaches 15000 beyond the edge. For (2100, 1100) x becomes 240 + 15000 = 15240, a run of
    // 15140 from 100; y rises half as fast, so 100 + 7570 = 7670.
    struct Case {
        PanelPoint from, to, moved;
    } cases[] = {
        {{100, 100}, {150, 200}, {150, 200}},           // inside: kept
        {{100, 100}, {1240, 100}, {1240, 100}},         // exactly 1000 beyond S: kept
        {{100, 100}, {2100, 1100}, {15240, 7670}},      // longer in x, positive
        {{100, 100}, {-1900, 100}, {-15000, 100}},      // longer in x, negative
        {{100, 100}, {600, -2900}, {2616, -15000}},     // longer in y, negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(QV::LightingPanel::farMoved(c.from, c.to, 240), c.moved) << c.to.x << "," << c.to.y;
}

TEST(LightingOutline, PointLightIsACircleOfItsHeight)
{
    const QV::LightSourceParam l = lightOf(QV::LightSourceParam::Point, 250, -200, 300, 0, 0);
    const auto s = QV::LightingPanel::litOutline(l, 240, 120, 169);
    ASSERT_EQ(s.size(), 32u);
    const PanelPoint p = QV::LightingPanel::toPanel(250, -200, 240, 120);
    // A height of 300 thousandths is 300 x 120 / 1000 = 36 pixels; the tolerance of one allows for
    // points rounded to whole pixels.
    for (const Segment& g : s)
        EXPECT_NEAR(distance(g.from, p), 36.0, 1.0);
    expectChained(s);
    EXPECT_EQ(s.back().to, s.front().from);
    EXPECT_EQ(s.front().from, (PanelPoint{p.x + 36, p.y}));
}

TEST(LightingOutline, SpotlightStraightDownIsACircleOfTheHalfAngle)
{
    // Spread 41: half taken in whole degrees, 20.
    QV::LightSourceParam l = lightOf(QV::LightSourceParam::Spotlight, 100, 100, 500, 100, 100);
    l.spreadAngle = 41;
    const auto s = QV::LightingPanel::litOutline(l, 240, 120, 169);
    ASSERT_EQ(s.size(), 32u);
    const PanelPoint p = QV::LightingPanel::toPanel(100, 100, 240, 120);
    // The height of 500 is 60 pixels, and a cone of 20 degrees straight down meets the plane 60 x
    // tan(20), about 21.8 pixels, from the centre.
    const double r = 60.0 * std::tan(20.0 * 3.141592653589793 / 180.0);
    for (const Segment& g : s) {
        EXPECT_NEAR(distance(g.from, p), r, 1.0);
        EXPECT_NEAR(distance(g.to, p), r, 1.0);
    }
    // Both ways start at ray 16 and meet at ray 0.
    EXPECT_EQ(s[0].from, s[16].from);
    // The outline is two runs of sixteen segments, one for each way round, so segment 16 does not
    // continue segment 15 and the list is not one chain.
    EXPECT_EQ(s[15].to, s[31].to);
}

TEST(LightingOutline, SpotlightReachingPastTheHorizonStopsAndMovesFarPoints)
{
    // Low and aimed far away: the cone's upper edge points away from the plane.
    QV::LightSourceParam l = lightOf(QV::LightSourceParam::Spotlight, 0, 0, 10, 20, 0);
    l.spreadAngle = 89;
    const auto s = QV::LightingPanel::litOutline(l, 240, 120, 169);
    ASSERT_FALSE(s.empty());
    // Rays that miss the plane add no segment, so fewer than the full 32 remain.
    EXPECT_LT(s.size(), 32u);
    bool far = false;
    for (const Segment& g : s) {
        // Segments start inside the panel; only their ends may lie far out, and those stay within
        // 15000 of its edges.
        EXPECT_TRUE(g.from.x >= 0 && g.from.x < 240 && g.from.y >= 0 && g.from.y < 240);
        EXPECT_GE(g.to.x, -15000);
        EXPECT_LE(g.to.x, 240 + 15000);
        EXPECT_GE(g.to.y, -15000);
        EXPECT_LE(g.to.y, 240 + 15000);
        far = far || g.to.x == -15000 || g.to.x == 15240 || g.to.y == -15000 || g.to.y == 15240;
    }
    // Without this the limits above would also hold if no point had been moved; at least one end
    // must sit exactly on the far border.
    EXPECT_TRUE(far);
}

TEST(LightingOutline, ParallelBandIsARotatedRectangle)
{
    // Aimed to the right (azimuth 90): the band runs along x, D x (30 / 2) / 100 = 25 to either side.
    const QV::LightSourceParam l = lightOf(QV::LightSourceParam::Parallel, 0, 0, 500, 500, 0);
    ASSERT_NEAR(l.azimuth, 90.0f, 0.01f);
    const auto s = QV::LightingPanel::litOutline(l, 240, 120, 169);
    ASSERT_EQ(s.size(), 4u);
    expectChained(s);
    EXPECT_EQ(s.back().to, s.front().from);
    const double tilt = double(l.tilt);
    // The light hangs 60 pixels above the plane, so an edge d degrees from straight down lands 60
    // x tan(d) to the right of the centre. At a tilt of 45 the edges at 22.5 and 67.5 would land
    // at 145 and 265.
    const auto reach = [&](double d) { return int(std::round(120 + 60 * std::tan(d * 3.141592653589793 / 180))); };
    // The corners go along the upper side from the near to the far edge, then back along the lower
    // side.
    EXPECT_EQ(s[0].from, (PanelPoint{reach(tilt - 22.5), 120 - 25}));
    EXPECT_EQ(s[1].from, (PanelPoint{reach(tilt + 22.5), 120 - 25}));
    EXPECT_EQ(s[2].from, (PanelPoint{reach(tilt + 22.5), 120 + 25}));
    EXPECT_EQ(s[3].from, (PanelPoint{reach(tilt - 22.5), 120 + 25}));
}

TEST(LightingOutline, UnknownKindDrawsNothing)
{
    QV::LightSourceParam l = lightOf(QV::LightSourceParam::Point, 0, 0, 300, 0, 0);
    // The kind is changed after deriving, so only litOutline meets the unknown value.
    l.kind = 7;
    EXPECT_TRUE(QV::LightingPanel::litOutline(l, 240, 120, 169).empty());
}

} // namespace outline_test
