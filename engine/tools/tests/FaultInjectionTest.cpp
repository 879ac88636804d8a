// The engine's out-of-memory error at every allocation of an operation:
// nothing leaks (ASan), nothing dangles, and the document undoes cleanly.
#include "ToolFixtures.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/tools/ComposeBitmap.h"

namespace QV::tooltest {
namespace {

// Repeats one engine operation, each time with a later allocation failing, until a run meets no
// failure. After each run the engine has to be at rest, and undoing the record it pushed, if there
// is one, has to give back the pixels from before. A test hands everyAllocation a setup, which
// runs on a new document while allocations still succeed, and the operation itself. Tools,
// gestures and source documents belong to the test and live through all the rounds, so the setup
// must put them back to their starting state.
class FaultInjectionTest : public EngineTest {
protected:
    // A new 90 x 70 document held in doc; its first layer, opaque and of
    // one colour, for a compose to take as its source.
    static FBitmap* opaqueSource(std::unique_ptr<FBitmapRoot>& doc)
    {
        // The reset frees the document of the round before, so a compose that pointed into it
        // needs the new source returned here.
        doc.reset(newDocumentTree(90, 70, true, 8));
        FBitmap* src = (*(*doc)[0])[0];
        src->fill(ChannelValues(Color16{0x8000, 0x4000, 0x2000, 0xFFFF}), false);
        src->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
        return src;
    }

    // Runs the operation with the n-th allocation failing for n = 0, 1, ...
    // until it runs through; checks the engine and the document each time.
    template <class Setup, class Operation>
    void everyAllocation(Setup setup, Operation operation)
    {
        for (long n = 0;; ++n) {
            // Without a limit, an operation that fails at each n would keep the loop running for
            // ever.
            ASSERT_LT(n, 20000) << "the operation never ran through";
            makeDocument(8, true, 90, 70);
            setup();
            // Taken after the setup, so that floats it added belong to the state the undo must
            // restore.
            const Pixels layerBefore = pixelsOf(layer);
            std::vector<Pixels> floatsBefore;
            for (int i = 0; i < root->activeNodes.count(); ++i)
                floatsBefore.push_back(pixelsOf(root->activeNodes[i]));
            const int floatCount = root->activeNodes.count();
            // False means the operation finished before reaching allocation n. An operation with
            // three allocations fires for n = 0, 1 and 2 and runs through at n = 3.
            const bool fired = engine->runFailingAt(n, [&] {
                operation();
            });
            QVGlobal::install(&host);
            SCOPED_TRACE(n);
            EXPECT_EQ(engine->target, layer);
            EXPECT_EQ(engine->display, data);
            // A saved target left behind would mean the engine still stands inside a float; a
            // pending depth or list would mean an undo group is still open.
            EXPECT_EQ(engine->savedTarget, nullptr);
            EXPECT_EQ(engine->pendingDepth, 0);
            EXPECT_EQ(engine->pending, nullptr);
            EXPECT_EQ(layer->undoRecorder, nullptr);
            // A failed run may push no record or one, but never several, so a single undo below is
            // enough.
            EXPECT_LE(engine->pushed.size(), 1u);
            for (int i = 0; i < root->activeNodes.count(); ++i)
                EXPECT_EQ(root->activeNodes[i]->undoRecorder, nullptr);
            // The root may have no channel 0, so it is looked up before its recorder is read.
            if (root->channelCount() > 0 && root->channel(0)) {
                EXPECT_EQ(root->channel(0)->undoRecorder, nullptr);
            }
            if (!engine->pushed.empty())
                engine->pushed[0]->apply(true);
            EXPECT_EQ(pixelsOf(layer), layerBefore);
            // Has to stop the test on a mismatch, because the loop below indexes the floats by the
            // old count.
            ASSERT_EQ(root->activeNodes.count(), floatCount);
            for (int i = 0; i < floatCount; ++i)
                EXPECT_EQ(pixelsOf(root->activeNodes[i]), floatsBefore[static_cast<size_t>(i)]);
            // Done in each round, before the next one replaces the document and before the test's
            // own tool goes out of scope.
            engine->cancelAids();
            engine->setTool(nullptr);
            // Tested last, so that the run without a failure passes through the same checks and
            // the same undo.
            if (!fired)
                return;
        }
    }
};

TEST_F(FaultInjectionTest, AStroke)
{
    std::unique_ptr<FBitmapRoot> srcDoc;
    Pinsel::ComposeBitmap compose;
    TestGesture gesture;
    TestShape shape;
    Pinsel::CmdStd cmd(&compose, &gesture, &shape);
    everyAllocation(
        [&] {
            compose.source = opaqueSource(srcDoc);
            // The gesture is shared by all rounds; a stroke broken off by a failure must not leave
            // its state to the next one.
            gesture.busy = 0;
            engine->setTool(&cmd);
            // The corners are inclusive, so columns 0 to 60 are selected. The stroke starts inside
            // at x = 20 and ends outside at x = 70, which takes it across the edge of the
            // selection.
            selectRect(0, 0, 60, 69);
        },
        [&] {
            engine->mouseDown(nullptr, pt(20, 20), 0xFFFF, false, -1);
            engine->mouseMove(nullptr, pt(40, 30), 0xFFFF, false, -1);
            engine->mouseMove(nullptr, pt(70, 50), 0xFFFF, false, -1);
            engine->mouseUp(nullptr, pt(70, 50), 0xFFFF, false, -1);
        });
}

TEST_F(FaultInjectionTest, ApplyComposeOverFloats)
{
    std::unique_ptr<FBitmapRoot> srcDoc;
    Pinsel::ComposeBitmap compose;
    everyAllocation(
        [&] {
            compose.source = opaqueSource(srcDoc);
            // The two floats lie apart, in columns 5 to 34 and 50 to 69.
            addFloat(5, 5, 30, 20);
            addFloat(50, 30, 20, 30);
        },
        [&] { engine->applyCompose(nullptr, &compose, nullptr); });
}

TEST_F(FaultInjectionTest, FloatsToSelection)
{
    everyAllocation([&] { addFloat(5, 5, 30, 20); },
                    [&] { engine->floatsToSelection(nullptr, 0, true); });
}

TEST_F(FaultInjectionTest, StartAid)
{
    int alive = 0;
    Log aidLog;
    // Reserved once and kept by clear(), so the log's own storage does not have to grow while the
    // operation runs.
    aidLog.reserve(4096);
    // The Aid is created inside the operation, so a failure can strike before, during or after its
    // hand-over to the engine. The count below shows that it is freed in each case.
    everyAllocation([&] { aidLog.clear(); },
                    [&] { engine->startAid(new TestAid("a", &aidLog, &alive)); });
    engine->cancelAids();
    EXPECT_EQ(alive, 0);
}

} // namespace
} // namespace QV::tooltest
