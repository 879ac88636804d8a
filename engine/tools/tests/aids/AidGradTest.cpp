// The gradation drag after a gradient paint stroke: the stroke installs
// the Aid, one or two drags place the gradients, the compose paints the
// stroke's area as one record; Shift, Ctrl, short drags, an early end and
// errors in the final painting.
#include "../edit/EditFixtures.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/geometry/GStroke.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/aids/AidFactories.h"
#include "engine/tools/aids/AidGrad.h"
#include "engine/tools/gestures/UIDrag.h"

namespace QV::tooltest {
namespace {

// An opaque RGB ramp of n entries.
FBitmap* rampOf(int n, int plane)
{
    FBitmapRGB* r = FBitmapRGB::create(n, 1, true, false, 16);
    std::vector<uint16_t> row(static_cast<size_t>(n));
    for (int c = 0; c < 4; ++c) {
        for (int x = 0; x < n; ++x)
            row[static_cast<size_t>(x)] = c == 3 ? 0xFFFF : static_cast<uint16_t>(x * 250 + (c == plane ? 0 : 9000));
        (c < 3 ? r->channel(c) : r->mask)->writeRun(Point(0, 0), n, row.data(), false);
    }
    return r;
}

class AidGradTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        installEngineAidFactories();
        setUpCompose(false);
    }
    void TearDown() override
    {
        engine->cancelAids();
        engine->setTool(nullptr);
        Pinsel::setMoveAidFactory(nullptr);
        Pinsel::setGradAidFactory(nullptr);
        EditTest::TearDown();
    }
    void setUpCompose(bool transparency)
    {
        colour = std::make_unique<FBitmapGrad>(kW, kH, 1);
        colour->setRamp(rampOf(256, 0));
        colour->shape = FBitmapGrad::ShapeLinear;
        compose = std::make_unique<Pinsel::ComposeBitmap>();
        compose->source = colour.get();
        if (transparency) {
            alpha = std::make_unique<FBitmapGrad>(kW, kH, 1);
            alpha->setRamp(rampOf(128, 1));
            alpha->shape = FBitmapGrad::ShapeLinear;
            compose->secondCoverage = alpha.get();
        }
        tool = std::make_unique<LogCmd>(&log);
        tool->compose = compose.get();
        engine->setTool(tool.get());
    }
    // The paint stroke: only the preview is drawn, then the Aid waits.
    void stroke()
    {
        disc.reset(TestShape::discMask(40, 30, 90, 70, 0xFFFF));
        engine->strokeCompose = compose.get();
        ASSERT_TRUE(compose->beginApply(nullptr, engine.get()));
        compose->apply(nullptr, engine.get(), disc.get(), nullptr);
        compose->endApply(nullptr, engine.get());
        engine->strokeCompose = nullptr;
    }
    Pinsel::AidGrad* aid() { return dynamic_cast<Pinsel::AidGrad*>(engine->currentAid()); }
    void drag(const TmpPoint<float>& a, const TmpPoint<float>& b)
    {
        engine->mouseMove(nullptr, a, 0xFFFF, false, -1);
        engine->pressMoveRelease(a, b);
    }
    std::string label()
    {
        auto* row = data->overlayRow(0);
        if (!row)
            return "";
        for (int i = 0; i < row->count(); ++i)
            if (auto* s = dynamic_cast<GStrokeString*>((*row)[i]))
                return s->text();
        return "";
    }
    // The layer painted by the compose with the lines given, on a copy of
    // this document.
    Pixels reference(const TmpPoint<float>& a, const TmpPoint<float>& b, const TmpPoint<float>* c = nullptr,
                     const TmpPoint<float>* d = nullptr)
    {
        std::unique_ptr<FBitmap> copy(layer->cloneAs(layer->width, layer->height, layer->creationFlag, true));
        copy->copyContent(layer);
        copy->mask->copyContent(layer->mask);
        colour->setGeometry(a, b);
        if (c)
            alpha->setGeometry(*c, *d);
        // The stroke's area as the preview holds it.
        FBitmap* shown = layer->workBitmap;
        std::unique_ptr<FBitmap> area(shown->cloneAs(shown->width, shown->height, shown->creationFlag, false));
        area->copyContent(shown);
        area->setOffset(shown->offset);
        TestEngine other(copy.get(), nullptr);
        other.strokeCompose = compose.get();
        compose->setInput(&other, area.get());
        EXPECT_TRUE(compose->beginApply(nullptr, &other));
        compose->apply(nullptr, &other, area.get(), nullptr);
        compose->endApply(nullptr, &other);
        compose->clearInput(&other);
        other.strokeCompose = nullptr;
        return pixelsOf(copy.get());
    }

    std::unique_ptr<FBitmapGrad> colour, alpha;
    std::unique_ptr<Pinsel::ComposeBitmap> compose;
    std::unique_ptr<LogCmd> tool;
    std::unique_ptr<FBitmap> disc;
};

TEST_F(AidGradTest, ADragPlacesTheGradientAndPaintsAsOneRecord)
{
    const std::string before = snapshot(root.get());
    stroke();
    ASSERT_NE(aid(), nullptr);
    EXPECT_STREQ(aid()->displayName(), "グラデーション");
    EXPECT_TRUE(engine->pushed.empty());
    ASSERT_NE(layer->workBitmap, nullptr);
    const Pixels want = reference(pt(45, 40), pt(120, 70));
    drag(pt(45, 40), pt(120, 70));
    EXPECT_EQ(pixelsOf(layer), want);
    EXPECT_EQ(layer->workBitmap, nullptr);
    EXPECT_EQ(engine->target, layer);
    EXPECT_EQ(engine->strokeCompose, nullptr);
    EXPECT_EQ(engine->currentAid(), nullptr);
    ASSERT_NO_FATAL_FAILURE(expectOneStep(before));
}

// The drag is the view's, the gradient its layer's: on a layer moved in the
// view the line lands where it was drawn on the screen.
TEST_F(AidGradTest, OnAMovedLayerTheLineLandsWhereItWasDrawn)
{
    layer->setOffset(Point(23, 11));
    stroke();
    ASSERT_NE(aid(), nullptr);
    const Pixels want = reference(pt(45 - 23, 40 - 11), pt(120 - 23, 70 - 11));
    drag(pt(45, 40), pt(120, 70));
    EXPECT_EQ(pixelsOf(layer), want);
}

TEST_F(AidGradTest, ColourAndTransparencyTakeTwoDragsAndTheLabelChanges)
{
    setUpCompose(true);
    stroke();
    engine->mouseMove(nullptr, pt(60, 60), 0xFFFF, false, -1);
    EXPECT_EQ(label(), "ｸﾞﾗﾃﾞｰｼｮﾝ");
    const TmpPoint<float> c(50, 90), d(50, 20);
    const Pixels want = reference(pt(45, 40), pt(120, 70), &c, &d);
    drag(pt(45, 40), pt(120, 70));
    EXPECT_TRUE(engine->pushed.empty());
    ASSERT_NE(aid(), nullptr);
    engine->mouseMove(nullptr, pt(61, 60), 0xFFFF, false, -1);
    EXPECT_EQ(label(), "Tｸﾞﾗﾃﾞｰｼｮﾝ");
    drag(pt(50, 90), pt(50, 20));
    EXPECT_EQ(pixelsOf(layer), want);
    EXPECT_EQ(engine->pushed.size(), 1u);
    EXPECT_EQ(engine->currentAid(), nullptr);
}

TEST_F(AidGradTest, ShiftKeepsTheLineLevelUprightOrDiagonal)
{
    const struct {
        TmpPoint<float> to;
        Point want;
    } cases[] = {
        {pt(90, 60), Point(90, 50)},   // dy under half of dx: level
        {pt(60, 90), Point(50, 90)},   // upright
        {pt(80, 70), Point(70, 70)},   // between: the larger cut to the smaller
        {pt(40, 75), Point(50, 75)},
        {pt(30, 70), Point(30, 70)},
        {pt(20, 35), Point(35, 35)},
    };
    stroke();
    for (const auto& c : cases) {
        engine->modifiers = Pinsel::ShiftHeld;
        engine->mouseDown(nullptr, pt(50, 50), 0xFFFF, false, -1);
        engine->mouseMove(nullptr, c.to, 0xFFFF, false, -1);
        ASSERT_NE(aid(), nullptr);
        EXPECT_EQ(aid()->endPoint, c.want) << c.to.x << "," << c.to.y;
        EXPECT_EQ(aid()->constrained, 1);
        // A short release places nothing, so the next case starts afresh.
        engine->modifiers = 0;
        engine->mouseMove(nullptr, pt(50.5f, 50.5f), 0xFFFF, false, -1);
        engine->mouseUp(nullptr, pt(50.5f, 50.5f), 0xFFFF, false, -1);
    }
    EXPECT_TRUE(engine->pushed.empty());
    EXPECT_EQ(colour->placed, 0);
}

// The anchor is the layer's point, the start the view's.
TEST_F(AidGradTest, CtrlStartsAtTheDragGesturesAnchor)
{
    for (const Point layerAt : {Point(0, 0), Point(23, 11)}) {
        layer->setOffset(layerAt);
        Pinsel::UIDrag gesture(Pinsel::UIDrag::Free, 0, 0, 0);
        gesture.started = 1;
        gesture.anchor = pt(12.7f, 34.2f);
        Pinsel::CmdStd cmd(compose.get(), &gesture, nullptr);
        engine->setTool(&cmd);
        stroke();
        engine->modifiers = Pinsel::CtrlHeld;
        engine->mouseDown(nullptr, pt(80, 80), 0xFFFF, false, -1);
        ASSERT_NE(aid(), nullptr);
        EXPECT_EQ(aid()->start, Point(12 + layerAt.x, 34 + layerAt.y));
        engine->modifiers = 0;
        engine->cancelAids();
        engine->setTool(nullptr);
    }
}

TEST_F(AidGradTest, AShortDragPlacesNothingAndAnEarlyEndDropsThePreview)
{
    const std::string before = snapshot(root.get());
    stroke();
    drag(pt(50, 50), pt(51, 51));
    ASSERT_NE(aid(), nullptr);
    EXPECT_EQ(colour->placed, 0);
    EXPECT_TRUE(engine->pushed.empty());
    engine->cancelAids();
    EXPECT_EQ(layer->workBitmap, nullptr);
    EXPECT_EQ(snapshot(root.get()), before);
    EXPECT_TRUE(engine->pushed.empty());
}

// The fill and border commands paint with the compose they install as the
// engine's default: the drag applies that compose, whatever the current
// tool paints with (here nothing).
TEST_F(AidGradTest, AStrokeOfTheDefaultComposeIsPlacedWhateverTheToolPaintsWith)
{
    Pinsel::ComposeBitmap* const before = engine->paintCompose;
    engine->paintCompose = compose.get();
    tool->compose = nullptr;
    stroke();
    ASSERT_NE(aid(), nullptr);
    const Pixels want = reference(pt(45, 40), pt(120, 70));
    drag(pt(45, 40), pt(120, 70));
    EXPECT_EQ(pixelsOf(layer), want);
    EXPECT_EQ(engine->pushed.size(), 1u);
    EXPECT_EQ(engine->currentAid(), nullptr);
    engine->paintCompose = before;
}

// Another tool ends the waiting stroke at once and drops its preview, also
// when it paints with the same compose or the stroke was the default
// compose's; its own first drag is then not taken as the gradient's line.
TEST_F(AidGradTest, AnotherToolEndsTheWaitingStrokeAtOnce)
{
    for (const bool byDefault : {false, true}) {
        SCOPED_TRACE(byDefault);
        remake();
        installEngineAidFactories();
        setUpCompose(false);
        Pinsel::ComposeBitmap* const before = engine->paintCompose;
        if (byDefault)
            engine->paintCompose = compose.get();
        const std::string painted = snapshot(root.get());
        stroke();
        ASSERT_NE(engine->activeAid(), nullptr);
        LogCmd next(&log);
        next.compose = compose.get();
        engine->setTool(&next);
        EXPECT_EQ(engine->activeAid(), nullptr);
        EXPECT_EQ(layer->workBitmap, nullptr);
        drag(pt(45, 40), pt(120, 70));
        EXPECT_EQ(colour->placed, 0);
        EXPECT_TRUE(engine->pushed.empty());
        EXPECT_EQ(snapshot(root.get()), painted);
        engine->setTool(nullptr);
        engine->paintCompose = before;
    }
}

// A stroke painted inside an outer undo group (the border command's)
// leaves nothing of its preview in that group's record.
TEST_F(AidGradTest, ThePreviewIsNoStepOfAnOuterGroup)
{
    engine->beginUndoGroup(nullptr);
    stroke();
    EXPECT_EQ(engine->endUndoGroup(true), nullptr);
    EXPECT_TRUE(engine->pushed.empty());
    ASSERT_NE(aid(), nullptr);
    drag(pt(45, 40), pt(120, 70));
    EXPECT_EQ(engine->pushed.size(), 1u);
}

// The same tool chosen again is no change.
TEST_F(AidGradTest, TheSameToolSetAgainKeepsTheStrokeWaiting)
{
    stroke();
    engine->setTool(tool.get());
    EXPECT_NE(aid(), nullptr);
    EXPECT_NE(layer->workBitmap, nullptr);
}

// A change of target ends the stroke at the next event, and the preview
// goes from the layer that was painted, not from the new target.
TEST_F(AidGradTest, ATargetChangeDropsThePreviewOfThePaintedLayer)
{
    const std::string before = snapshot(root.get());
    stroke();
    ASSERT_NE(layer->workBitmap, nullptr);
    engine->target = layer->channel(0);
    engine->mouseMove(nullptr, pt(60, 60), 0xFFFF, false, -1);
    EXPECT_EQ(engine->activeAid(), nullptr);
    EXPECT_EQ(layer->workBitmap, nullptr);
    EXPECT_EQ(root->workBitmaps.count(), 0);
    engine->target = layer;
    EXPECT_EQ(snapshot(root.get()), before);
    EXPECT_TRUE(engine->pushed.empty());
}

TEST_F(AidGradTest, AnErrorInThePaintingRestoresTheSelectionTargetAndStroke)
{
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 20000);
        remake();
        installEngineAidFactories();
        setUpCompose(false);
        selectRect(0, 0, kW - 1, kH - 1);
        const std::string before = snapshot(root.get());
        stroke();
        const bool fired = engine->runFailingAt(n, [&] {
            drag(pt(45, 40), pt(120, 70));
        });
        SCOPED_TRACE(n);
        engine->cancelAids();
        EXPECT_EQ(root->channel(0)->visible, 1);
        EXPECT_EQ(engine->target, layer);
        EXPECT_EQ(engine->strokeCompose, nullptr);
        EXPECT_EQ(engine->pendingDepth, 0);
        EXPECT_EQ(layer->workBitmap, nullptr);
        EXPECT_EQ(compose->lineGiven, 0);
        expectAllUndone(before);
        if (!fired)
            return;
    }
}

} // namespace
} // namespace QV::tooltest
