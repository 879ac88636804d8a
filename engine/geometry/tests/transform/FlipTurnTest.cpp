/*
 * Checks in-place mirroring, quarter-turn copies and their undo records against plain array
 * models. A test reads the planes of a node into arrays, runs the operation, and compares the
 * planes with the model's mirror or turn applied to each array. flip changes the node itself, so
 * its input must be read beforehand, while rotated90 leaves the source alone and returns a new
 * node that the caller owns.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/geometry/tests/transform/PlaneArrays.h"
#include "engine/geometry/transform/Flip.h"
#include "engine/geometry/transform/GeometryUndo.h"
#include "engine/geometry/transform/QuarterTurns.h"

namespace QV {
namespace {

using testing::mapNode;
using testing::NodeArrays;
using testing::PlaneArray;
using testing::readNode;

// A horizontal flip takes column x to w - 1 - x; a vertical one takes row y to h - 1 - y.
struct FlipSizeCase {
    int w, h;
    bool vertical, horizontal;
};

class FlipDifferential : public ::testing::TestWithParam<FlipSizeCase> {};

TEST_P(FlipDifferential, EqualsThePlainMirrorWithTheMask)
{
    const FlipSizeCase c = GetParam();
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(c.w, c.h, true));
    const NodeArrays before = readNode(n.get());
    flip(n.get(), c.vertical, c.horizontal, true);
    const NodeArrays want =
        mapNode(before, [&](const PlaneArray& p) { return testing::mirrored(p, c.vertical, c.horizontal); });
    EXPECT_TRUE(readNode(n.get()) == want);
}

// Multiples of 64 in one direction take the tile mirror; every other size
// and both directions together the row flip.
INSTANTIATE_TEST_SUITE_P(Sizes, FlipDifferential,
                         ::testing::Values(FlipSizeCase{128, 64, false, true}, FlipSizeCase{192, 128, false, true},
                                           FlipSizeCase{192, 192, true, false}, FlipSizeCase{128, 320, true, false},
                                           FlipSizeCase{128, 128, true, true}, FlipSizeCase{100, 64, false, true},
                                           FlipSizeCase{100, 64, true, false}, FlipSizeCase{70, 33, true, true},
                                           FlipSizeCase{65, 1, false, true}, FlipSizeCase{1, 65, true, false},
                                           FlipSizeCase{130, 131, true, false}, FlipSizeCase{150, 201, true, true},
                                           FlipSizeCase{200, 257, false, true}));

TEST(FlipTest, TilePathAndRowPathGiveTheSameMirror)
{
    // 128x128 horizontal takes tiles; the same content as 128x128 both ways
    // then vertical back takes rows: both must be the exact mirror.
    std::unique_ptr<FBitmapRGB> a(testing::patternedRGB(128, 128, true));
    std::unique_ptr<FBitmapRGB> b(testing::patternedRGB(128, 128, true));
    flip(a.get(), false, true, true);
    // The vertical mirror done here is cancelled by the next call, which leaves b with the
    // horizontal mirror alone.
    flip(b.get(), true, true, true);
    flip(b.get(), true, false, true);   // tile path, vertical
    EXPECT_TRUE(readNode(a.get()) == readNode(b.get()));
}

TEST(FlipTest, HiddenMaskIsMirroredAndPixelsUnderTransparentTilesMove)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(128, 64, true));
    // Hiding the mask does not exempt it: with the mask flag set it has to be mirrored along with
    // the colours, or the two would no longer match.
    n->mask->setVisible(false);
    // The mask's first tile column is fully transparent: its pixels move too.
    const NodeArrays before = readNode(n.get());
    flip(n.get(), false, true, true);
    EXPECT_TRUE(readNode(n.get()) == mapNode(before, [](const PlaneArray& p) { return testing::mirrored(p, false, true); }));
}

TEST(FlipTest, WithoutTheMaskFlagTheMaskStays)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(100, 40, true));
    const PlaneArray mask = testing::readPlane(n->mask);
    flip(n.get(), true, true, false);
    EXPECT_TRUE(testing::readPlane(n->mask) == mask);
}

TEST(FlipTest, NodeThatIsNotEditableKeepsItsPixels)
{
    // Width 128 goes through the tile mirror and width 100 through the row flip, so both ways have
    // to respect the flag.
    for (int w : {128, 100}) {
        std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(w, 64, false));
        const NodeArrays before = readNode(n.get());
        n->editable = 0;
        flip(n.get(), false, true, false);
        EXPECT_TRUE(readNode(n.get()) == before) << w;
    }
}

TEST(FlipTest, NoDirectionChangesNothing)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(70, 20, true));
    const NodeArrays before = readNode(n.get());
    flip(n.get(), false, false, true);
    EXPECT_TRUE(readNode(n.get()) == before);
}

// The node may also be a single plane instead of a layer with channels.
TEST(FlipTest, PlaneNodeIsMirrored)
{
    std::unique_ptr<FBitmap> n(FBitmap::createNBit(90, 7, 1, 16, nullptr));
    const PlaneArray a = testing::patternPlane(90, 7, 2, false);
    testing::writePlane(n.get(), a);
    flip(n.get(), true, true, true);
    EXPECT_TRUE(testing::readPlane(n.get()) == testing::mirrored(a, true, true));
}

TEST(ReverseRowsTest, ReversesEachRowAndKeepsTheMiddle)
{
    uint16_t s[6] = {1, 2, 3, 4, 5, 6};
    // The arguments are the row length and the number of rows, with rows directly after one
    // another. In a row of odd length the middle sample stays: {1, 2, 3} becomes {3, 2, 1}.
    reverseRows(s, 3, 2);
    const uint16_t want[6] = {3, 2, 1, 6, 5, 4};
    EXPECT_TRUE(std::equal(s, s + 6, want));
}

// The number of quarter turns may go past 3; 5 is a full circle plus one and must equal 1.
struct TurnSizeCase {
    int w, h, turns;
};

class TurnDifferential : public ::testing::TestWithParam<TurnSizeCase> {};

TEST_P(TurnDifferential, EqualsThePlainTurnWithTheMask)
{
    const TurnSizeCase c = GetParam();
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(c.w, c.h, true));
    n->setOffset(Point(5, 9));
    std::unique_ptr<FBitmap> t(rotated90(n.get(), c.turns, true));
    ASSERT_NE(t, nullptr);
    const NodeArrays want = mapNode(readNode(n.get()), [&](const PlaneArray& p) { return testing::turned(p, c.turns); });
    EXPECT_TRUE(readNode(t.get()) == want);
    // A whole number of circles is a plain copy and keeps the offset. For other counts no offset
    // is checked here, since the new place depends on the size of the document around the node.
    if ((c.turns & 3) == 0) {
        EXPECT_EQ(t->offset, Point(5, 9));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TurnDifferential,
                         ::testing::Values(TurnSizeCase{100, 30, 1}, TurnSizeCase{100, 30, 2}, TurnSizeCase{100, 30, 3},
                                           TurnSizeCase{100, 30, 0}, TurnSizeCase{100, 30, 5}, TurnSizeCase{128, 192, 1},
                                           TurnSizeCase{128, 192, 3}, TurnSizeCase{65, 129, 1}, TurnSizeCase{65, 129, 2},
                                           TurnSizeCase{1, 1, 1}, TurnSizeCase{200, 7, 3}));

TEST(QuarterTurnsTest, CornerLandsWhereTheTurnSays)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(100, 30, false));
    std::unique_ptr<FBitmap> t(rotated90(n.get(), 1, false));
    ASSERT_EQ(t->width, 30);
    ASSERT_EQ(t->height, 100);
    // One clockwise turn takes (x, y) to (h - 1 - y, x), so the top left sample of the 100x30
    // source lands at (29, 0), the top right of the 30x100 copy.
    EXPECT_EQ(t->channel(0)->valueAt(Point(29, 0)), n->channel(0)->valueAt(Point(0, 0)));
    EXPECT_EQ(t->mask, nullptr);
}

TEST(QuarterTurnsTest, HiddenMaskAndHiddenChannelAreCarried)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(70, 40, true));
    // Hidden planes must be turned with the others; left as they were, they would stay 70x40 in a
    // 40x70 node.
    n->mask->setVisible(false);
    n->channel(1)->setVisible(false);
    std::unique_ptr<FBitmap> t(rotated90(n.get(), 3, true));
    const NodeArrays want = mapNode(readNode(n.get()), [](const PlaneArray& p) { return testing::turned(p, 3); });
    EXPECT_TRUE(readNode(t.get()) == want);
}

TEST(QuarterTurnsTest, NodeWithoutPixelsGivesNull)
{
    std::unique_ptr<FBitmap> g(FBitmap::createNBit(10, 10, 1, 16, nullptr));
    // A boundless node has no pixels to turn, so the result is null, just as for a null node.
    g->boundless = 1;
    EXPECT_EQ(rotated90(g.get(), 1, true), nullptr);
    EXPECT_EQ(rotated90(nullptr, 1, true), nullptr);
}

TEST(GeometryUndoTest, UndoRevTwiceGivesBackEachState)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(100, 65, true));
    const NodeArrays before = readNode(n.get());
    flip(n.get(), true, true, true);
    const NodeArrays after = readNode(n.get());
    // Built after the flip and given just the node and the directions. A mirror is its own
    // inverse, so the same step serves as undo and as redo.
    FBitmap::UndoRev u(n.get(), true, true);
    EXPECT_EQ(u.memorySize(), 12);
    u.apply(true);
    EXPECT_TRUE(readNode(n.get()) == before);
    u.apply(true);
    EXPECT_TRUE(readNode(n.get()) == after);
}

TEST(GeometryUndoTest, UndoRot90TwiceGivesBackEachState)
{
    for (int turns : {1, 2, 3}) {
        std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(100, 30, true));
        const NodeArrays before = readNode(n.get());
        std::unique_ptr<FBitmap> t(rotated90(n.get(), turns, true));
        // The turned planes move into n, so the node keeps its identity and the undo record can
        // refer to it; t is left with the old contents.
        n->swapContent(t.get(), false);
        const NodeArrays after = readNode(n.get());
        // Unlike a mirror, a single turn is not its own inverse: the first apply has to turn back
        // and the second forward again. For one turn, going back equals three turns forward.
        FBitmap::UndoRot90 u(n.get(), turns);
        EXPECT_EQ(u.memorySize(), 12);
        u.apply(true);
        // After one or three turns the node is 30 wide, so this shows that the size came back with
        // the samples.
        EXPECT_EQ(n->width, 100);
        EXPECT_TRUE(readNode(n.get()) == before) << turns;
        u.apply(true);
        EXPECT_TRUE(readNode(n.get()) == after) << turns;
    }
}

} // namespace
} // namespace QV
