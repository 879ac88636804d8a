// The drag and single-point gestures: the corner and Shift rules, preview
// and live drags through a real engine, refused begins and one click.
#include <gtest/gtest.h>

#include <vector>

#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/tools/ComposeSelection.h"
#include "engine/tools/gestures/UIDrag.h"
#include "engine/tools/gestures/UISingle.h"
#include "engine/tools/shapes/FormBaseSingle.h"
#include "engine/tools/shapes/FormOval.h"
#include "engine/tools/shapes/FormPen.h"
#include "engine/tools/shapes/FormRect.h"
#include "PaintFixtures.h"

namespace QV::tooltest {
namespace {

TEST(UIDragRulesTest, Corners)
{
    using D = Pinsel::UIDrag;
    // Each row gives the anchor a and pointer p, then the expected corners and the anchor
    // afterwards, for a fixed size of 100 by 100. Square takes the shorter side and keeps the
    // signs: from (10, 10) to (20, 6) the sides are 10 and -4, so the corner lands on (14, 6).
    // With centre set the shape grows to both sides: (50, 50) to (56, 59) gives 6, hence (44, 44)
    // to (56, 56).
    const struct {
        int32_t mode;
        uint8_t centre;
        TmpPoint<float> a, p;
        TmpPoint<float> c1, c2, anchorAfter;
    } cases[] = {
        {D::Free, 0, pt(10, 10), pt(30, 80), pt(10, 10), pt(30, 80), pt(10, 10)},
        {D::Square, 0, pt(10, 10), pt(20, 6), pt(10, 10), pt(14, 6), pt(10, 10)},
        {D::Square, 0, pt(10, 10), pt(10, 20), pt(10, 10), pt(10, 10), pt(10, 10)},
        {D::FixedWidth, 0, pt(10, 10), pt(30, 80), pt(10, 10), pt(110, 80), pt(10, 10)},
        {D::FixedHeight, 0, pt(10, 10), pt(30, 80), pt(10, 10), pt(30, 110), pt(10, 10)},
        {D::FixedSize, 0, pt(10, 10), pt(30, 80), pt(30, 80), pt(130, 180), pt(30, 80)},
        {D::Free, 1, pt(50, 50), pt(60, 70), pt(40, 30), pt(60, 70), pt(50, 50)},
        {D::Square, 1, pt(50, 50), pt(56, 59), pt(44, 44), pt(56, 56), pt(50, 50)},
        {D::FixedWidth, 1, pt(50.5f, 50), pt(60, 70), pt(0, 30), pt(100, 70), pt(50.5f, 50)},
        {D::FixedHeight, 1, pt(50, 50), pt(60, 70), pt(40, 0), pt(60, 100), pt(50, 50)},
        {D::FixedSize, 1, pt(50, 50), pt(50, 50), pt(0, 0), pt(100, 100), pt(50, 50)},
        {D::FixedSize, 1, pt(50, 50), pt(60, 70), pt(10, 20), pt(110, 120), pt(60, 70)},
    };
    for (const auto& c : cases) {
        D drag(c.mode, c.centre, 100, 100);
        // A copy, because constrain takes the anchor by reference and moves it for FixedSize:
        // there it ends on the pointer, as in the row that goes from (10, 10) to (30, 80).
        TmpPoint<float> a = c.a, c1, c2;
        drag.constrain(a, c.p, c1, c2);
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " centre " << int(c.centre));
        EXPECT_FLOAT_EQ(c1.x, c.c1.x);
        EXPECT_FLOAT_EQ(c1.y, c.c1.y);
        EXPECT_FLOAT_EQ(c2.x, c.c2.x);
        EXPECT_FLOAT_EQ(c2.y, c.c2.y);
        EXPECT_FLOAT_EQ(a.x, c.anchorAfter.x);
        EXPECT_FLOAT_EQ(a.y, c.anchorAfter.y);
    }
}

TEST(UIDragRulesTest, Shift)
{
    // dx and dy are the pointer's way from the start, wx and wy what must be left of it. With both
    // rules on, a drag near an axis sticks to it, (10, 3) to (10, 0), and a steeper one becomes
    // square, (10, 7) to (7, 7). With square alone (10, 3) becomes (3, 3), and with neither rule
    // it stays as it is.
    const struct {
        bool square, axes;
        float dx, dy;
        float wx, wy;
    } cases[] = {
        {true, true, 10, 3, 10, 0},    {true, true, 10, 7, 7, 7},     {true, true, 2, 10, 0, 10},
        {true, true, -10, 6, -6, 6},   {true, true, -3, -11, 0, -11}, {true, false, 10, 3, 3, 3},
        {true, false, -4, 9, -4, 4},   {false, true, 10, 3, 10, 0},   {false, true, 3, -10, 0, -10},
        {false, false, 10, 3, 10, 3},  {true, true, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TmpPoint<float> r = Pinsel::UIDrag::shiftConstrain(pt(20.5f, 30), pt(20.5f + c.dx, 30 + c.dy), c.square, c.axes);
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy << " " << c.square << c.axes);
        // The result's x is cut to a whole number while y is not: a start of 20.5 and a step of 10
        // give 30.5, which is expected as 30.
        EXPECT_FLOAT_EQ(r.x, static_cast<float>(static_cast<int>(20.5f + c.wx)));
        EXPECT_FLOAT_EQ(r.y, 30 + c.wy);
    }
}

class UIDragTest : public PaintDocTest {
protected:
    static constexpr int kW = 150, kH = 120;

    void SetUp() override { paint(16, true); }
    // Replaces document and engine, so the compose needs the new source and the new engine needs a
    // tool again; the oval is the default until a test calls use.
    void paint(int depth, bool withMask)
    {
        freshPaintDoc(depth, withMask, kW, kH);
        compose.source = source.layer;
        use(&compose, &oval);
    }
    void use(Pinsel::Compose* c, Pinsel::FormBase* f)
    {
        cmd = std::make_unique<Pinsel::CmdStd>(c, &drag, f);
        engine->setTool(cmd.get());
    }
    // Presses at the first point and moves through the others. The last point arrives twice, as a
    // move and as the release, so the release itself brings no new position.
    void dragThrough(const std::vector<TmpPoint<float>>& points)
    {
        engine->mouseDown(nullptr, points.front(), 0xFFFF, false, -1);
        for (size_t i = 1; i < points.size(); ++i)
            engine->mouseMove(nullptr, points[i], 0xFFFF, false, -1);
        engine->mouseUp(nullptr, points.back(), 0xFFFF, false, -1);
    }
    // The expected pixels for a shape between two corners. It paints at depth 16 with a layer
    // mask, so it only fits documents made by paint(16, true).
    Pixels oneShape(Pinsel::FormBaseDrag& shape, TmpPoint<float> a, TmpPoint<float> b)
    {
        FBitmap* m = nullptr;
        FRect bounds;
        shape.makeMask(bounds, nullptr, nullptr, a, b, m);
        // makeMask hands the mask back through m; this frees it once the reference has been
        // painted.
        std::unique_ptr<FBitmap> own(m);
        return oneApplication(16, true, kW, kH, source.layer, 0xFFFF, m, false, Rect());
    }

    Pinsel::ComposeBitmap compose;
    Pinsel::UIDrag drag{0, 0, 100.0f, 100.0f};
    Pinsel::FormOval oval;
    std::unique_ptr<Pinsel::CmdStd> cmd;
};

TEST_F(UIDragTest, PreviewShowsAnOutlineAndAppliesOnceAtTheRelease)
{
    const Pixels before = pixelsOf(layer);
    engine->mouseDown(nullptr, pt(20, 20), 0xFFFF, false, -1);
    engine->mouseMove(nullptr, pt(60, 50), 0xFFFF, false, -1);
    engine->mouseMove(nullptr, pt(90, 70), 0xFFFF, false, -1);
    ASSERT_NE(data->overlayRow(0), nullptr);
    // Two moves leave one overlay item, so the second outline replaces the first instead of
    // joining it.
    EXPECT_EQ(data->overlayRow(0)->count(), 1);
    EXPECT_EQ(pixelsOf(layer), before);
    engine->mouseUp(nullptr, pt(90, 70), 0xFFFF, false, -1);
    EXPECT_EQ(data->overlayRow(0)->count(), 0);
    EXPECT_EQ(pixelsOf(layer), oneShape(oval, pt(20, 20), pt(90, 70)));
    ASSERT_EQ(engine->pushed.size(), 1u);
    // Applying the pushed unit backwards has to restore the pattern exactly, which shows that the
    // one unit covers the whole change.
    engine->pushed[0]->apply(true);
    EXPECT_EQ(pixelsOf(layer), before);
    EXPECT_EQ(drag.busy, 0);
}

// Through the engine, on a layer moved by (7, 9): the view's points snap to
// the view's grid of 10 and reach the gesture as the layer's.
TEST_F(UIDragTest, OnAMovedLayerThePointsSnapToTheViewsGrid)
{
    layer->setOffset(Point(7, 9));
    engine->gridSnap = 1;
    engine->gridX = engine->gridY = 10;
    engine->mouseDown(nullptr, pt(21, 33), 0xFFFF, false, -1);
    // The snap comes first and the layer's offset second: (21, 33) snaps to (20, 30) and becomes
    // (13, 21). In the other order (14, 24) would snap to (10, 20).
    EXPECT_EQ(drag.anchor, pt(20 - 7, 30 - 9));
    engine->mouseMove(nullptr, pt(58, 47), 0xFFFF, false, -1);
    // Here (58, 47) snaps to (60, 50) and becomes (53, 41).
    EXPECT_EQ(drag.lastPointer, pt(60 - 7, 50 - 9));
    engine->mouseUp(nullptr, pt(58, 47), 0xFFFF, false, -1);
}

TEST_F(UIDragTest, LiveDragsEqualOneApplicationAtTheFinalCorners)
{
    Pinsel::FormRect rect(6);
    Pinsel::FormPen line(4, 25);
    Pinsel::FormBaseDrag* shapes[] = {&oval, &rect, &line};
    for (Pinsel::FormBaseDrag* shape : shapes) {
        SCOPED_TRACE(typeid(*shape).name());
        paint(16, true);
        use(&compose, shape);
        // Zero asks for the live drag, where the shape is painted during the moves and not only at
        // the release.
        drag.preview = 0;
        const Pixels before = pixelsOf(layer);
        // The path runs far out, repeats a point and comes back. Whatever the large shapes painted
        // must be gone again at the end, or the comparison with a single application fails.
        dragThrough({pt(10, 10), pt(140, 110), pt(140, 110), pt(30, 40), pt(70, 60)});
        EXPECT_EQ(pixelsOf(layer), oneShape(*shape, pt(10, 10), pt(70, 60)));
        ASSERT_EQ(engine->pushed.size(), 1u);
        auto* unit = dynamic_cast<FBitmap::Undo*>((*engine->pushed[0])[0]);
        ASSERT_NE(unit, nullptr);
        // Only the last application's tiles stay recorded.
        EXPECT_FALSE(unit->isSaved(2, 1));
        engine->pushed[0]->apply(true);
        EXPECT_EQ(pixelsOf(layer), before);
    }
    drag.preview = 1;
}

TEST_F(UIDragTest, AnIncompleteShapeIsAppliedAgainAtTheRelease)
{
    Pinsel::FormPen line(3, 25);   // sub-stamps: not complete
    ASSERT_FALSE(line.isComplete(nullptr));
    use(&compose, &line);
    drag.preview = 0;
    dragThrough({pt(10, 10), pt(80, 30), pt(50, 90)});
    // The pixels match a single application of the final line, so what the moves painted does not
    // add to what the release paints.
    EXPECT_EQ(pixelsOf(layer), oneShape(line, pt(10, 10), pt(50, 90)));
    ASSERT_EQ(engine->pushed.size(), 1u);
    drag.preview = 1;
}

TEST_F(UIDragTest, ASelectionComposeAlwaysPreviews)
{
    // Runs once on a document without a selection channel and once with one that holds the square
    // from (0, 0) to (20, 20).
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        paint(16, true);
        if (existing) {
            auto* c = new FBitmap8Bit(kW, kH, 1);
            for (int y = 0; y <= 20; ++y)
                for (int x = 0; x <= 20; ++x)
                    c->setValueAt(Point(x, y), 0xFFFF, false);
            doc.root->appendChannelSlot();
            doc.root->setChannelSlot(0, c);
        }
        Pinsel::ComposeSelection sel(0);
        use(&sel, &oval);
        // Asks for a live drag although the compose is one that previews; the result must still be
        // a single selection with one undo unit.
        drag.preview = 0;
        dragThrough({pt(30, 30), pt(60, 50), pt(90, 80)});
        ASSERT_GT(doc.root->channelCount(), 0);
        FBitmap* channel = doc.root->channel(0);
        ASSERT_NE(channel, nullptr);
        // (60, 55) is the centre of the oval between (30, 30) and (90, 80).
        EXPECT_EQ(channel->valueAt(Point(60, 55)), 0xFFFF);
        // This point lies inside the earlier square, so the new selection has to replace the old
        // one and not add to it.
        EXPECT_EQ(channel->valueAt(Point(10, 10)), 0);
        EXPECT_EQ(engine->pushed.size(), 1u);
        drag.preview = 1;
    }
}

TEST_F(UIDragTest, ShiftConstrainsAtOnceWithoutAMove)
{
    Pinsel::FormRect rect;
    use(&compose, &rect);
    engine->mouseDown(nullptr, pt(10, 10), 0xFFFF, false, -1);
    engine->mouseMove(nullptr, pt(40, 20), 0xFFFF, false, -1);
    EXPECT_FLOAT_EQ(drag.corner2.x, 40);
    // The key alone recomputes the corners from the last pointer position. The drag is 30 by 10,
    // so the square takes 10 and the corner moves from (40, 20) to (20, 20); letting go brings
    // back 40.
    engine->keyDown(nullptr, KeyShift, 0);
    EXPECT_EQ(drag.constrained, 1);
    EXPECT_FLOAT_EQ(drag.corner2.x, 20);
    EXPECT_FLOAT_EQ(drag.corner2.y, 20);
    engine->keyUp(nullptr, KeyShift, 0);
    EXPECT_FLOAT_EQ(drag.corner2.x, 40);
    engine->mouseUp(nullptr, pt(40, 20), 0xFFFF, false, -1);
}

// A compose that refuses to begin.
class RefusingCompose : public Pinsel::ComposeBitmap {
public:
    // Only the begin is overridden; if a gesture went on to apply in spite of the refusal, the
    // inherited code would paint and the pixel check would notice.
    bool beginApply(void*, Pinsel*) override { return false; }
};

TEST_F(UIDragTest, RefusedBeginsApplyNothing)
{
    RefusingCompose refusing;
    refusing.source = source.layer;
    const Pixels before = pixelsOf(layer);
    // Goes through the preview and the live drag, as the two need not begin the compose at the
    // same moment.
    for (uint8_t preview : {1, 0}) {
        use(&refusing, &oval);
        drag.preview = preview;
        dragThrough({pt(10, 10), pt(60, 60)});
        EXPECT_EQ(drag.busy, 0);
        // The press may have captured the mouse before the refusal, so the gesture still has to
        // give the capture back.
        EXPECT_EQ(static_cast<CaptureEngine*>(engine.get())->captured, 0);
        EXPECT_EQ(pixelsOf(layer), before);
        EXPECT_EQ(engine->pending, nullptr);
    }
    EXPECT_TRUE(engine->pushed.empty());
    drag.preview = 1;
}

TEST_F(UIDragTest, ErrorsInsideADragLeaveNothingBehind)
{
    // Repeats the same drag with the failure moved on by one step each time, until a run finishes
    // without reaching it. That last run is checked like the others and then ends the loop.
    for (uint8_t preview : {1, 0})
        for (long n = 0;; ++n) {
            // Stops the search if the failure still fires after 20000 rounds, which would
            // otherwise loop without end.
            ASSERT_LT(n, 20000);
            // Each round needs its own document and engine, since a failed drag could leave marks
            // that the next round would take for its own.
            paint(16, true);
            drag.preview = preview;
            const Pixels before = pixelsOf(layer);
            const std::vector<TmpPoint<float>> path = {pt(10, 10), pt(60, 50), pt(90, 70)};
            const bool fired = testing::FailingAllocator::runFailingAt(n, [&] {
                dragThrough(path);
            });
            SCOPED_TRACE(::testing::Message() << int(preview) << " " << n);
            EXPECT_EQ(drag.busy, 0);
            EXPECT_EQ(layer->undoRecorder, nullptr);
            EXPECT_EQ(static_cast<CaptureEngine*>(engine.get())->captured, 0);
            EXPECT_EQ(engine->pending, nullptr);
            EXPECT_EQ(engine->pendingDepth, 0);
            // A drag that got as far as pushing its unit has changed the layer rightfully. Undoing
            // what was pushed lets the same check serve for early failures, late ones and the run
            // without any.
            engine->undoPushed();
            EXPECT_EQ(pixelsOf(layer), before);
            if (!fired)
                break;
        }
    drag.preview = 1;
}

// A single-point shape: a small square around the click.
class SquareAtPoint : public Pinsel::FormBaseSingle {
public:
    FBitmap* makeMaskAt(void*, Pinsel*, const TmpPoint<float>& p) override
    {
        ++made;
        // The mask is 11 pixels wide and starts 5 before the point, which puts the click in its
        // middle: a click at (40, 40) covers 35 to 45.
        return TestShape::discMask(static_cast<int>(p.x) - 5, static_cast<int>(p.y) - 5, 11, 11, 0xFFFF);
    }
    int made = 0;
};

TEST_F(UIDragTest, TheSinglePointGestureAppliesOncePerClick)
{
    Pinsel::UISingle single;
    SquareAtPoint shape;
    Pinsel::CmdStd click(&compose, &single, &shape);
    engine->setTool(&click);
    // The gesture tells the two kinds of shape apart: one built from a single point is taken, one
    // built from two corners is turned down.
    EXPECT_TRUE(single.acceptsForm(&shape));
    EXPECT_FALSE(single.acceptsForm(&oval));
    const Pixels before = pixelsOf(layer);
    // The release is 20 pixels to the right of the press. One mask is made, and the reference
    // below sits around (40, 40), so the press decides the place and the move is ignored.
    engine->pressMoveRelease(pt(40, 40), pt(60, 40));
    EXPECT_EQ(shape.made, 1);
    ASSERT_EQ(engine->pushed.size(), 1u);
    std::unique_ptr<FBitmap> m(TestShape::discMask(35, 35, 11, 11, 0xFFFF));
    EXPECT_EQ(pixelsOf(layer), oneApplication(16, true, kW, kH, source.layer, 0xFFFF, m.get(), false, Rect()));
    engine->pushed[0]->apply(true);
    EXPECT_EQ(pixelsOf(layer), before);
    // The command, gesture and shape are locals while the engine lives on until TearDown, so the
    // engine must let go of them here.
    engine->setTool(nullptr);
}

} // namespace
} // namespace QV::tooltest
