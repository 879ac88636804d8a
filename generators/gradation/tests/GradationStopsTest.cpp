/*
 * Pins down the editing of gradation stops on a preview strip, in pixel coordinates and in
 * positions from 0 to 1000. One group of tests turns mouse coordinates into positions, stops,
 * swatches and marker shapes, all on the shared geometry kGeo. Another changes stop lists by
 * adding, dragging, deleting and colouring, and the last applies the buttons. Stops carry a
 * distinct red value as their identity, so reds shows the order after a change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "generators/gradation/GradationSetting.h"
#include "generators/gradation/GradationStops.h"

namespace QV {
namespace {

// A preview of side 232 at (10, 20): the strip spans x 26..225 (200 pixels)
// and starts at y 106.
const GradationPreviewGeometry kGeo{10, 20, 232};

// Only red varies, which lets a test follow a stop after its index or position has changed.
GradationStop stop(uint16_t red, int position)
{
    return GradationStop{red, 0, 0, position, 0xFFFF};
}

std::vector<uint16_t> reds(const std::vector<GradationStop>& s)
{
    std::vector<uint16_t> out;
    for (const GradationStop& x : s)
        out.push_back(x.red);
    return out;
}

// The strip is 200 pixels wide, so one pixel is worth 5 units: x 126 is 100 pixels in and gives
// 500. While dragging, the range narrows to 1..999, so an inner stop cannot land on either end.
TEST(GradationStrip, PositionsAlongTheStripAreClamped)
{
    struct Case {
        int x;
        bool drag;
        int position;
    };
    for (const Case& c : {Case{26, false, 0}, Case{126, false, 500}, Case{226, false, 1000}, Case{0, false, 0},
                          Case{400, false, 1000}, Case{26, true, 1}, Case{400, true, 999}, Case{127, true, 505},
                          Case{25, false, 0}})
        EXPECT_EQ(GradationStops::positionAt(kGeo, c.x, c.drag), c.position) << c.x << " " << c.drag;
    // The strip is 32 narrower than the preview, so a side of 32 leaves no width to divide by and
    // the position is 0.
    EXPECT_EQ(GradationStops::positionAt(GradationPreviewGeometry{0, 0, 32}, 50, false), 0);
}

// The nearest marker wins if it is less than 16 pixels away: x 77 is 15 from the marker at 62 and
// hits, x 78 is 16 away and misses. At x 54 the markers at 46 and 62 are both 8 away and the lower
// index is taken. With shift held nothing is found.
TEST(GradationStrip, StopsAreFoundWithinSixteenPixels)
{
    const std::vector<GradationStop> s = {stop(1, 0), stop(2, 100), stop(3, 180), stop(4, 1000)};
    // Markers at x 26, 46, 62 and 226.
    struct Case {
        int x;
        bool shift;
        int index;
    };
    for (const Case& c : {Case{26, false, 0}, Case{35, false, 0}, Case{54, false, 1}, Case{55, false, 2},
                          Case{77, false, 2}, Case{78, false, GradationStops::kNoStop}, Case{211, false, 3},
                          Case{210, false, GradationStops::kNoStop}, Case{26, true, GradationStops::kNoStop}})
        EXPECT_EQ(GradationStops::stopAt(kGeo, s, c.x, c.shift), c.index) << c.x;
    // On a tie the lower index stays.
    const std::vector<GradationStop> twin = {stop(1, 0), stop(2, 500), stop(3, 500), stop(4, 1000)};
    EXPECT_EQ(GradationStops::stopAt(kGeo, twin, 126, false), 1);
    EXPECT_EQ(GradationStops::stopAt(kGeo, {}, 126, false), GradationStops::kNoStop);
}

// A marker's base lies 16 pixels above its apex and reaches 16 to each side. The first stop keeps
// only its left half and the last only its right half, so the end markers do not cover the strip's
// inside.
TEST(GradationStrip, MarkersAreTrianglesWithHalvesAtTheEnds)
{
    const StopMarker first = GradationStops::marker(kGeo, 0, 3, 0, false);
    EXPECT_EQ(first.apexX, 26);
    EXPECT_EQ(first.apexY, 113);
    EXPECT_EQ(first.baseY, 97);
    EXPECT_EQ(first.leftX, 10);
    EXPECT_EQ(first.rightX, 26);
    const StopMarker mid = GradationStops::marker(kGeo, 1, 3, 333, true);
    // Position 333 lies 66.6 pixels along the strip and is cut to 66. The true flag raises the
    // apex by 8, from 113 to 105.
    EXPECT_EQ(mid.apexX, 26 + 66);
    EXPECT_EQ(mid.apexY, 105);
    EXPECT_EQ(mid.leftX, 76);
    EXPECT_EQ(mid.rightX, 108);
    const StopMarker last = GradationStops::marker(kGeo, 2, 3, 1000, false);
    EXPECT_EQ(last.leftX, 226);
    EXPECT_EQ(last.rightX, 242);
}

// Swatches are 60 pixels square. Kind 0 has one in each corner of the preview, kind 1 has two at
// mid height from y 106 to 165, and kind 2 has none. The right column starts at 10 + 232 - 60 =
// 182, and the far edges are exclusive, so 241 hits and 242 misses.
TEST(GradationStrip, SwatchesAndStripAreHitWhereTheyAreDrawn)
{
    struct Case {
        int kind, x, y, swatch;
    };
    for (const Case& c : {Case{0, 10, 20, 0}, Case{0, 69, 79, 0}, Case{0, 70, 20, -1}, Case{0, 182, 20, 1},
                          Case{0, 10, 192, 2}, Case{0, 241, 251, 3}, Case{0, 242, 251, -1}, Case{1, 10, 106, 0},
                          Case{1, 10, 105, -1}, Case{1, 182, 165, 1}, Case{1, 10, 20, -1}, Case{2, 10, 106, -1}})
        EXPECT_EQ(GradationStops::swatchAt(kGeo, c.kind, c.x, c.y), c.swatch) << c.kind << " " << c.x << "," << c.y;
    // The clickable strip spans the full preview width and starts above the drawn one, at y 89,
    // which takes in part of the markers.
    EXPECT_TRUE(GradationStops::onStrip(kGeo, 10, 89));
    EXPECT_FALSE(GradationStops::onStrip(kGeo, 10, 88));
    EXPECT_TRUE(GradationStops::onStrip(kGeo, 241, 165));
    EXPECT_FALSE(GradationStops::onStrip(kGeo, 242, 120));
    EXPECT_FALSE(GradationStops::onStrip(kGeo, 50, 166));
}

// A hidden index i is stored as -2 - i, so it stays negative and can be turned back. -1 and
// kNoStop stand for no index and pass through both ways unchanged.
TEST(GradationStrip, ShiftHidesAndRevealsHoveredIndexes)
{
    EXPECT_EQ(GradationStops::hide(0), -2);
    EXPECT_EQ(GradationStops::hide(3), -5);
    EXPECT_EQ(GradationStops::hide(-1), -1);
    EXPECT_EQ(GradationStops::hide(GradationStops::kNoStop), GradationStops::kNoStop);
    EXPECT_EQ(GradationStops::reveal(-5), 3);
    EXPECT_EQ(GradationStops::reveal(-1), -1);
    EXPECT_EQ(GradationStops::reveal(GradationStops::kNoStop), GradationStops::kNoStop);
}

TEST(GradationStrip, AddingDraggingAndDeletingStops)
{
    std::vector<GradationStop> s = {stop(1, 0), stop(2, 400), stop(3, 400), stop(4, 1000)};
    // A new stop goes after those at its position or before.
    EXPECT_EQ(GradationStops::addStop(s, 400, GradationRgb{9, 0, 0}), 3);
    EXPECT_EQ(s[3].mark, 0);
    // Position 0 is already taken by the first stop, so the new one becomes index 1 and the first
    // stop stays first.
    EXPECT_EQ(GradationStops::addStop(s, 0, GradationRgb{8, 0, 0}), 1);
    // At 1000 the new stop lands behind the old last one, so it becomes the new end of the list.
    EXPECT_EQ(GradationStops::addStop(s, 1000, GradationRgb{7, 0, 0}), 6);
    EXPECT_EQ(reds(s), (std::vector<uint16_t>{1, 8, 2, 3, 9, 4, 7}));

    std::vector<GradationStop> d = {stop(1, 0), stop(2, 300), stop(3, 600), stop(4, 1000)};
    // Stop 1 dragged past stop 2 changes places and stays the dragged one.
    EXPECT_EQ(GradationStops::dragInner(d, 1, 700), 2);
    EXPECT_EQ(reds(d), (std::vector<uint16_t>{1, 3, 2, 4}));
    EXPECT_EQ(d[2].position, 700);
    // The ends do not move.
    EXPECT_EQ(GradationStops::dragInner(d, 0, 500), 0);
    EXPECT_EQ(GradationStops::dragInner(d, 3, 500), 3);
    EXPECT_EQ(d[0].position, 0);
    EXPECT_EQ(d[3].position, 1000);

    // Deleting needs the multi-colour kind and an inner stop; both ends always refuse.
    EXPECT_TRUE(GradationStops::canDelete(GradationSetting::MultiColour, 4, 1));
    EXPECT_FALSE(GradationStops::canDelete(GradationSetting::MultiColour, 4, 0));
    EXPECT_FALSE(GradationStops::canDelete(GradationSetting::MultiColour, 4, 3));
    EXPECT_FALSE(GradationStops::canDelete(GradationSetting::FourColour, 4, 1));
    EXPECT_FALSE(GradationStops::canDelete(GradationSetting::MultiColour, 4, GradationStops::kNoStop));
    EXPECT_TRUE(GradationStops::remove(d, 1));
    EXPECT_EQ(reds(d), (std::vector<uint16_t>{1, 2, 4}));
    // Three stops are left, so index 3 is now one past the end.
    EXPECT_FALSE(GradationStops::remove(d, 3));
    EXPECT_FALSE(GradationStops::remove(d, -80000));
}

// Hovered indexes can be hidden ones such as -2 and -5, kNoStop, or past the end after a deletion.
// Each must be refused with the list untouched.
TEST(GradationStrip, NegativeHoveredIndexesNeverWrite)
{
    std::vector<GradationStop> s = {stop(1, 0), stop(2, 1000)};
    for (int hovered : {-1, -2, -5, GradationStops::kNoStop, 2, 100})
        EXPECT_FALSE(GradationStops::setColour(s, hovered, GradationRgb{9, 9, 9})) << hovered;
    EXPECT_EQ(reds(s), (std::vector<uint16_t>{1, 2}));
    EXPECT_TRUE(GradationStops::setColour(s, 1, GradationRgb{9, 9, 9}));
    EXPECT_EQ(s[1].green, 9);
}

TEST(GradationStrip, NewStopsStartFromThePreviewWithoutItsDirection)
{
    ToolGradation preview;
    preview.type = ToolGradation::LinearStops;
    preview.stops = {GradationStop{0, 0, 0, 0, 0xFFFF}, GradationStop{65535, 65535, 65535, 1000, 0xFFFF}};
    preview.param1 = 90;
    preview.width = preview.height = 201;
    // Column 100 of 201 is halfway, which gives 32767.5, truncated to 32767. That result needs the
    // gradation read at angle 0, while the caller's preview must still hold its 90 afterwards.
    const GradationRgb c = GradationStops::newStopColour(kGeo, preview, 126);
    EXPECT_EQ(preview.param1, 90);
    EXPECT_EQ(c.red, 32767);  // column 100 of 201, read left to right
}

// Green alone counts as light and red alone does not, so the channels are weighted. For greys the
// limit lies just above 0x8000: that value is still dark and 0x8002 is light.
TEST(GradationStrip, LightColoursByLuma)
{
    EXPECT_TRUE(GradationStops::isLight(GradationStop{65535, 65535, 65535, 0, 0}));
    EXPECT_FALSE(GradationStops::isLight(GradationStop{65535, 0, 0, 0, 0}));
    EXPECT_TRUE(GradationStops::isLight(GradationStop{0, 65535, 0, 0, 0}));
    EXPECT_FALSE(GradationStops::isLight(GradationStop{0x8000, 0x8000, 0x8000, 0, 0}));
    EXPECT_TRUE(GradationStops::isLight(GradationStop{0x8002, 0x8002, 0x8002, 0, 0}));
}

TEST(GradationButtons, EachButtonPermutesTheColoursOfItsKind)
{
    struct Case {
        int kind, button;
        std::vector<uint16_t> after;  // reds of stops 1, 2, 3, ... after the button
    };
    // Kind 0 lists the corners as top left, top right, bottom left, bottom right. So {3, 4, 1, 2}
    // swaps top and bottom, {2, 1, 4, 3} swaps left and right, and {2, 4, 1, 3} is a quarter turn
    // anticlockwise. For kind 2, 3395 reverses the colours while 3401 and 3402 shift them by one
    // place.
    const Case cases[] = {
        {0, 3394, {3, 4, 1, 2}}, {0, 3395, {2, 1, 4, 3}}, {0, 3396, {4, 3, 2, 1}}, {0, 3397, {2, 1, 3, 4}},
        {0, 3398, {1, 2, 4, 3}}, {0, 3399, {3, 2, 1, 4}}, {0, 3400, {1, 4, 3, 2}}, {0, 3401, {2, 4, 1, 3}},
        {0, 3402, {3, 1, 4, 2}}, {0, 3403, {1, 2, 3, 4}}, {1, 3395, {2, 1}},       {1, 3394, {1, 2}},
        {1, 3401, {1, 2}},       {2, 3395, {5, 4, 3, 2, 1}}, {2, 3401, {2, 3, 4, 5, 1}}, {2, 3402, {5, 1, 2, 3, 4}},
        {2, 3394, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        std::vector<GradationStop> s;
        const size_t n = c.kind == 0 ? 4 : (c.kind == 1 ? 2 : 5);
        // Red is i + 1 and mark is i, so a stop that moved as a whole still has a mark one less
        // than its red.
        for (size_t i = 0; i < n; ++i)
            s.push_back(GradationStop{uint16_t(i + 1), 0, 0, int32_t(i * 100), uint16_t(i)});
        const bool applied = GradationStops::applyButton(c.kind, c.button, s);
        // The returned flag must agree with buttonEnabled, so the user interface and the action
        // cannot differ on which buttons work.
        EXPECT_EQ(applied, GradationStops::buttonEnabled(c.kind, c.button)) << c.kind << " " << c.button;
        EXPECT_EQ(reds(s), c.after) << c.kind << " " << c.button;
        if (c.kind == 2) {
            // Multi-colour buttons leave positions and marks in place.
            for (size_t i = 0; i < n; ++i) {
                EXPECT_EQ(s[i].position, int32_t(i * 100));
                EXPECT_EQ(s[i].mark, i);
            }
        }
        if (c.kind == 0 && applied) {
            // Four-colour buttons move whole stops.
            for (const GradationStop& x : s)
                EXPECT_EQ(x.mark, x.red - 1);
        }
    }
}

// Stop i of n goes to i * 1000 / (n - 1), cut to an integer: with 4 stops the inner ones land on
// 333 and 666.
TEST(GradationButtons, SpreadEvenly)
{
    struct Case {
        int count;
        std::vector<int32_t> positions;
    };
    for (const Case& c : {Case{2, {0, 1000}}, Case{3, {0, 500, 1000}}, Case{4, {0, 333, 666, 1000}},
                          Case{7, {0, 166, 333, 500, 666, 833, 1000}}}) {
        std::vector<GradationStop> s;
        for (int i = 0; i < c.count; ++i)
            s.push_back(stop(uint16_t(i), i == c.count - 1 ? 1000 : (i == 0 ? 0 : 990 - i)));
        ASSERT_TRUE(GradationStops::applyButton(GradationSetting::MultiColour, GradationStops::SpreadEvenly, s));
        std::vector<int32_t> got;
        for (const GradationStop& x : s)
            got.push_back(x.position);
        EXPECT_EQ(got, c.positions) << c.count;
    }
}

} // namespace
} // namespace QV
