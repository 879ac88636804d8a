// The path overlay: path lists, dirty areas, marks and feedback copies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Guide.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/View.h"
#include "engine/geometry/tests/PathFixtures.h"
#include "engine/geometry/tests/RecordingDC.h"
#include "engine/tiles/tests/ExpectRect.h"

namespace QV::FStroke {
namespace {

using test::P;

using QV::test::expectSetRect;

// A contour of two units gives one run of 7 points, a start and three for each unit. The closed
// one repeats its first point at the end.
TEST(ViewTest, DrawPathListsEachContourOnce)
{
    Basis b;
    test::addContour(b, 2, false, 0, 0);
    test::addContour(b, 2, true, 0, 100);
    View v(&b);
    // Each point is multiplied by the scale and then shifted by the origin, so (10, 100) becomes
    // (10*2 + 10, 100*2 + 20) = (30, 220).
    v.scale = 2;
    QV::test::RecordingDC dc;
    v.drawPath(dc, Point(10, 20), 0xFFFFFF);
    ASSERT_EQ(dc.beziers.size(), 2u);
    // Newest first: the closed contour, from its newest unit round to the
    // anchor it started on.
    const std::vector<P> closed = {{30, 220}, {36, 212}, {44, 212}, {10, 220},
                                   {16, 212}, {24, 212}, {30, 220}};
    const std::vector<P> open = {{10, 20}, {16, 12}, {24, 12}, {30, 20}, {36, 12}, {44, 12}, {50, 20}};
    EXPECT_EQ(dc.beziers[0], closed);
    EXPECT_EQ(dc.beziers[1], open);
    EXPECT_EQ(dc.colours[0], 0xFFFFFFu);
}

TEST(ViewTest, DirtyAreaIsWhatTheMarksChanged)
{
    Basis b;
    test::Built c = test::addContour(b, 2, false, 0, 0);
    c.anchors[1]->setPosition(P(10, 50), 0);   // the unchanged mark lies below the rest
    delete b.activate(c.anchors[0], false, true);
    View v(&b);
    // The view has to be registered with the path set to hear about later changes.
    b.addView(&v);
    FRect r, margin;
    v.takeDirtyRect(r, &margin);
    expectSetRect(r, 0, -4, 20, 50);   // everything is new
    // The margin is kept apart from the area, so the area itself stays exact in path coordinates.
    expectSetRect(margin, -3, -3, 5, 5);

    delete b.deactivate(c.anchors[0], false);
    delete b.activate(c.anchors[2], false, true);
    v.takeDirtyRect(r, &margin);
    // Only the marks that came or went count: those of anchor 0 and anchor 2 with their handles at
    // y = -4. The mark at (10, 50) is in both lists and cancels out, or the bottom edge would be
    // 50.
    expectSetRect(r, 0, -4, 20, 0);   // the chain anchor at (10, 50) stayed

    // Taking the area also clears it, so with no change in between the second call returns an
    // unset rectangle and resets the margin too.
    v.takeDirtyRect(r, &margin);
    EXPECT_FALSE(r.isSet());
    EXPECT_FALSE(margin.isSet());

    // Moving a unit's point marks its bounds before and after.
    c.anchors[2]->setPosition(P(30, 0), 0);
    v.takeDirtyRect(r, nullptr);
    // The second unit spans x from 10 to 20 before and from 10 to 30 after, and the union is
    // reported. Its handles at y = -4 and its anchor at (10, 50) give the top and bottom.
    expectSetRect(r, 10, -4, 30, 50);
}

TEST(ViewTest, MarksAreDrawnAsAnchoredCopies)
{
    Basis b;
    test::Built c = test::addContour(b, 1, false, 0, 0);
    View v(&b);
    b.addView(&v);
    delete b.activate(c.anchors[0], false, true);
    v.scale = 0.5;
    QV::test::RecordingDC dc;
    v.drawGuides(dc, Point(3, 4), 7);
    ASSERT_EQ(dc.shapeCalls.size(), 1u);
    const auto& call = dc.shapeCalls[0];
    EXPECT_EQ(call.types, (std::vector<int32_t>{GStroke::TypeRect, GStroke::TypeLine, GStroke::TypeRect,
                                                GStroke::TypeRect}));
    // The three rectangles are anchored and the line is not.
    EXPECT_EQ(call.anchored, (std::vector<uint8_t>{1, 0, 1, 1}));
    EXPECT_EQ(call.zoom, 0.5f);
    EXPECT_EQ(call.origin, Point(3, 4));
    EXPECT_EQ(v.marks.count(), 4);
}

// Adding the marker queues a copy in each view and the refresh queues another that erases it, so
// the pair cancels when both are drawn. The list of shown shapes is empty by then, although
// nothing has been flushed yet.
TEST(ViewTest, FeedbackCopiesCancelWhenErasedBeforeAFlush)
{
    Basis b;
    View v1(&b), v2(&b);
    b.addView(&v1);
    b.addView(&v2);
    std::unique_ptr<GStrokeRect> marker(GStrokeRect::newMarker(P(5, 5), 1, 3));
    b.addShape(marker.get());
    b.viewsRefresh();
    for (View* v : {&v1, &v2}) {
        EXPECT_EQ(v->shown.count(), 0);
        ASSERT_EQ(v->queued.count(), 2);
        EXPECT_EQ(v->queued[1]->tag, 3);   // copies keep their anchor and tag
        EXPECT_EQ(v->queued[1]->anchored, 1);
        QV::test::RecordingDC dc;
        v->flushShapes(dc, Point(0, 0), 0);
        ASSERT_EQ(dc.shapeCalls.size(), 1u);
        EXPECT_EQ(dc.shapeCalls[0].types.size(), 2u);
        // A flush empties the queue, so no copy is drawn a second time.
        EXPECT_EQ(v->queued.count(), 0);
    }
    b.addShape(marker.get());
    QV::test::RecordingDC dc;
    // Unlike a flush, this draws the shapes that are currently shown, which is the one just added.
    v1.drawShapes(dc, Point(0, 0), 0);
    EXPECT_EQ(dc.shapeCalls[0].types.size(), 1u);
}

// Releasing the path set clears the view's pointer to it, and the drawing and dirty calls must
// then do nothing. The margin starts out set here to show that it is reset even so.
TEST(ViewTest, AViewWhosePathSetIsGoneDrawsNothing)
{
    auto* b = new Basis;
    test::Built c = test::addContour(*b, 1, false, 0, 0);
    View v(b);
    b->addView(&v);
    delete b->activate(c.anchors[0], false, true);
    b->release();
    EXPECT_EQ(v.basis, nullptr);
    QV::test::RecordingDC dc;
    v.drawPath(dc, Point(0, 0), 0);
    EXPECT_TRUE(dc.beziers.empty());
    FRect r, margin(1, 1, 2, 2);
    v.takeDirtyRect(r, &margin);
    EXPECT_FALSE(r.isSet());
    EXPECT_FALSE(margin.isSet());
}

// The view's answer agrees with what its three drawings put on a context.
TEST(ViewTest, DrawsNothingOnlyWhenNoneOfItsDrawingsDraws)
{
    struct Case {
        const char* name;
        std::function<void(Basis&)> make;
        bool nothing;
    } cases[] = {
        {"an empty path", [](Basis&) {}, true},
        {"a contour", [](Basis& b) { test::addContour(b, 2, false, 0, 0); }, false},
        {"a contour with a chosen anchor",
         [](Basis& b) {
             test::Built c = test::addContour(b, 1, false, 0, 0);
             delete b.activate(c.anchors[0], false, true);
         },
         false},
        {"a feedback shape on an empty path",
         [](Basis& b) {
             // The marker is freed when the lambda ends; the views go on drawing their own copies.
             std::unique_ptr<GStrokeRect> marker(GStrokeRect::newMarker(P(5, 5), 1, 3));
             b.addShape(marker.get());
         },
         false},
    };
    for (const Case& c : cases) {
        Basis b;
        View v(&b);
        // The view is registered before the contents are made, because a feedback shape is passed
        // to the views the path set has at that time.
        b.addView(&v);
        c.make(b);
        EXPECT_EQ(c.nothing, v.drawsNothing()) << c.name;
        QV::test::RecordingDC dc;
        v.drawPath(dc, Point(0, 0), 0);
        v.drawGuides(dc, Point(0, 0), 0);
        v.drawShapes(dc, Point(0, 0), 0);
        // Counts the shapes and not the calls, as a call with an empty list draws nothing either.
        size_t shapes = 0;
        for (const auto& call : dc.shapeCalls)
            shapes += call.types.size();
        EXPECT_EQ(c.nothing, dc.beziers.empty() && shapes == 0) << c.name;
    }
    View gone(nullptr);
    EXPECT_TRUE(gone.drawsNothing());
}

// The inner block ends the view's life before that of the path set, and its destructor has to take
// it off the list, or the set would keep a dangling pointer.
TEST(ViewTest, ViewLeavesItsPathSet)
{
    Basis b;
    {
        View v(&b);
        b.addView(&v);
        EXPECT_EQ(b.views.count(), 1);
    }
    EXPECT_EQ(b.views.count(), 0);
}

} // namespace
} // namespace QV::FStroke
