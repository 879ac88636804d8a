// The book pages' steps: recorded only for commands that answered 1, and
// replayed through the step objects to the targets of kinds 16 to 18.
#include "ui/books/layers/BookSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/tests/ToolFixtures.h"
#include "filters/framework/layers/AdjustmentLayer.h"
#include "ui/books/channels/ChannelOperations.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "ui/books/selections/SelectionOperations.h"

namespace book_steps_test {

using namespace tv::books;
using namespace tv::books::layers;

class BookStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV::installFilterLayers();
        QV::QVGlobal::install(&host);
        appHooks().engine = &engine;
        image.BindTree(QV::newDocumentTree(24, 16, false, 8));
        image.SelectTarget(0, 0);
        t.image = &image;
        t.engine = &engine;
        t.group = image.layerGroup();
        t.selected = 0;
        t.clipboard = &clipboard;
    }
    void TearDown() override
    {
        appHooks() = AppHooks();
        QV::QVGlobal::install(nullptr);
    }
    int Replay(int step)
    {
        std::unique_ptr<CMacroBase> s(CMacroBase::Create(step));
        return s ? s->Replay(false, false) : -1;
    }

    QV::tooltest::FakeHost host;
    TvkPinsel engine;
    DocImage image;
    LayerClipboard clipboard;
    LayerTarget t;
    std::vector<std::string> stops;
};

TEST_F(BookStepsTest, OnlyDoneCommandsRecordTheirStep)
{
    MacroRecordingProbe probe;
    struct Case {
        unsigned command;
        bool runs;   // the operation answers 1 here
    };
    const Case cases[] = {
        {34820, true},    // new background
        {34829, true},    // merge visible: two now
        {34827, false},   // delete: one layer left
        {34878, true},    // a grey adjustment layer
        {34832, false},   // ungroup on a layer
    };
    std::vector<int> want;
    for (const Case& c : cases) {
        const int step = LayerStepOfCommand(c.command);
        ASSERT_NE(step, 0) << c.command;
        const int answer = RecordIfDone(c.command, RunLayerStep(step, t));
        EXPECT_EQ(answer, c.runs ? kDone : kNotDone) << c.command;
        if (c.runs)
            want.push_back(step);
    }
    EXPECT_EQ(probe.stepIds(), want);
    for (const auto& track : probe.tracks)
        EXPECT_EQ(track->step()->GetParamLength(), 0);   // no block
    // Recording off: the command works, nothing is appended.
    probe.recording = false;
    EXPECT_EQ(RecordIfDone(34820, RunLayerStep(1100, t)), kDone);
    EXPECT_EQ(probe.stepIds(), want);
    EXPECT_EQ(LayerStepOfCommand(1006), 0);
}

TEST_F(BookStepsTest, ReplayReachesThePagesAndStopsWhereAStepCannotRun)
{
    // With no pages every book step answers 2.
    EXPECT_EQ(Replay(1100), kMacroReplayNotHere);
    EXPECT_EQ(Replay(1200), kMacroReplayNotHere);
    EXPECT_EQ(Replay(1300), kMacroReplayNotHere);
    auto stop = [this](const char* text) { stops.push_back(text); };
    BookReplayTarget layers(1100, 1122, [this](int step) { return RunLayerStep(step, t); }, stop);
    tv::books::channels::HeldMask held;
    tv::books::channels::ChannelTarget ct;
    ct.image = &image;
    ct.engine = &engine;
    ct.held = &held;
    ct.askDelete = [] { return tv::books::channels::MaskDeleteChoice::Discard; };
    BookReplayTarget channels(
        1200, 1204,
        [&](int step) {
            ct.node = image.activeLayerNode();
            return tv::books::channels::RunChannelStep(step, ct);
        },
        stop);
    BookReplayTarget selections(
        1300, 1302, [this](int step) { return tv::books::selections::RunSelectionStep(step, &image, &engine); },
        stop);
    BookReplayRegistration r16(kLayerBookKind, &layers);
    BookReplayRegistration r17(kChannelBookKind, &channels);
    BookReplayRegistration r18(kSelectionBookKind, &selections);
    // Replayed operations record nothing.
    MacroRecordingProbe probe;
    probe.recording = false;
    struct Case {
        int step;
        int answer;
        bool stopped;
    };
    const Case cases[] = {
        {1117, kMacroReplayNotHere, true},   // merge: a single visible layer
        {1100, kMacroReplayDone, false},     // a second layer
        {1117, kMacroReplayDone, false},     // now it merges
        {1200, kMacroReplayDone, false},     // a display mask
        {1200, kMacroReplayNotHere, true},   // it has one already
        {1204, kMacroReplayDone, false},     // the question answered No
        {1203, kMacroReplayNotHere, true},   // nothing held
        {1301, kMacroReplayNotHere, true},   // no row
        {1300, kMacroReplayNotHere, true},   // no selection
    };
    for (const Case& c : cases) {
        stops.clear();
        EXPECT_EQ(Replay(c.step), c.answer) << c.step;
        EXPECT_EQ(stops, c.stopped ? std::vector<std::string>({kCannotContinue}) : std::vector<std::string>())
            << c.step;
    }
    EXPECT_EQ(image.layerGroup()->count(), 1);
    EXPECT_EQ(image.activeLayerNode()->secondary, nullptr);
    EXPECT_TRUE(probe.stepIds().empty());
}

}   // namespace book_steps_test
