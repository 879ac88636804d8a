// The filter runner in the started program: renders on a worker, the
// preview's restarts, OK, Cancel and ESC, the background hand-off, Ctrl+G,
// invert, recording, the stand-in command and the faults.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/DocImage.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvFilterHost.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/Err.h"
#include "filters/framework/FilterDot.h"
#include "filters/framework/point/FilterNega.h"
#include "filters/runner/CDeg.h"
#include "filters/runner/FilterBase.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "filters/runner/testing/FilterStandIn.h"
#include "filters/runner/ImmediateFilter.h"
#include "framework/Archive.h"
#include "framework/File.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "framework/TestSeams.h"

namespace runner_test {

using filter_test::pumpQueued;

std::atomic<int> g_started{0};
std::atomic<int> g_deleted{0};

// Inverts block by block; each block waits on the gate (or the cancel
// event), so a test moves it on without sleeping. It may fail at a block.
class GateFilter : public QV::Pinsel::FilterDot {
public:
    // The gate is borrowed: the fixture creates and closes it. A null gate means no waiting, and
    // failAt -1 never matches because the block count starts at 0.
    GateFilter(HANDLE gate, int failAt = -1) : gate_(gate), failAt_(failAt) {}
    ~GateFilter() override { ++g_deleted; }
    bool beginApply(void* c, QV::Pinsel* e) override
    {
        ++g_started;
        return FilterDot::beginApply(c, e);
    }
    int processPixels(QV::Pinsel*, int, int, int byteCount, const QV::Point&, int channelCount,
                      uint16_t* const* channels, uint16_t*, uint16_t*) override
    {
        if (gate_) {
            // The cancel event joins the wait so that a gated block can end with the gate still
            // shut. Without a host or an event the second handle is null, which would make the
            // wait fail, so the count drops to 1. A wait met by the gate takes one from the
            // semaphore, so one release moves one block on. After a cancel the block is still
            // inverted, which leaves the runner something to restore.
            HANDLE both[2] = {gate_, filterHost() ? filterHost()->cancelEvent() : nullptr};
            ::WaitForMultipleObjects(both[1] ? 2 : 1, both, FALSE, INFINITE);
        }
        // Compared before it is raised: with failAt 3, blocks 0, 1 and 2 are inverted and the
        // fourth throws, so a failed render leaves changed pixels behind.
        if (blocks_++ == failAt_)
            throw QV::OutOfMemory();
        // A value takes two bytes, hence the halving. Inverting twice gives the start back: 0x1212
        // becomes 0xEDED and then 0x1212 again, which the tests use to tell one run from two.
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < byteCount / 2; ++i)
                channels[c][i] = static_cast<uint16_t>(0xFFFF - channels[c][i]);
        return 2;
    }

private:
    HANDLE gate_;
    int failAt_;
    int blocks_ = 0;
};

// A stand-in's traits: a tagged record of a gate flag and a level.
struct GateRecord {
    int32_t tag;
    int32_t level;
};
static_assert(sizeof(GateRecord) == 8, "the record travels as 8 bytes");
struct OldGateRecord {
    int32_t tag;
};

struct GateTraits {
    using Record = GateRecord;
    static constexpr int kTag = 0x7E57;
    static constexpr int kMacroKind = 777;
    static Record defaults() { return {kTag, 1}; }
    // Takes 8 bytes as they stand, or 4 bytes with the level set to 1; other sizes are refused.
    // The bytes are copied because the block need not be aligned for the struct. out is filled
    // before its tag is compared, so a caller may use it only when the result is true.
    static bool fromBlock(const void* block, int size, Record& out)
    {
        if (size == static_cast<int>(sizeof(Record))) {
            std::memcpy(&out, block, sizeof out);
        } else if (size == static_cast<int>(sizeof(OldGateRecord))) {
            OldGateRecord old;
            std::memcpy(&old, block, sizeof old);
            out = {old.tag, 1};
        } else {
            return false;
        }
        return out.tag == kTag;
    }
    // Levels 0 to 3 give an ungated filter; -1 or 4 gives null, which stands for a record without
    // an engine.
    static QV::Pinsel::Filter* engineFor(const Record& r)
    {
        if (r.level < 0 || r.level > 3)
            return nullptr;
        return new GateFilter(nullptr);
    }
    static void opening(Record& r) { r.level = r.level == 0 ? 1 : r.level; }
};

class CGateCommand : public CFilterStandIn<GateTraits> {};

// A command whose dialog answers Cancel after a render.
class CCancelCommand : public CFilterBase {
public:
    // Waits for the render to end before it answers 2, which is IDCANCEL, so the layer is already
    // inverted and there are real changes to take back.
    int DoModal() override
    {
        Run(new GateFilter(nullptr));
        WaitForWorker();
        return 2;
    }
};

// A dialog that is cancelled as the user, quicker than the program,
// already chooses the next command.
class CQuickUserCommand : public CFilterBase {
public:
    int DoModal() override
    {
        // No wait here, so the render may still be going when the dialog returns. The invert is
        // posted, not sent, and stays queued until messages are pumped.
        Run(new GateFilter(nullptr));
        ::PostMessageA(getMainFrame()->GetSafeHwnd(), WM_COMMAND, kFilterInvertId, 0);
        return 2;
    }
};

// A dialog command: recall and dialog id are seen by the runner.
class CRecallCommand : public CFilterBase {
public:
    explicit CRecallCommand(int dialog) : dialog_(dialog) {}
    int DoModal() override { return 2; }
    void RecallParams(bool recall, bool remember) override
    {
        recalled = recall;
        remembered = remember;
        ++recalls;
    }
    int DialogId() override { return dialog_; }
    // Static, so that the test can read them after it has handed the object to RunFilter.
    static inline bool recalled = false, remembered = false;
    static inline int recalls = 0;

private:
    int dialog_;
};

class Runner : public filter_test::FilterProgramTest {
protected:
    // The tests send these ids to OnFilterCommand: 34067 is accepted, 34068 cancels after its
    // render, and 34069 cancels with the next command already queued.
    void registerCommands() override
    {
        registerInvertCommand();
        FilterCommandEntry gated;
        gated.commandId = 34067;
        gated.macroKind = GateTraits::kMacroKind;
        gated.make = [](FilterViewHook*) -> CFilterBase* { return new CGateCommand(); };
        registerFilterCommand(gated);
        FilterCommandEntry cancelling;
        cancelling.commandId = 34068;
        cancelling.macroKind = 778;
        cancelling.make = [](FilterViewHook*) -> CFilterBase* { return new CCancelCommand(); };
        registerFilterCommand(cancelling);
        FilterCommandEntry quick;
        quick.commandId = 34069;
        quick.macroKind = 779;
        quick.make = [](FilterViewHook*) -> CFilterBase* { return new CQuickUserCommand(); };
        registerFilterCommand(quick);
    }
    void resetRecords() override { CGateCommand::resetForTest(); }
    void prepareDocument() override
    {
        // An 8-bit document: a value every depth keeps exactly.
        Fill(0x1212);
        // Starts at 0, so a gated render stops in its first block. The maximum of 100000 lets a
        // test free a whole render with one release.
        gate = ::CreateSemaphoreA(nullptr, 0, 100000, nullptr);
        ::ResetEvent(main->cancelEvent);
        ::ResetEvent(main->discardEvent);
    }
    void TearDown() override
    {
        // The base goes first because a worker may still wait on the gate, and closing a handle
        // during a wait on it is undefined in Windows.
        FilterProgramTest::TearDown();
        ::CloseHandle(gate);
    }

    void Fill(uint16_t v)
    {
        Layer()->fill(QV::ChannelValues(QV::Color16{v, v, v, 0xFFFF}), false);
        if (Layer()->mask)
            Layer()->mask->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
    }
    uint16_t At(int x, int y, int c = 0) { return Layer()->channel(c)->valueAt(QV::Point(x, y)); }
    // The test keeps the bound command and deletes it, unlike the tests that give a raw pointer to
    // FinishFilterCommand.
    std::unique_ptr<CFilterBase> Bound(CFilterBase* cmd)
    {
        EXPECT_TRUE(view->BindFilterCommand(cmd));
        return std::unique_ptr<CFilterBase>(cmd);
    }

    HANDLE gate = nullptr;
};

TEST_F(Runner, APreviewRendersOnAWorkerAndANewerEngineRestartsFromTheOriginal)
{
    auto cmd = Bound(new CFilterBase());
    cmd->Run(new GateFilter(gate));
    // No race: the gate has no count, so the worker cannot get past its first block.
    EXPECT_TRUE(cmd->IsRendering());
    EXPECT_TRUE(view->GetDocument()->busy);
    // The newer engine cancels the gated render (released by the cancel),
    // restores its blocks and starts.
    cmd->Run(new GateFilter(nullptr));
    cmd->WaitForWorker();
    EXPECT_FALSE(cmd->IsRendering());
    EXPECT_EQ(cmd->LastRenderEnd(), CFilterBase::RenderDone);
    // 0xEDED shows that the newer engine began from the original. On a block that the first engine
    // had inverted and nobody restored, it would have given 0x1212.
    EXPECT_EQ(At(10, 10), 0xFFFF - 0x1212);
    EXPECT_EQ(At(600, 400), 0xFFFF - 0x1212);
    // Null stops and restores.
    cmd->Run(nullptr);
    EXPECT_EQ(At(10, 10), 0x1212);
    EXPECT_EQ(cmd->engine, nullptr);
    EXPECT_TRUE(Image().undo.empty());
}

TEST_F(Runner, RunWithNullWhenNothingRanDoesNothing)
{
    auto cmd = Bound(new CFilterBase());
    cmd->Run(nullptr);
    EXPECT_FALSE(cmd->IsRendering());
    EXPECT_EQ(At(10, 10), 0x1212);
}

// Two requests inside one pump: the second starts, the first is deleted
// unstarted.
CFilterBase* g_reentrant = nullptr;
// Called from the pump of an outer Run, so both requests are nested in it. The null check keeps a
// late message from reaching a command that is gone.
LRESULT CALLBACK twoRequests(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER + 7 && g_reentrant) {
        g_reentrant->Run(new GateFilter(nullptr));
        g_reentrant->Run(new GateFilter(nullptr));
        return 0;
    }
    return ::DefWindowProcA(w, m, wp, lp);
}

TEST_F(Runner, TwoRequestsInOnePumpStartOnlyTheSecond)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = twoRequests;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "RunnerTwoRequests";
    ::RegisterClassA(&wc);
    // A message-only window on this thread, so its posted message is dispatched by the pump that
    // the outer Run keeps going while it waits.
    HWND w = ::CreateWindowA("RunnerTwoRequests", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    auto cmd = Bound(new CFilterBase());
    g_reentrant = cmd.get();
    g_started = 0;
    g_deleted = 0;
    cmd->Run(new GateFilter(gate));
    ::PostMessageA(w, WM_USER + 7, 0, 0);
    // This Run cancels the gated render; while it waits, the posted message
    // asks twice more.
    cmd->Run(nullptr);
    // The outer call asked for null, yet the nested request that came later wins, and its engine
    // is the one waited for here.
    cmd->WaitForWorker();
    // Cleared before the command is deleted, or the window procedure would hold a dangling
    // pointer. The counts are also read before cmd.reset(), while the newest engine still lives
    // and is not among the deleted.
    g_reentrant = nullptr;
    EXPECT_EQ(g_started.load(), 2);   // the gated one and the newest
    EXPECT_EQ(g_deleted.load(), 2);   // the gated one, and the first request unstarted
    EXPECT_EQ(At(10, 10), 0xFFFF - 0x1212);
    cmd.reset();
    ::DestroyWindow(w);
}

TEST_F(Runner, OkMakesOneRecordSetsTheLastFilterAndRecords)
{
    host.recording = true;
    view->OnFilterCommand(34067);
    FinishBackground();
    EXPECT_EQ(At(10, 10), 0xFFFF - 0x1212);
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    EXPECT_TRUE(view->GetDocument()->IsModified());
    EXPECT_EQ(lastFilterId, 34067);
    EXPECT_FALSE(view->GetDocument()->busy);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, GateTraits::kMacroKind);
    ASSERT_EQ(steps[0].block.size(), sizeof(GateRecord));
    GateRecord r;
    std::memcpy(&r, steps[0].block.data(), sizeof r);
    EXPECT_EQ(r.tag, GateTraits::kTag);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(At(10, 10), 0x1212);
}

TEST_F(Runner, CancelLeavesNoRecordAndThePixelsRestored)
{
    view->OnFilterCommand(34068);
    EXPECT_EQ(At(10, 10), 0x1212);
    EXPECT_TRUE(Image().undo.empty());
    // lastFilterId names the last accepted filter, so it still holds -1, while currentFilterId
    // names the one last started, accepted or not.
    EXPECT_EQ(lastFilterId, -1);
    EXPECT_EQ(currentFilterId, 34068);
}

TEST_F(Runner, ACommandPostedWhileACancelledFilterWindsDownRunsAfterIt)
{
    view->OnFilterCommand(34069);
    EXPECT_EQ(At(10, 10), 0x1212);
    pumpQueued();
    EXPECT_EQ(At(10, 10), 0xFFFF - 0x1212);
    EXPECT_EQ(lastFilterId, kFilterInvertId);
}

TEST_F(Runner, ACommandArrivingWhileTheLastWorkerFinishesRunsWhenItHasFinished)
{
    // The worker of a closed dialog has not yet said it finished; the
    // command comes as the menu sends it, through the frame.
    view->GetDocument()->busy = true;
    ::PostMessageA(getMainFrame()->GetSafeHwnd(), WM_COMMAND, kFilterInvertId, 0);
    // The frame gets the command while busy is set and must hold it back, neither running nor
    // losing it.
    pumpQueued();
    EXPECT_EQ(At(10, 10), 0x1212);
    view->SendMessage(kMsgFilterFinished, 0, 0);
    EXPECT_FALSE(view->GetDocument()->busy);
    pumpQueued();
    EXPECT_EQ(At(10, 10), 0xFFFF - 0x1212);
    EXPECT_EQ(lastFilterId, kFilterInvertId);
    // Once run, it does not come again.
    view->SendMessage(kMsgFilterFinished, 0, 0);
    pumpQueued();
    // A second run would turn 0xEDED back into 0x1212, so the unchanged value shows that the held
    // command was dropped after its one run.
    EXPECT_EQ(At(10, 10), 0xFFFF - 0x1212);
}

TEST_F(Runner, EscapeDuringABackgroundRenderDiscardsIt)
{
    auto* cmd = new CFilterBase();
    ASSERT_TRUE(view->BindFilterCommand(cmd));
    cmd->Run(new GateFilter(gate));
    currentFilterId = 34067;
    // A result of 1 means that the render goes on in the background and the view holds the command
    // in runningFilter, so the test must not delete it.
    EXPECT_EQ(view->FinishFilterCommand(cmd), 1);
    ASSERT_EQ(view->runningFilter, cmd);
    EXPECT_TRUE(view->IsFilterRunning());
    // The gate is not released in this test: the worker can leave its block by the cancel event
    // alone, so ESC has to set it.
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    FinishBackground();
    EXPECT_EQ(view->runningFilter, nullptr);
    EXPECT_EQ(At(10, 10), 0x1212);
    EXPECT_TRUE(Image().undo.empty());
    EXPECT_FALSE(view->GetDocument()->busy);
}

// Each pass expects one call with recall true; remember is true for 0 and 150 and false for 162.
TEST_F(Runner, RecallIsAskedOnlyOfDialogsAndToneCurveIsNotRemembered)
{
    for (int dialog : {0, 150, 162}) {
        CRecallCommand::recalls = 0;
        view->RunFilter(new CRecallCommand(dialog));
        EXPECT_EQ(CRecallCommand::recalls, 1);
        EXPECT_TRUE(CRecallCommand::recalled);
        EXPECT_EQ(CRecallCommand::remembered, dialog != 162);
    }
}

TEST_F(Runner, TheTargetFollowsTheChannelChoice)
{
    QV::FBitmap* layer = Layer();
    struct Case {
        int channel;
        QV::FBitmap* want;
    };
    // Choice 0 means the layer itself, 1 to 3 mean channels 0 to 2, one less than the choice, and
    // 4 means the mask, or the layer when it has none.
    const Case cases[] = {
        {0, layer}, {1, layer->channel(0)}, {2, layer->channel(1)}, {3, layer->channel(2)},
        {4, layer->mask ? layer->mask : layer}};
    for (const Case& c : cases) {
        Image().activeChannel = c.channel;
        CFilterBase cmd;
        ASSERT_TRUE(view->BindFilterCommand(&cmd));
        EXPECT_EQ(cmd.pinsel.target, c.want) << c.channel;
        EXPECT_EQ(cmd.view, view);
        EXPECT_EQ(cmd.pinsel.display, Image().layerGroup());
    }
    // Back to 0, so that the next target depends on the kind of layer and not on the choice the
    // loop left.
    Image().activeChannel = 0;
    // An adjustment layer: its channel 0.
    auto* adj = new QV::FBitmapFilterPixBlk(64, 64, 1);
    adj->appendChannelSlot();
    adj->setChannelSlot(0, QV::FBitmap::createNBit(64, 64, 1, 8, nullptr));
    Image().layerGroup()->insertChild(0, adj, false);
    const int old = Image().activeLayer;
    Image().activeLayer = 0;
    if (Image().activeLayerNode() == adj) {
        CFilterBase cmd;
        ASSERT_TRUE(view->BindFilterCommand(&cmd));
        EXPECT_EQ(cmd.pinsel.target, adj->channel(0));
    }
    Image().activeLayer = old;
}

TEST_F(Runner, RerunIsGreyedFirstThenRepeatsTheLastAcceptedFilter)
{
    CCmdUI ui;
    ui.m_nID = kFilterRerunId;
    view->OnUpdateFilterCommand(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    view->OnFilterCommand(34067);
    FinishBackground();
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    view->OnUpdateFilterCommand(&ui);
    EXPECT_TRUE(ui.m_bEnabled);
    view->OnFilterCommand(kFilterRerunId);
    FinishBackground();
    // Two records and the start value 0x1212 mean two inversions; an undo would give the pixels
    // back too, but not a count of 2.
    EXPECT_EQ(Image().undo.undoableCount(), 2);
    EXPECT_EQ(At(10, 10), 0x1212);
    // After a Cancel the previous accepted one stays.
    view->OnFilterCommand(34068);
    EXPECT_EQ(lastFilterId, 34067);
    // An id nobody registered does nothing.
    view->OnFilterCommand(34133);
    // Still the cancelled command's id: an unknown id is dropped before it is noted as current.
    EXPECT_EQ(currentFilterId, 34068);
    CCmdUI other;
    other.m_nID = 34133;
    view->OnUpdateFilterCommand(&other);
    EXPECT_FALSE(other.m_bEnabled);
}

TEST_F(Runner, InvertRunsAtOnceAsOneRecord)
{
    host.recording = true;
    view->OnFilterCommand(kFilterInvertId);
    // Read without a wait, since the invert has finished when OnFilterCommand returns.
    EXPECT_EQ(At(10, 10), 0xFFFF - 0x1212);
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    EXPECT_EQ(lastFilterId, kFilterInvertId);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, 501);
    EXPECT_FALSE(steps[0].hadBlock);
    view->OnFilterCommand(kFilterRerunId);
    EXPECT_EQ(At(10, 10), 0x1212);
}

TEST_F(Runner, NothingIsRecordedWhileTheRecordingFlagIsClear)
{
    view->OnFilterCommand(kFilterInvertId);
    EXPECT_TRUE(steps.empty());
    host.recording = true;
    host.recordFilterStep(12, nullptr, 0);
    const uint8_t block[3] = {1, 2, 3};
    host.recordFilterStep(13, block, 3);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FALSE(steps[0].hadBlock);
    EXPECT_EQ(steps[1].block, std::vector<uint8_t>(block, block + 3));
}

TEST_F(Runner, AnOutOfMemoryRenderIsRestoredReportedOnceAndNotRecorded)
{
    auto* cmd = new CFilterBase();
    ASSERT_TRUE(view->BindFilterCommand(cmd));
    cmd->Run(new GateFilter(nullptr, 3));
    cmd->WaitForWorker();
    EXPECT_EQ(cmd->LastRenderEnd(), CFilterBase::RenderFailed);
    // 0 means that nothing was left to the background, so the restored pixels are read at once.
    EXPECT_EQ(view->FinishFilterCommand(cmd), 0);
    EXPECT_EQ(At(10, 10), 0x1212);
    EXPECT_TRUE(Image().undo.empty());
    EXPECT_EQ(host.memoryMessages, 1);
}

// Automation in another process cannot read the menu: it reads the greyed
// bar from the main window's property.
TEST_F(Runner, ABackgroundRenderMarksTheGreyedMenuBarOnTheMainWindow)
{
    HWND main = getMainFrame()->GetSafeHwnd();
    auto* cmd = new CFilterBase();
    ASSERT_TRUE(view->BindFilterCommand(cmd));
    cmd->Run(new GateFilter(gate));
    // Absent while the command has not been handed over; the hand-off sets it and the end of the
    // render removes it.
    EXPECT_EQ(::GetPropA(main, kMenuGrayedProp), nullptr);
    EXPECT_EQ(view->FinishFilterCommand(cmd), 1);
    EXPECT_NE(::GetPropA(main, kMenuGrayedProp), nullptr);
    ::ReleaseSemaphore(gate, 100000, nullptr);
    FinishBackground();
    EXPECT_EQ(view->runningFilter, nullptr);
    EXPECT_EQ(::GetPropA(main, kMenuGrayedProp), nullptr);
}

TEST_F(Runner, ClosingTheViewDuringABackgroundRenderCancelsIt)
{
    auto* cmd = new CFilterBase();
    ASSERT_TRUE(view->BindFilterCommand(cmd));
    cmd->Run(new GateFilter(gate));
    EXPECT_EQ(view->FinishFilterCommand(cmd), 1);
    ASSERT_EQ(view->runningFilter, cmd);
    // Has to end the render before it returns, as the pixels are read right after it with no pump
    // between.
    view->CancelBackgroundFilter();
    EXPECT_EQ(view->runningFilter, nullptr);
    EXPECT_EQ(At(10, 10), 0x1212);
    EXPECT_TRUE(Image().undo.empty());
}

TEST_F(Runner, ALowMemoryBoxStillAcknowledgesTheWorker)
{
    memoryWarningActive = true;
    auto cmd = Bound(new CFilterBase());
    cmd->Run(new GateFilter(nullptr));
    cmd->WaitForWorker();
    // A global flag, cleared before the check so that it cannot reach a later test.
    memoryWarningActive = false;
    EXPECT_EQ(cmd->LastRenderEnd(), CFilterBase::RenderDone);
}

TEST(StandIn, SetParamTakesOnlyWhatTheTraitsAccept)
{
    CGateCommand::resetForTest();
    CGateCommand cmd;
    struct Case {
        std::vector<uint8_t> block;
        bool accepted;
    };
    auto bytes = [](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        return std::vector<uint8_t>(b, b + n);
    };
    const GateRecord exact{GateTraits::kTag, 3};
    const OldGateRecord old{GateTraits::kTag};
    const GateRecord otherTag{0x1111, 2};
    // fromBlock would accept this one, as size and tag fit; it is engineFor that gives null for
    // level 9.
    const GateRecord refused{GateTraits::kTag, 9};
    std::vector<uint8_t> shortOne = bytes(&exact, sizeof exact - 1);
    std::vector<uint8_t> longOne = bytes(&exact, sizeof exact);
    longOne.push_back(0);
    const Case cases[] = {
        {bytes(&exact, sizeof exact), true}, {bytes(&old, sizeof old), true}, {shortOne, false},
        {longOne, false}, {bytes(&otherTag, sizeof otherTag), false}, {bytes(&refused, sizeof refused), false},
    };
    for (const Case& c : cases) {
        CGateCommand::current() = {GateTraits::kTag, 2};
        EXPECT_EQ(cmd.SetParam(c.block.data(), static_cast<int>(c.block.size())), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(CGateCommand::current().level, 2);
        }
    }
    CGateCommand::current() = exact;
    ASSERT_EQ(cmd.GetParamSize(), 8);
    GateRecord back{};
    EXPECT_TRUE(cmd.GetParam(&back, sizeof back));
    EXPECT_EQ(std::memcmp(&back, &exact, sizeof back), 0);
    EXPECT_EQ(cmd.GetMacroKind(), GateTraits::kMacroKind);
}

TEST(CDegTest, EightBytesRoundTrip)
{
    EXPECT_DOUBLE_EQ(kDegPi, 3.14159265358979323846);
    EXPECT_DOUBLE_EQ(kDegHalfPi, kDegPi / 2);
    char dir[MAX_PATH], path[MAX_PATH];
    ::GetTempPathA(sizeof dir, dir);
    ::GetTempFileNameA(dir, "deg", 0, path);
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive out(&file, CArchive::store);
        CDEG a(1.25);
        a.Serialize(out);
        // Closing the archive flushes it to the file; before that the length could still be 0.
        out.Close();
        EXPECT_EQ(file.GetLength(), 8u);
    }
    CFile file(path, CFile::modeRead);
    CArchive in(&file, CArchive::load);
    CDEG b;
    b.Serialize(in);
    EXPECT_EQ(b.value, 1.25);
    // Archive first, then file, then the deletion, which Windows refuses while this handle keeps
    // the file open.
    in.Close();
    file.Close();
    ::DeleteFileA(path);
}

} // namespace runner_test
