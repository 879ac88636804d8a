// The paint and erase composes against a plain per-pixel model of the
// merge, a stroke's single undo list, and applyCompose over floats.
#include <random>

#include "ToolFixtures.h"
#include "engine/bitmap/tests/merge/MergeReference.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/ComposeErase.h"

namespace QV::tooltest {
namespace {

// Fills the colour planes and, if there is one, the mask. The same generator state gives the same
// picture, and the tests rely on that to build equal documents.
void fillRandom(FBitmap* n, std::mt19937& rng, bool blocky)
{
    std::vector<FBitmap*> planes = reference::planesOf(n);
    if (n->mask)
        planes.push_back(n->mask);
    for (FBitmap* p : planes)
        for (int y = 0; y < p->height; ++y)
            for (int x = 0; x < p->width; ++x) {
                // Drawn for the blocky pattern too, so both patterns advance the generator
                // equally.
                const uint32_t r = rng();
                // The blocky pattern has tiles of 7 by 5 pixels with three levels: 0, 0x7FFF and
                // 0xFFFE.
                const uint16_t v = blocky ? static_cast<uint16_t>(((x / 7 + y / 5) % 3) * 0x7FFF) : static_cast<uint16_t>(r);
                p->setValueAt(Point(x, y), v, false);
            }
}

// About a quarter of the pixels are left as the new bitmap has them, and about a third of the rest
// get full coverage. This way the merge meets untouched, partial and full values in one mask.
FBitmap* randomMask(std::mt19937& rng, int x, int y, int w, int h)
{
    auto* m = new FBitmap16Bit(w, h, 1);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (rng() % 4 != 0)
                m->setValueAt(Point(i, j), static_cast<uint16_t>(rng() % 3 == 0 ? 0xFFFF : rng()), false);
    // The pixels are written in the mask's own coordinates first, and the mask is moved to its
    // place afterwards.
    m->setOffset(Point(x, y));
    return m;
}

// A block of up to 90 by 70 pixels, cut at the document's edge. Every fifth diagonal is only half
// selected, so partial selection is tested as well.
FBitmap* randomSelection(std::mt19937& rng, int w, int h)
{
    auto* s = new FBitmap8Bit(w, h, 1);
    const int l = static_cast<int>(rng() % 60), t = static_cast<int>(rng() % 50);
    for (int y = t; y < t + 70 && y < h; ++y)
        for (int x = l; x < l + 90 && x < w; ++x)
            s->setValueAt(Point(x, y), static_cast<uint16_t>((x + y) % 5 == 0 ? 0x8000 : 0xFFFF), false);
    return s;
}

// The root owns the tree; the layer is a borrowed pointer into it and is valid only as long as the
// root is.
struct Doc {
    std::unique_ptr<FBitmapRoot> root;
    FBitmap* layer = nullptr;
};

Doc makeDoc(int depth, bool withMask, uint32_t seed)
{
    Doc d;
    d.root.reset(newDocumentTree(EngineTest::kW, EngineTest::kH, withMask, depth));
    // The layer is the first child of the root's first child.
    d.layer = (*(*d.root)[0])[0];
    std::mt19937 rng(seed);
    fillRandom(d.layer, rng, false);
    return d;
}

// The same random selection in both documents; the second one's is listed
// with the reference model's masks.
void selectAlike(Doc& a, Doc& b, uint32_t seed, std::vector<FBitmap*>& masksB)
{
    // Two generators with the same seed, as a single one would have moved on before the second
    // selection was made.
    std::mt19937 s1(seed * 3), s2(seed * 3);
    // The slot has to exist before a channel can be put into it.
    a.root->appendChannelSlot();
    a.root->setChannelSlot(0, randomSelection(s1, EngineTest::kW, EngineTest::kH));
    b.root->appendChannelSlot();
    b.root->setChannelSlot(0, randomSelection(s2, EngineTest::kW, EngineTest::kH));
    masksB.push_back(b.root->channel(0));
}

class ComposeDifferentialTest : public EngineTest {
protected:
    void TearDown() override
    {
        // The shared paint compose outlives each test, so its settings are put back for whichever
        // test runs next.
        Pinsel::sharedPaintCompose()->initPaint(1);
        EngineTest::TearDown();
    }
};

TEST_F(ComposeDifferentialTest, PaintMatchesThePerPixelModel)
{
    struct Case {
        int depth;
        bool withMask;
        bool maskEditable;
        bool selection;
        bool extra;
        int mode;
    } cases[] = {
        {8, true, true, true, false, 1},   {16, true, true, false, false, 1},  {8, false, true, true, true, 1},
        {16, true, false, true, true, 1},  {8, true, true, true, false, 2},   {16, true, true, true, false, 7},
        {8, true, true, false, true, 1026}, {16, false, true, true, false, 5},
    };
    uint32_t seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.depth << " mask " << c.withMask << " mode " << c.mode);
        // The seed grows with each round and is not reset between cases, so the sixteen runs all
        // use different data.
        for (int round = 0; round < 2; ++round, ++seed) {
            // One seed for both documents makes them equal pixel by pixel: the compose works on
            // the first and the model on the second.
            Doc a = makeDoc(c.depth, c.withMask, seed), b = makeDoc(c.depth, c.withMask, seed);
            std::mt19937 rng(seed * 77);
            // The source: an RGB layer of its own, with its own coverage.
            Doc srcA = makeDoc(c.depth, true, seed + 1000), srcB = makeDoc(c.depth, true, seed + 1000);
            // The corner lies between -20 and 129 across and between -20 and 79 down, so some
            // masks hang over the edge and have to be clipped.
            const int mx = static_cast<int>(rng() % 150) - 20, my = static_cast<int>(rng() % 100) - 20;
            std::mt19937 maskRng(seed * 13);
            std::unique_ptr<FBitmap> maskA(randomMask(maskRng, mx, my, 77, 61));
            std::mt19937 maskRng2(seed * 13);
            std::unique_ptr<FBitmap> maskB(randomMask(maskRng2, mx, my, 77, 61));
            std::unique_ptr<FBitmap> extraA, extraB;
            if (c.extra) {
                std::mt19937 e1(seed * 5), e2(seed * 5);
                extraA.reset(randomMask(e1, 3, 7, 190, 140));
                extraB.reset(randomMask(e2, 3, 7, 190, 140));
            }
            std::vector<FBitmap*> masksB;
            if (c.selection)
                selectAlike(a, b, seed, masksB);
            if (a.layer->mask) {
                // With the flag off, the mask must keep its values while the colours are still
                // painted.
                a.layer->mask->editable = c.maskEditable;
                b.layer->mask->editable = c.maskEditable;
            }
            // The list now holds the selection if there is one, the stroke mask, and the extra
            // coverage if any, so the model limits the paint by all of them together.
            masksB.push_back(maskB.get());
            if (extraB)
                masksB.push_back(extraB.get());

            // An engine of its own, bound to the layer of this round instead of the fixture's
            // document.
            TestEngine e(a.layer, nullptr);
            e.display = (*a.root)[0];
            Pinsel::ComposeBitmap compose;
            compose.source = srcA.layer;
            compose.blendMode = c.mode;
            // release passes the extra coverage to the compose; nothing else in the test would
            // delete it.
            compose.extraCoverage = extraA.release();
            e.strokeCompose = &compose;
            ASSERT_TRUE(compose.beginApply(nullptr, &e));
            compose.apply(nullptr, &e, maskA.get(), nullptr);
            compose.endApply(nullptr, &e);
            e.strokeCompose = nullptr;

            // The model may touch the mask only if the layer has one and it can be edited, the
            // same rule that is expected of the compose.
            reference::merge(b.layer, c.mode, srcB.layer, masksB, c.withMask && c.maskEditable, nullptr);
            EXPECT_EQ(pixelsOf(a.layer), pixelsOf(b.layer));
            // One begin and end pair leaves one record.
            EXPECT_EQ(e.pushed.size(), 1u);
        }
    }
}

TEST_F(ComposeDifferentialTest, EraseMatchesThePerPixelModel)
{
    struct Case {
        int depth;
        bool withMask;
        bool maskEditable;
        bool selection;
    } cases[] = {{8, true, true, true}, {16, true, true, false}, {8, false, true, true}, {16, true, false, true}};
    uint32_t seed = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.depth << " mask " << c.withMask << " editable "
                                          << c.maskEditable);
        Doc a = makeDoc(c.depth, c.withMask, seed), b = makeDoc(c.depth, c.withMask, seed);
        std::mt19937 m1(seed), m2(seed);
        std::unique_ptr<FBitmap> maskA(randomMask(m1, 37, 21, 99, 70)), maskB(randomMask(m2, 37, 21, 99, 70));
        std::vector<FBitmap*> masksB;
        if (c.selection)
            selectAlike(a, b, seed, masksB);
        masksB.push_back(maskB.get());
        if (a.layer->mask) {
            a.layer->mask->editable = c.maskEditable;
            b.layer->mask->editable = c.maskEditable;
        }
        TestEngine e(a.layer, nullptr);
        e.display = (*a.root)[0];
        // The erase goes through the engine's own entry, which handles the begin and end calls
        // itself.
        e.applyComposeErase(nullptr, maskA.get());
        // Erasing has two meanings. A layer with an editable mask loses opacity; one without a
        // mask, or with a locked one, is painted white instead.
        const bool eraseAlpha = c.withMask && c.maskEditable;
        // The white document has no mask of its own, so only the stroke mask and the selection
        // limit the expected result.
        Doc white = makeDoc(c.depth, false, 0);
        white.layer->fill(ChannelValues(Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
        // Mode -1 stands for erasing through the mask, and mode 1 for plain painting with the
        // white source.
        reference::merge(b.layer, eraseAlpha ? -1 : 1, white.layer, masksB, eraseAlpha, nullptr);
        EXPECT_EQ(pixelsOf(a.layer), pixelsOf(b.layer));
        EXPECT_EQ(e.pushed.size(), 1u);
        ++seed;
    }
}

class StrokeTest : public EngineTest {};

TEST_F(StrokeTest, AStrokeLeavesOneListThatUndoesAndRedoesIt)
{
    for (int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        makeDocument(depth, true);
        std::mt19937 rng(depth);
        // The blocky pattern gives the layer flat areas and hard edges instead of noise.
        fillRandom(layer, rng, true);
        Doc src = makeDoc(depth, true, 9);
        Pinsel::ComposeBitmap compose;
        compose.source = src.layer;
        TestGesture gesture;
        TestShape shape;
        Pinsel::CmdStd cmd(&compose, &gesture, &shape);
        engine->setTool(&cmd);
        // The selection ends at column 120, so each pixel from column 121 on must stay as it was.
        selectRect(0, 0, 120, 149);
        const Pixels before = pixelsOf(layer);
        engine->mouseDown(nullptr, pt(30, 40), 0xFFFF, false, -1);
        // Seven moves of (13, 7) lead from (30, 40) to (121, 89), where the button is released.
        // The path thus reaches the first column outside the selection.
        for (int i = 1; i < 8; ++i)
            engine->mouseMove(nullptr, pt(30.0f + 13.0f * i, 40.0f + 7.0f * i), 0xFFFF, false, -1);
        engine->mouseUp(nullptr, pt(121, 89), 0xFFFF, false, -1);
        const Pixels after = pixelsOf(layer);
        // Press, moves and release together leave a single record, however many times the compose
        // painted.
        ASSERT_EQ(engine->pushed.size(), 1u);
        EXPECT_NE(before, after);
        // Nothing outside the selection changed.
        for (size_t p = 0; p < before.size(); ++p)
            for (int y = 0; y < kH; ++y)
                for (int x = 121; x < kW; ++x)
                    ASSERT_EQ(before[p][y * kW + x], after[p][y * kW + x]);
        engine->pushed[0]->apply(true);
        EXPECT_EQ(pixelsOf(layer), before);
        // The same call works both ways: the first one undid the stroke and swapped the new pixels
        // into the record, so the second one redoes it.
        engine->pushed[0]->apply(true);
        EXPECT_EQ(pixelsOf(layer), after);
        // The layer must not keep its recorder after the stroke, or later changes would go into a
        // closed record.
        EXPECT_EQ(layer->undoRecorder, nullptr);
        engine->setTool(nullptr);
    }
}

TEST_F(StrokeTest, AnErrorMidStrokeCommitsWhatWasPaintedAndUndoesCleanly)
{
    Doc src = makeDoc(8, true, 9);
    Pinsel::ComposeBitmap compose;
    compose.source = src.layer;
    TestGesture gesture;
    // The press still paints; the error comes with the first move.
    gesture.throwOnMove = ErrNoMemory;
    TestShape shape;
    Pinsel::CmdStd cmd(&compose, &gesture, &shape);
    engine->setTool(&cmd);
    const Pixels before = pixelsOf(layer);
    engine->mouseDown(nullptr, pt(30, 40), 0xFFFF, false, -1);
    // No release follows. The engine has to catch the error and close the stroke by itself, since
    // nothing here catches it.
    engine->mouseMove(nullptr, pt(50, 40), 0xFFFF, false, -1);
    ASSERT_EQ(engine->pushed.size(), 1u);
    EXPECT_EQ(layer->undoRecorder, nullptr);
    // The depth returns to zero only if the end call for the press was made in spite of the error.
    EXPECT_EQ(engine->pendingDepth, 0);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(pixelsOf(layer), before);
    // The gesture never saw a release and still counts as busy, so it is reset before the tool is
    // taken away.
    gesture.busy = 0;
    engine->setTool(nullptr);
}

TEST_F(StrokeTest, ApplyComposeOverFloatsChangesOnlyTheFloatsAsOneRecord)
{
    FBitmap* f1 = addFloat(10, 10, 40, 30);
    FBitmap* f2 = addFloat(100, 60, 30, 30);
    const Pixels layerBefore = pixelsOf(layer);
    const Pixels f1Before = pixelsOf(f1), f2Before = pixelsOf(f2);
    Doc src = makeDoc(8, true, 4);
    Pinsel::ComposeBitmap compose;
    compose.source = src.layer;
    // No mask is given, so each float is painted over its whole area.
    engine->applyCompose(nullptr, &compose, nullptr);
    EXPECT_EQ(pixelsOf(layer), layerBefore);
    const Pixels f1After = pixelsOf(f1);
    EXPECT_NE(f1After, f1Before);
    // The second float must change too, which a run that stopped after the first would miss.
    EXPECT_NE(pixelsOf(f2), f2Before);
    // The floats' outlines stay: their masks were not painted.
    EXPECT_EQ(f1After.back(), f1Before.back());
    ASSERT_EQ(engine->pushed.size(), 1u);
    // The engine aims at each float in turn, so its target has to be the layer again afterwards.
    EXPECT_EQ(engine->target, layer);
    EXPECT_EQ(engine->strokeCompose, nullptr);
    // One undo restores both floats, as their changes share a record.
    engine->pushed[0]->apply(true);
    EXPECT_EQ(pixelsOf(f1), f1Before);
    EXPECT_EQ(pixelsOf(f2), f2Before);
}

TEST_F(StrokeTest, ApplyComposeWithoutFloatsPaintsTheTarget)
{
    Doc src = makeDoc(8, true, 4);
    Pinsel::ComposeBitmap compose;
    compose.source = src.layer;
    const Pixels before = pixelsOf(layer);
    // The same call as with floats, but with none active the engine's own target is painted.
    engine->applyCompose(nullptr, &compose, nullptr);
    EXPECT_NE(pixelsOf(layer), before);
    ASSERT_EQ(engine->pushed.size(), 1u);
}

TEST_F(StrokeTest, WithoutASourceNothingIsPaintedOrRecorded)
{
    Pinsel::ComposeBitmap compose;
    // A refused begin must not leave a pending record, because no end call will come to close it.
    EXPECT_FALSE(compose.beginApply(nullptr, engine.get()));
    EXPECT_EQ(engine->pending, nullptr);
}

TEST_F(StrokeTest, AGradientSourceOnlyDrawsThePreviewAndLeavesNoRecord)
{
    std::unique_ptr<FBitmapRoot> gradDoc(newDocumentTree(20, 20, false, 8));
    Pinsel::ComposeBitmap compose;
    // A gradient layer stands in by its type code.
    class FakeGrad : public FBitmap16Bit {
    public:
        FakeGrad() : FBitmap16Bit(4, 4, 1) {}
        // The compose goes by this code, so a small plain bitmap is enough to take the gradient
        // path.
        int type() const override { return TypeGrad; }
    } grad;
    compose.source = &grad;
    // A gradient needs more input before it can paint, so the compose is not complete, yet a
    // stroke may still begin and show a preview.
    EXPECT_FALSE(compose.isComplete(engine.get()));
    const Pixels before = pixelsOf(layer);
    std::unique_ptr<FBitmap> m(TestShape::discMask(10, 10, 30, 30, 0xFFFF));
    engine->applyComposeBitmap(nullptr, nullptr);   // the shared compose has no source: nothing
    engine->strokeCompose = &compose;
    ASSERT_TRUE(compose.beginApply(nullptr, engine.get()));
    // The begin call creates the preview bitmap, and the apply below draws into it instead of into
    // the layer.
    ASSERT_NE(layer->workBitmap, nullptr);
    compose.apply(nullptr, engine.get(), m.get(), nullptr);
    compose.endApply(nullptr, engine.get());
    engine->strokeCompose = nullptr;
    EXPECT_EQ(pixelsOf(layer), before);
    // The disc spans 10..39 both ways, so (25, 25) is close to its centre.
    EXPECT_NE(layer->workBitmap->valueAt(Point(25, 25)), 0);
    EXPECT_TRUE(engine->pushed.empty());
    EXPECT_EQ(engine->pending, nullptr);
    // The preview stays on the layer after the end call, so it is removed by hand.
    layer->clearWorkBitmap();
}

// Blur, gradient and source-provider seams of the paint compose.
struct FocusCall {
    // What the blur function was given, so that a test can check the grown mask after the mask
    // itself is gone.
    int radius, width, height;
    Point offset;
};
std::vector<FocusCall>& focusCalls()
{
    // Made on first use and then kept for the whole run, which is why the fixture empties it after
    // each test.
    static std::vector<FocusCall> v;
    return v;
}
bool focusAnswer = true;
bool recordingFocus(Pinsel*, void*, FBitmap* node, int radius)
{
    focusCalls().push_back({radius, node->width, node->height, node->offset});
    // The paint goes ahead or is cancelled according to the flag that the test has set.
    return focusAnswer;
}

// Must point to a log before the factory below is called, as the factory uses it without a check.
Log* gradLog = nullptr;
// Logs whether it was called for the shared compose or for a separate one, then returns an aid
// that writes to the same log.
Pinsel::Aid* recordingGradAid(void*, Pinsel::ComposeBitmap*, bool shared)
{
    gradLog->push_back(shared ? "grad.shared" : "grad.own");
    return new TestAid("grad", gradLog);
}

class ComposeSeamTest : public EngineTest {
protected:
    void TearDown() override
    {
        // Both hooks are shared by the whole process, so they are removed even if the test never
        // set them.
        Pinsel::setFocusMask(nullptr);
        Pinsel::setGradAidFactory(nullptr);
        focusCalls().clear();
        focusAnswer = true;
        // A gradient test ends with its aid still active. It is cancelled while the engine still
        // exists.
        engine->cancelAids();
        EngineTest::TearDown();
    }
    // The engine paints with a copy of another document's layer, blurred by
    // 5, through a disc of 21 at (40, 30).
    void paintBlurredThroughDisc()
    {
        // Kept in the fixture, because the compose only points to the layer and needs it until the
        // paint is done.
        src = makeDoc(8, true, 3);
        blurred.source = src.layer;
        blurred.blurRadius = 5;
        engine->paintCompose = &blurred;
        disc.reset(TestShape::discMask(40, 30, 21, 21, 0xFFFF));
    }
    Doc src;
    Pinsel::ComposeBitmap blurred;
    std::unique_ptr<FBitmap> disc;
};

TEST_F(ComposeSeamTest, ABlurRadiusGrowsTheMaskAndACancelledBlurPaintsNothing)
{
    Pinsel::setFocusMask(recordingFocus);
    paintBlurredThroughDisc();
    for (bool answer : {false, true}) {
        focusAnswer = answer;
        // Emptied for each answer, so that the count of one applies to that run alone.
        focusCalls().clear();
        const Pixels before = pixelsOf(layer);
        engine->applyComposeBitmap(nullptr, disc.get());
        ASSERT_EQ(focusCalls().size(), 1u);
        EXPECT_EQ(focusCalls()[0].radius, 5);
        // The disc of 21 grows by 5 on both sides to 31, and its corner moves from (40, 30) to
        // (35, 25).
        EXPECT_EQ(focusCalls()[0].width, 31);
        EXPECT_EQ(focusCalls()[0].height, 31);
        EXPECT_EQ(focusCalls()[0].offset, Point(35, 25));
        // Only the kept blur may change the layer.
        EXPECT_EQ(pixelsOf(layer) != before, answer);
        // The caller's mask is still where it was, so the growing was done on a copy.
        EXPECT_EQ(disc->offset, Point(40, 30));
    }
    // The engine must not go on pointing to a compose that belongs to the fixture.
    engine->paintCompose = Pinsel::sharedPaintCompose();
}

TEST_F(ComposeSeamTest, WithoutABlurTheMaskIsAppliedAsItIs)
{
    paintBlurredThroughDisc();
    const Pixels before = pixelsOf(layer);
    // The radius is still 5, but no blur function is set, so the disc is used without growing or
    // blurring.
    engine->applyComposeBitmap(nullptr, disc.get());
    EXPECT_NE(pixelsOf(layer), before);
    engine->paintCompose = Pinsel::sharedPaintCompose();
}

TEST_F(ComposeSeamTest, AGradientSourceHandsOverToTheGradientAid)
{
    Pinsel::setGradAidFactory(recordingGradAid);
    gradLog = &log;
    class FakeGrad : public FBitmap16Bit {
    public:
        FakeGrad() : FBitmap16Bit(4, 4, 1) {}
        int type() const override { return TypeGrad; }
    } grad;
    Pinsel::ComposeBitmap compose;
    compose.source = &grad;
    engine->applyCompose(nullptr, &compose, nullptr);
    // The aid is made first and then started. It is logged as own because this compose is not the
    // shared one.
    const Log want = {"grad.own", "grad.begin"};
    EXPECT_EQ(log, want);
    EXPECT_NE(engine->activeAid(), nullptr);
    // Handing over paints nothing yet, so there is nothing to record.
    EXPECT_TRUE(engine->pushed.empty());
    // With the line given the compose paints the layer itself.
    compose.setInput(engine.get(), nullptr);
    // The input switches the target: with it the compose aims at the layer, and after it is
    // cleared at the preview bitmap again.
    EXPECT_EQ(compose.target(engine.get()), layer);
    compose.clearInput(engine.get());
    EXPECT_EQ(compose.target(engine.get()), layer->workBitmap);
    layer->clearWorkBitmap();
}

TEST_F(ComposeSeamTest, ASourceProviderSuppliesTheSource)
{
    class Provider : public Pinsel::ComposeBitmap::SourceProvider {
    public:
        bool beginApply(void*, Pinsel*) override
        {
            ++begun;
            return true;
        }
        void endApply(void*, Pinsel*) override { ++ended; }
        void prepare(int) override { ++prepared; }
        // Asked for the bitmap in place of the compose's own source, which this test leaves unset.
        FBitmap* source() override { return node; }
        FBitmap* node = nullptr;
        int begun = 0, ended = 0, prepared = 0;
    } provider;
    Doc src = makeDoc(8, true, 3);
    provider.node = src.layer;
    Pinsel::ComposeBitmap compose;
    compose.provider = &provider;
    std::unique_ptr<FBitmap> m(TestShape::discMask(40, 30, 21, 21, 0xFFFF));
    const Pixels before = pixelsOf(layer);
    engine->applyCompose(nullptr, &compose, m.get());
    // Each provider call is made once for the whole run, and the end call matches the begin.
    EXPECT_EQ(provider.begun, 1);
    EXPECT_EQ(provider.prepared, 1);
    EXPECT_EQ(provider.ended, 1);
    EXPECT_NE(pixelsOf(layer), before);
    EXPECT_EQ(engine->pushed.size(), 1u);
}

} // namespace
} // namespace QV::tooltest
