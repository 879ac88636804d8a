// Paths made with the path tools turned into the selection, a fill (into
// a float while one is edited) and a brush stroke, each one record; the
// flattening within a pixel; and one node merged into another.
#include <cmath>

#include "../edit/EditFixtures.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/geometry/Bezier.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/raster/PolygonFill.h"
#include "engine/tools/CmdPath.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/aids/AidPathTrace.h"
#include "engine/tools/shapes/FormPen.h"

namespace QV::tooltest {
namespace {

// Fixture that draws paths into its own basis and paints with one fixed colour. The tests work out
// the expected pixels on a separate bitmap or copy, then run the Aid and compare.
class AidPathTraceTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        colour = std::make_unique<FBitmapSimpleColor>(Color16{0xFFFF, 0x1000, 0x2000, 0xFFFF});
        compose.source = colour.get();
        // The engine keeps a plain pointer to a member of this fixture, which is why TearDown puts
        // the shared compose back.
        engine->paintCompose = &compose;
    }
    void TearDown() override
    {
        engine->setTool(nullptr);
        // The basis dies with the fixture, so the drafter must let go of it first.
        engine->drafter->basis = nullptr;
        engine->paintCompose = Pinsel::sharedPaintCompose();
        EditTest::TearDown();
    }
    // Draws one path with Tool by a press at a and a release at b. The path stays in basis after
    // the tool is gone, and the Aids reach it through the drafter.
    template <class Tool>
    void drawPath(const TmpPoint<float>& a, const TmpPoint<float>& b)
    {
        engine->drafter->basis = &basis;
        Tool tool;
        engine->setTool(&tool);
        engine->pressMoveRelease(a, b);
        // The tool is a local, so it has to be detached before it goes out of scope.
        engine->setTool(nullptr);
        // Records made by the drawing are dropped, so that a later count sees only the Aid's own.
        engine->pushed.clear();
    }
    // The coverage the fill paints: the flattened paths filled even-odd,
    // placed in the document.
    std::unique_ptr<FBitmap> filled()
    {
        TmpPolyPolygon<float> lines;
        // The flattening is shared with the Aids, so comparisons against this bitmap test the
        // filling and placing; the flattening has its own test.
        flattenPaths(engine.get(), lines);
        std::unique_ptr<FBitmap> node(new FBitmap8Bit(kW, kH, 1));
        fillPolyPolygon(*node, lines, ChannelValues(ChannelValues::OneValue{}, 0xFFFF), 0xFFFF, false, false);
        return node;
    }
    // Pixels of a copy of the node painted by the compose through mask.
    Pixels painted(FBitmap* node, FBitmap* mask)
    {
        std::unique_ptr<FBitmap> copy(node->cloneAs(node->width, node->height, node->creationFlag, true));
        copy->copyContent(node);
        // Content and mask are copied separately, because the paint result depends on both.
        copy->mask->copyContent(node->mask);
        // A second engine works on the copy, leaving the tested engine and its undo records
        // untouched.
        TestEngine other(copy.get(), nullptr);
        other.strokeCompose = &compose;
        // Not a fatal check: those need a function returning void, and this one returns pixels.
        EXPECT_TRUE(compose.beginApply(nullptr, &other));
        compose.apply(nullptr, &other, mask, nullptr);
        compose.endApply(nullptr, &other);
        other.strokeCompose = nullptr;
        return pixelsOf(copy.get());
    }

    FStroke::Basis basis;
    std::unique_ptr<FBitmap> colour;
    Pinsel::ComposeBitmap compose;
};

// Distance to the nearest point of the segment, ends included. With a (0, 0), b (10, 0) and p (13,
// 4), t is 1.3, clamped to 1, and the distance is 5.
float distanceToSegment(const TmpPoint<float>& p, const TmpPoint<float>& a, const TmpPoint<float>& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    // A segment of zero length would divide by zero; t = 0 then measures to a.
    double t = l > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l : 0;
    t = std::clamp(t, 0.0, 1.0);
    return static_cast<float>(std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
}

TEST_F(AidPathTraceTest, EachCurveIsFlattenedWithinAPixelThroughItsCorners)
{
    drawPath<Pinsel::CmdPathOval>(pt(20, 20), pt(150, 110));
    TmpPolyPolygon<float> contours;
    engine->drafter->collectActiveContours(contours);
    ASSERT_EQ(contours.count(), 1);
    TmpPolyPolygon<float> lines;
    flattenPaths(engine.get(), lines);
    ASSERT_EQ(lines.count(), 1);
    const TmpPolygon<float>& c = contours[0];
    const TmpPolygon<float>& l = lines[0];
    EXPECT_EQ(l.extra, c.extra);
    // Neighbouring cubics share an end point, so n segments take 3n + 1 points: 13 points make 4
    // segments.
    const int segments = (c.count() - 1) / 3;
    ASSERT_GE(segments, 1);
    for (int s = 0; s < segments; ++s) {
        const TmpPoint<float> k[4] = {c[3 * s], c[3 * s + 1], c[3 * s + 2], c[3 * s + 3]};
        // 201 samples per segment, each by the cubic Bernstein formula, are measured against the
        // whole polyline. A curve point may lie at most one pixel from it.
        for (int i = 0; i <= 200; ++i) {
            const float t = i / 200.0f, u = 1 - t;
            const TmpPoint<float> p(u * u * u * k[0].x + 3 * u * u * t * k[1].x + 3 * u * t * t * k[2].x + t * t * t * k[3].x,
                                    u * u * u * k[0].y + 3 * u * u * t * k[1].y + 3 * u * t * t * k[2].y + t * t * t * k[3].y);
            float best = 1e9f;
            for (int j = 0; j + 1 < l.count(); ++j)
                best = std::min(best, distanceToSegment(p, l[j], l[j + 1]));
            ASSERT_LE(best, 1.0f) << "segment " << s << " t " << t;
        }
        // The segment's own end points are on the polyline.
        bool found = false;
        // Compared exactly: the flattening must pass end points through unchanged, not recompute
        // them.
        for (int j = 0; j < l.count(); ++j)
            found = found || (l[j].x == k[3].x && l[j].y == k[3].y);
        EXPECT_TRUE(found) << s;
    }
}

TEST_F(AidPathTraceTest, TheFilledPathsBecomeTheSelection)
{
    // An older selection well away from the oval; the comparison fails if any of it survives.
    selectRect(100, 100, 120, 120);
    drawPath<Pinsel::CmdPathOval>(pt(20, 20), pt(90, 70));
    const std::unique_ptr<FBitmap> want = filled();
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidPathTraceSelection(nullptr, 0));
    EXPECT_EQ(engine->activeAid(), nullptr);
    EXPECT_EQ(pixelsOf(root->channel(0)), pixelsOf(want.get()));
    expectOneStep(before);
}

TEST_F(AidPathTraceTest, WithoutPathsNothingHappens)
{
    // A basis is attached but holds no path, so each of the three Aids meets an empty list.
    engine->drafter->basis = &basis;
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidPathTraceSelection(nullptr, 0));
    engine->startAid(new Pinsel::AidPathTraceFill(nullptr));
    Pinsel::FormPen pen(3.0f, 25);
    engine->startAid(new Pinsel::AidPathTracePen(nullptr, &pen));
    EXPECT_TRUE(engine->pushed.empty());
    EXPECT_EQ(snapshot(root.get()), before);
}

TEST_F(AidPathTraceTest, FillPaintsTheDrawingColourIntoTheLayerOrTheEditedFloat)
{
    for (bool withFloat : {false, true}) {
        remake();
        // This frees the colour the compose still points to, so source must be set again before
        // anything paints.
        colour = std::make_unique<FBitmapSimpleColor>(Color16{0xFFFF, 0x1000, 0x2000, 0xFFFF});
        compose.source = colour.get();
        engine->paintCompose = &compose;
        // The float covers columns 5 to 124 and rows 8 to 97, so the whole oval falls inside it.
        FBitmap* f = withFloat ? addFloat(5, 8, 120, 90) : nullptr;
        drawPath<Pinsel::CmdPathOval>(pt(20, 20), pt(90, 70));
        std::unique_ptr<FBitmap> mask = filled();
        FBitmap* into = withFloat ? f : layer;
        if (withFloat)
            mask->setOffset(Point(-5, -8));   // the same image position in the float
        // Worked out before the Aid runs, while the node still has its unpainted content.
        const Pixels want = painted(into, mask.get());
        const Pixels layerBefore = pixelsOf(layer);
        const std::string before = snapshot(root.get());
        engine->startAid(new Pinsel::AidPathTraceFill(nullptr));
        EXPECT_EQ(pixelsOf(into), want) << withFloat;
        if (withFloat) {
            EXPECT_EQ(pixelsOf(layer), layerBefore);
        }
        // The target is the layer again even after the fill went into the float.
        EXPECT_EQ(engine->target, layer);
        expectOneStep(before);
    }
}

TEST_F(AidPathTraceTest, PenStrokesEveryPathAsOneRecord)
{
    drawPath<Pinsel::CmdPathRect>(pt(20, 20), pt(90, 70));
    Pinsel::FormPen pen(3.0f, 25);
    TmpPolyPolygon<float> lines;
    flattenPaths(engine.get(), lines);
    ASSERT_EQ(lines.count(), 1);
    // The same stroke straight through the kernel on a copy.
    std::unique_ptr<FBitmap> copy(layer->cloneAs(kW, kH, layer->creationFlag, true));
    copy->copyContent(layer);
    copy->mask->copyContent(layer->mask);
    {
        TestEngine other(copy.get(), nullptr);
        other.strokeForm = &pen;
        other.strokeCompose = &compose;
        ASSERT_TRUE(compose.beginApply(nullptr, &other));
        FRect b;
        Pinsel::strokePolyline(b, nullptr, &other, lines[0], &compose, &pen);
        compose.endApply(nullptr, &other);
        other.strokeForm = nullptr;
        other.strokeCompose = nullptr;
    }
    // Without this, a stroke that painted nothing on either side would pass the comparison below.
    ASSERT_NE(pixelsOf(layer), pixelsOf(copy.get())) << "the stroke paints nothing";
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidPathTracePen(nullptr, &pen));
    EXPECT_EQ(pixelsOf(layer), pixelsOf(copy.get()));
    // The pen is a local of this test, so the engine must not keep it after the stroke; the
    // compose and the progress display are likewise given up.
    EXPECT_EQ(engine->strokeForm, nullptr);
    EXPECT_EQ(engine->strokeCompose, nullptr);
    EXPECT_EQ(engine->progressDepth, 0);
    expectOneStep(before);
}

TEST_F(AidPathTraceTest, CalcRopMergesWithAndWithoutMasksAsOneRecord)
{
    for (bool withMask : {false, true}) {
        remake();
        std::unique_ptr<FBitmap> source(FBitmapRGB::create(kW, kH, true, false, 8));
        source->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0x8000), false);
        source->fill(ChannelValues(Color16{0x2000, 0xF000, 0x7000, 0xFFFF}), false);
        std::unique_ptr<FBitmap> m(TestShape::discMask(30, 20, 80, 60, 0xFFFF));
        Array<FBitmap*> masks;
        masks.add(m.get());
        std::unique_ptr<FBitmap> copy(layer->cloneAs(kW, kH, layer->creationFlag, true));
        copy->copyContent(layer);
        copy->mask->copyContent(layer->mask);
        const Array<FBitmap*> none;
        // The expected result comes from the merge itself, called with the same mode 3 on a copy;
        // an empty mask list here matches the null pointer given to the Aid.
        copy->mergeFrom(3, source.get(), withMask ? masks : none, true, true, false, nullptr);
        const std::string before = snapshot(root.get());
        engine->startAid(new Pinsel::AidCalcROP(nullptr, 3, source.get(), layer, withMask ? &masks : nullptr));
        EXPECT_EQ(pixelsOf(layer), pixelsOf(copy.get())) << withMask;
        // The recorder is attached only for the merge; left in place it would go on recording
        // later changes.
        EXPECT_EQ(layer->undoRecorder, nullptr);
        expectOneStep(before);
    }
    EXPECT_STREQ(Pinsel::AidCalcROP(nullptr, 1, nullptr, nullptr, nullptr).displayName(), "calcROP");
}

TEST_F(AidPathTraceTest, CalcRopFailingPartWayKeepsItsUndo)
{
    // Makes the run fail at point n, for n = 0, 1, 2 and so on, until a run ends with no failure
    // fired. Each stage at which the merge can break off is thus tried once.
    for (long n = 0;; ++n) {
        // Stops the loop if the failure never ceases to fire.
        ASSERT_LT(n, 20000);
        // A fresh document each time, since the previous turn may have left it partly merged and
        // then undone.
        remake();
        std::unique_ptr<FBitmap> source(FBitmapRGB::create(kW, kH, true, false, 8));
        source->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0x8000), false);
        source->fill(ChannelValues(Color16{0x2000, 0xF000, 0x7000, 0xFFFF}), false);
        const std::string before = snapshot(root.get());
        const bool fired = engine->runFailingAt(n, [&] {
            engine->startAid(new Pinsel::AidCalcROP(nullptr, 1, source.get(), layer, nullptr));
        });
        SCOPED_TRACE(n);
        EXPECT_EQ(engine->activeAid(), nullptr);
        EXPECT_EQ(engine->pendingDepth, 0);
        EXPECT_EQ(layer->undoRecorder, nullptr);
        // However far the merge came, undoing what was recorded must give back the starting
        // document.
        expectAllUndone(before);
        // Tested last, so the run that completes passes through the same checks before the loop
        // ends.
        if (!fired)
            return;
    }
}

} // namespace
} // namespace QV::tooltest
