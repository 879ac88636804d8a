// The shape and rectangle edge cases the engine relies on, run against the
// feedback shapes and float rectangle it uses.
#include <gtest/gtest.h>

#include <memory>

#include "engine/geometry/GStroke.h"
#include "engine/tiles/FRect.h"
#include "engine/tiles/tests/ExpectRect.h"

namespace QV {
namespace {

// Fixes what shapes and rectangles return for unusual input: an anchored line, a frame that was
// never set, swapped edges and a cloned shape. Edges are given as left, top, right, bottom. A
// rectangle shrunk to a point still counts as set, which is different from an unset one.
TEST(FeedbackShapeTest, AnAnchoredShapeIsBoundedByItsAnchor)
{
    GStrokeLine line(TmpPoint<float>(0, 0), TmpPoint<float>(40, 50));
    line.anchor = TmpPoint<float>(7, 8);
    // Once this is set, the end points (0, 0) and (40, 50) no longer count towards the bounds.
    line.anchored = 1;
    const FRect r = line.bounds();
    EXPECT_TRUE(r.isSet());
    test::expectEdges(r, 7.0f, 8.0f, 7.0f, 8.0f);
}

TEST(FeedbackShapeTest, AnUnsetFrameTranslatedBecomesThePoint)
{
    GStrokeRect rect{FRect(), 0};
    rect.translate(TmpPoint<float>(5, 7));
    const FRect r = rect.shapeBounds();
    EXPECT_TRUE(r.isSet());
    test::expectEdges(r, 5.0f, 7.0f, 5.0f, 7.0f);
}

TEST(FeedbackShapeTest, RectangleOperations)
{
    FRect grow(2, 2, 5, 5);
    // The added rectangle has its edges swapped and counts as 0 to 10, so left drops from 2 to 0
    // and right grows from 5 to 10.
    grow.unite(FRect(10, 10, 0, 0));
    EXPECT_EQ(grow.left, 0.0f);
    EXPECT_EQ(grow.right, 10.0f);
    FRect unset;
    // Offsetting must not turn an unset rectangle into a set one, so its edges stay at 0.
    unset.offsetEdges(1, 1, -1, -1);
    EXPECT_FALSE(unset.isSet());
    EXPECT_EQ(unset.left, 0.0f);
    FRect inset(0, 0, 10, 10);
    inset.offsetEdges(2, 2, -2, -2);
    EXPECT_EQ(inset.left, 2.0f);
    EXPECT_EQ(inset.right, 8.0f);
    FRect ordered;
    // With true the edges are sorted: left is the smaller of 9 and 1, bottom the larger of 8 and
    // 2.
    ordered.assign(FRect(9, 8, 1, 2), true);
    EXPECT_EQ(ordered.left, 1.0f);
    EXPECT_EQ(ordered.bottom, 8.0f);
}

TEST(FeedbackShapeTest, ACloneHasFreshBaseFields)
{
    GStrokeLine line(TmpPoint<float>(1, 2), TmpPoint<float>(3, 4));
    line.tag = 5;
    line.anchored = 1;
    std::unique_ptr<GStrokeLine> c(line.clone());
    // The clone copies the end points but not the 5 and 1 set above.
    EXPECT_EQ(c->tag, -1);
    EXPECT_EQ(c->anchored, 0);
    EXPECT_EQ(c->end, TmpPoint<float>(3, 4));
}

} // namespace
} // namespace QV
