// The recorder book in the started program: recording the landed commands
// from the page, replaying them from the page, the Recorder menu and the
// function keys, and what recording or playing refuses; the page's folder
// in the window-state file; filter steps replayed on the worker.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvChildFrame.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "app/shell/tests/TwoToneStandIn.h"
#include "filters/framework/FilterDot.h"
#include "filters/runner/testing/FilterStandIn.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "filters/runner/ImmediateFilter.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/MacroPlayer.h"
#include "ui/books/recorder/TvkEleMacro.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace recorder_menu_test {

class RecorderMenu : public shell_test::StartedPlainProgram {
protected:
    void Started() override
    {
        CTarvCmdPanel* panel = getCmdPanel();
        ASSERT_NE(panel, nullptr);
        page = &panel->bookBox.macroPage;
        ASSERT_NE(page->list.m_hWnd, nullptr);
        book = &page->list.book;
        book->ClearAll();
        ASSERT_EQ(macroBook(), book);
        folderAtStart = page->list.folder();
    }
    // The page's folder as the start left it, for the suite's next test.
    void TearDown() override
    {
        if (page && page->list.folder() != folderAtStart)
            page->list.setFolder(folderAtStart);
        StartedPlainProgram::TearDown();
    }
    void newFromMenu()
    {
        fw::test::OnNextDialog([](CDialog* d) { ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDOK, 0); });
        command(fw::ID_FILE_NEW);
    }
    int documents() { return app->GetOpenDocumentCount(); }
    std::vector<int> steps(int recorder)
    {
        std::vector<int> out;
        for (const auto& t : book->recorder(recorder)->tracks)
            out.push_back(t->step()->GetStepId());
        return out;
    }
    // Records File > New, 48 bits, zoom in and duplicate into a new recorder.
    void recordFour()
    {
        ASSERT_EQ(page->RunCommand(34900), 1);
        ASSERT_EQ(main->recordingActive, 1);
        newFromMenu();
        fw::test::ScriptAnswers({IDYES});
        command(ID_DOC_DEPTH48);
        command(ID_VIEW_ZOOMIN);
        command(ID_DOC_DUPLICATE);
        ASSERT_TRUE(book->stopRecording());
        ASSERT_EQ(steps(0), (std::vector<int>{100, 224, 302, 209}));
        // Replays without the new-document dialog.
        book->recorder(0)->tracks[0]->showDialog = 0;
        closeAll();
    }
    void closeAll()
    {
        for (CTarvDoc* doc = getActiveDoc(); doc; doc = getActiveDoc()) {
            doc->SetModifiedFlag(false);
            doc->OnCloseDocument();
        }
    }
    HMENU recorderPopup()
    {
        HMENU bar = ::GetMenu(main->GetSafeHwnd());
        for (int i = 0; bar && i < ::GetMenuItemCount(bar); ++i) {
            HMENU sub = ::GetSubMenu(bar, i);
            if (sub && ::GetMenuItemID(sub, 0) == 34924)
                return sub;
        }
        return nullptr;
    }
    void checkPlayedFour()
    {
        EXPECT_EQ(documents(), 2);
        CTarvDoc* doc = getActiveDoc();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->image.depth, 2);
    }

    TvkEleMacro* page = nullptr;
    RecorderBook* book = nullptr;
    std::string folderAtStart;
};

TEST_F(RecorderMenu, CommandsAreRecordedInOrderAndNotWhenOff)
{
    recordFour();
    newFromMenu();   // recording is off: nothing
    EXPECT_EQ(book->recorder(0)->tracks.size(), 4u);
    // Recording after a selected track inserts after it, in order.
    ASSERT_TRUE(book->select({0, 1}));
    ASSERT_TRUE(book->recordAfterTrack());
    command(ID_VIEW_ZOOMIN);
    command(ID_VIEW_ZOOMOUT);
    book->stopRecording();
    EXPECT_EQ(steps(0), (std::vector<int>{100, 224, 302, 303, 302, 209}));
}

TEST_F(RecorderMenu, PlayedFromTheBooksRow)
{
    recordFour();
    ASSERT_TRUE(book->select({0, -1}));
    EXPECT_EQ(book->Play(false, false), 1);
    checkPlayedFour();
    EXPECT_EQ(book->current(), (RecorderItem{0, 3}));
}

TEST_F(RecorderMenu, MenuListsMarkedRecordersWithTheirKeys)
{
    recordFour();
    book->appendRecorders(MacroList{});
    ASSERT_EQ(page->RunCommand(34900), 1);   // an empty second recorder
    book->stopRecording();
    book->setMenuFlag(1, true);
    book->setMenuFlag(0, true);
    book->setKey(0, 114, false);
    book->setKey(1, 121, true);
    HMENU popup = recorderPopup();
    ASSERT_NE(popup, nullptr);
    main->SendMessage(WM_INITMENUPOPUP, WPARAM(popup), 0);
    ASSERT_EQ(::GetMenuItemCount(popup), 4);
    char text[64];
    ::GetMenuStringA(popup, 2, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), "新規レコーダ\tF3");
    ::GetMenuStringA(popup, 3, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), "新規レコーダ\tShift+F10");
    EXPECT_EQ(::GetMenuItemID(popup, 2), 34955u);
    main->SendMessage(WM_INITMENUPOPUP, WPARAM(popup), 0);   // rebuilt, not doubled
    EXPECT_EQ(::GetMenuItemCount(popup), 4);

    command(34955);
    checkPlayedFour();
}

TEST_F(RecorderMenu, FunctionKeysPlayThroughTheAccelerators)
{
    recordFour();
    struct Case {
        UINT msg;
        WPARAM key;
        bool shift;
        int virtualKey;
        bool recShift;
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_F3, false, 114, false},
        {WM_SYSKEYDOWN, VK_F10, false, 121, false},   // F10 comes as a system key
        {WM_KEYDOWN, VK_F12, true, 123, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        closeAll();
        book->setKey(0, c.virtualKey, c.recShift);
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = c.shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
        MSG m{main->GetSafeHwnd(), c.msg, c.key, 1, 0, {}};
        EXPECT_TRUE(app->PreTranslateMessage(&m));
        keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
        shell_test::pump(50);
        checkPlayedFour();
    }
}

TEST_F(RecorderMenu, RecordingOrPlayingRefusesTheEntries)
{
    recordFour();
    book->setMenuFlag(0, true);
    book->setKey(0, 114, false);
    ASSERT_EQ(page->RunCommand(34900), 1);   // recording again
    command(34955);
    command(35001);
    EXPECT_EQ(documents(), 0);
    HMENU popup = recorderPopup();
    main->SendMessage(WM_INITMENUPOPUP, WPARAM(popup), 0);
    EXPECT_TRUE(::GetMenuState(popup, 34955, MF_BYCOMMAND) & MF_GRAYED);
    book->stopRecording();

    // While a recorder plays, the menu entries, the keys and the page refuse.
    const int recorders = book->recorderCount();
    std::vector<int> nested;
    main->recordingActive = 0;
    ASSERT_TRUE(book->select({0, -1}));
    book->recorder(0)->tracks[2]->messageOn = 1;   // a pause before zoom in
    book->recorder(0)->tracks[2]->continueAllowed = 1;
    book->recorder(0)->tracks[2]->message.assign("go");
    bool greyedWhilePlaying = false;
    fw::test::OnNextDialog([&](CDialog* d) {
        main->SendMessage(WM_INITMENUPOPUP, WPARAM(popup), 0);
        // The batch command and the recorder entries alike.
        greyedWhilePlaying = (::GetMenuState(popup, 34924, MF_BYCOMMAND) & MF_GRAYED) &&
                             (::GetMenuState(popup, 34955, MF_BYCOMMAND) & MF_GRAYED);
        command(34955);
        command(35001);
        nested.push_back(page->RunCommand(34900));
        nested.push_back(page->RunCommand(34904));
        nested.push_back(main->recordingActive);
        d->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(book->Play(false, false), 1);
    EXPECT_TRUE(greyedWhilePlaying);
    EXPECT_EQ(nested, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(book->recorderCount(), recorders);
    checkPlayedFour();
}

TEST_F(RecorderMenu, AStepWithoutTargetStopsThePlayer)
{
    ASSERT_EQ(page->RunCommand(34900), 1);
    book->stopRecording();
    EXPECT_EQ(book->Play(false, false), 1);   // no tracks
    CMacro& r = *book->recorder(0);
    r.tracks.emplace_back(new CMacroCmd(302, true, true, false));   // zoom in, no view
    r.tracks.emplace_back(new CMacroCmd(100, false, true, false));
    ASSERT_TRUE(book->select({0, -1}));
    EXPECT_EQ(book->Play(false, false), 0);
    EXPECT_EQ(documents(), 0);
}

// The page's folder goes into the window-state file as a 260-byte record and
// comes back from it; a record of another size, without its NUL or with no
// room left for a file name, leaves the folder the page has.
TEST_F(RecorderMenu, PageFolderRoundTripsThroughTheWindowStateFile)
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    const std::string file = std::string(temp) + "tvrecpos" + std::to_string(::GetCurrentProcessId()) + ".dat";
    app->stateStoreFile = file;
    const std::string chosen = "C:\\macros\\\x83\x5C\\";
    page->list.setFolder(chosen);
    main->SaveRecorderFolder();
    ASSERT_TRUE(app->SaveStateStore());
    app->ClearStateStore();
    page->ResetFolder();
    const std::string initial = page->list.folder();
    ASSERT_NE(initial, chosen);
    ASSERT_TRUE(app->LoadStateStore());
    std::vector<uint8_t> record;
    ASSERT_TRUE(app->GetStateBlob(TvkEleMacro::kTemplateId, record));
    ASSERT_EQ(record.size(), 260u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data())), chosen);
    main->RestoreRecorderFolder();
    EXPECT_EQ(page->list.folder(), chosen);
    ::DeleteFileA(file.c_str());

    struct Case {
        const char* what;
        size_t size;
        size_t nulAt;   // past the size: none
    };
    const Case refused[] = {
        {"one byte short", 259, 10},
        {"one byte long", 261, 10},
        {"no NUL", 260, 260},
        {"no room for a name", 260, MAX_PATH - 12},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        page->ResetFolder();
        std::vector<uint8_t> bad(c.size, 'x');
        if (c.nulAt < c.size)
            bad[c.nulAt] = 0;
        app->SetStateBlob(TvkEleMacro::kTemplateId, bad.data(), bad.size());
        main->RestoreRecorderFolder();
        EXPECT_EQ(page->list.folder(), initial);
    }
    // The last place that still leaves room for a name is taken.
    std::vector<uint8_t> longest(260, 'y');
    longest[MAX_PATH - 13] = 0;
    app->SetStateBlob(TvkEleMacro::kTemplateId, longest.data(), longest.size());
    main->RestoreRecorderFolder();
    EXPECT_EQ(page->list.folder().size(), size_t(MAX_PATH - 13));
}

using CLevelStandIn = shell_test::CTwoToneStandIn;
using LevelRecord = shell_test::TwoToneRecord;
using LevelTraits = shell_test::TwoToneTraits;

class FilterReplay : public RecorderMenu {
protected:
    void SetUp() override
    {
        RecorderMenu::SetUp();
        if (HasFatalFailure())
            return;
        shell_test::registerInvertAndTwoTone();
        LevelTraits::openingLevel = 11;   // the "dialog" changes the level
    }
    void TearDown() override
    {
        LevelTraits::openingLevel = 0;
        FilterCommandRegistry::instance().clear();
        RecorderMenu::TearDown();
    }
    CMacroCmd* addTrack(int stepId, bool show, const LevelRecord* block = nullptr)
    {
        auto* t = new CMacroCmd(stepId, show, true, false);
        if (block)
            t->step()->SetParam(block, sizeof *block);
        book->recorder(0)->tracks.emplace_back(t);
        return t;
    }
    int undoable() { return getActiveDoc()->image.undo.undoableCount(); }
};

// Step 502's filter held on the worker until the test opens its gate.
HANDLE g_gate = nullptr;

class GatedInvert : public QV::Pinsel::FilterDot {
public:
    int processPixels(QV::Pinsel*, int, int, int byteCount, const QV::Point&, int channelCount,
                      uint16_t* const* channels, uint16_t*, uint16_t*) override
    {
        if (g_gate)
            ::WaitForSingleObject(g_gate, 20000);
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < byteCount / 2; ++i)
                channels[c][i] = static_cast<uint16_t>(0xFFFF - channels[c][i]);
        return 2;
    }
};
struct GatedTraits {
    using Record = LevelRecord;
    static constexpr int kTag = LevelTraits::kTag;
    static constexpr int kMacroKind = LevelTraits::kMacroKind;
    static Record defaults() { return LevelTraits::defaults(); }
    static bool fromBlock(const void* block, int size, Record& out) { return LevelTraits::fromBlock(block, size, out); }
    static QV::Pinsel::Filter* engineFor(const Record&) { return new GatedInvert(); }
    static void opening(Record&) {}
};
class CGatedStandIn : public CFilterStandIn<GatedTraits> {};

// Command 34067 is the gated filter alone.
void registerOnlyTheGatedFilter()
{
    FilterCommandRegistry::instance().clear();
    FilterCommandEntry gated;
    gated.commandId = 34067;
    gated.macroKind = GatedTraits::kMacroKind;
    gated.make = [](FilterViewHook*) -> CFilterBase* { return new CGatedStandIn(); };
    registerFilterCommand(gated);
}

// What the test sees inside the player's wait, from a timer.
struct InsideWait {
    CTarvDoc* running = nullptr;
    CTarvView* other = nullptr;
    CTarvMainFrame* main = nullptr;
    double otherZoom = 0;
    int ticks = 0;
    bool busyAtRelease = false;
    bool otherActiveAtRelease = false;
    bool otherZoomedEarly = false;
    // Runs at the release, while the run is still on the worker.
    std::function<void()> atRelease;
};
InsideWait* g_inside = nullptr;

void CALLBACK insideWaitTick(HWND, UINT, UINT_PTR id, DWORD)
{
    InsideWait& w = *g_inside;
    ++w.ticks;
    if (w.ticks == 1) {
        w.main->MDIActivate(w.other->ChildFrame());
        return;
    }
    if (w.ticks < 5)
        return;
    // The release waits for the run to be on its worker: the player
    // dispatches what is queued before it starts the worker, and on a slow
    // machine the first ticks all pass there. (A run that never starts is
    // released after 10 s, and the test fails on busyAtRelease.)
    if (!w.running->busy && w.ticks < 500)
        return;
    // Several passes of the wait's pump after the activation.
    ::KillTimer(nullptr, id);
    w.busyAtRelease = w.running->busy;
    w.otherActiveAtRelease = getActiveView() == w.other;
    w.otherZoomedEarly = w.other->Zoom() != w.otherZoom;
    if (w.atRelease)
        w.atRelease();
    ::SetEvent(g_gate);
}

// Plays the first recorder with `inside` watching the player's wait; the
// gate is open again when it returns.
int playWatched(RecorderBook& book, InsideWait& inside)
{
    g_inside = &inside;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, insideWaitTick);
    const bool selected = book.select({0, -1});
    EXPECT_TRUE(selected);
    const int played = selected ? book.Play(false, false) : -1;
    ::KillTimer(nullptr, timer);
    ::SetEvent(g_gate);
    g_inside = nullptr;
    return played;
}

TEST_F(FilterReplay, SilentStepsRunWithTheirBlocksAndLeaveOneUndoEach)
{
    newFromMenu();
    ASSERT_NE(getActiveDoc(), nullptr);
    ASSERT_EQ(page->RunCommand(34900), 1);
    book->stopRecording();
    const LevelRecord stored{LevelTraits::kTag, 9};
    addTrack(501, false);
    addTrack(502, false, &stored);
    const int before = undoable();
    lastFilterId = -1;
    ASSERT_TRUE(book->select({0, -1}));
    EXPECT_EQ(book->Play(false, false), 1);
    EXPECT_FALSE(getActiveDoc()->busy);   // the player waited for the run
    EXPECT_EQ(undoable(), before + 2);
    EXPECT_EQ(CLevelStandIn::current().level, 9);
    EXPECT_EQ(lastFilterId, 34067);   // the repeat command repeats it
}

TEST_F(FilterReplay, RefusedBlocksAndMissingTargets)
{
    ASSERT_EQ(page->RunCommand(34900), 1);
    book->stopRecording();
    const LevelRecord wrongTag{0x1234, 9};
    addTrack(502, false, &wrongTag);
    ASSERT_TRUE(book->select({0, -1}));
    EXPECT_EQ(book->Play(false, false), 0);   // no view: said so, and stopped
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "フィルターを実行できません");

    newFromMenu();
    const int before = undoable();
    ASSERT_TRUE(book->select({0, -1}));
    EXPECT_EQ(book->Play(false, false), 0);   // a refused block never runs silently
    EXPECT_EQ(fw::test::Boxes().size(), 2u);
    EXPECT_EQ(undoable(), before);

    // A step whose maker is not registered answers 2 without a message.
    book->recorder(0)->tracks.clear();
    addTrack(503, false);
    EXPECT_EQ(book->Play(false, false), 0);
    EXPECT_EQ(fw::test::Boxes().size(), 2u);
}

// A filter step without a dialog answers what its command did: a command
// that could not run stops the player before the next track.
TEST_F(FilterReplay, ANoDialogStepAnswersItsCommandsResult)
{
    newFromMenu();
    ASSERT_EQ(page->RunCommand(34900), 1);
    book->stopRecording();
    addTrack(501, false);
    addTrack(502, false);
    struct Case {
        bool runs;
        int played;
        int runsOf502;
    };
    for (const Case& c : {Case{true, 1, 1}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.runs);
        static bool runs;
        runs = c.runs;
        FilterCommandEntry invert;
        invert.commandId = kFilterInvertId;
        invert.macroKind = 501;
        invert.runNow = [](FilterViewHook*) { return runs; };
        registerFilterCommand(invert);
        const int before = undoable();
        ASSERT_TRUE(book->select({0, -1}));
        EXPECT_EQ(book->Play(false, false), c.played);
        EXPECT_EQ(undoable(), before + c.runsOf502);
        EXPECT_EQ(book->current(), (RecorderItem{0, c.runs ? 1 : 0}));
    }
    EXPECT_TRUE(fw::test::Boxes().empty());
}

TEST_F(FilterReplay, ResetStoresTheDialogsBlock)
{
    newFromMenu();
    ASSERT_EQ(page->RunCommand(34900), 1);
    book->stopRecording();
    const LevelRecord stored{LevelTraits::kTag, 9};
    CMacroCmd* t = addTrack(502, true, &stored);
    EXPECT_EQ(t->ReplayForReset(), 1);
    fw::test::Pump([] { CTarvDoc* d = getActiveDoc(); return d && !d->busy; }, 10000);
    ASSERT_EQ(t->step()->GetParamLength(), int(sizeof(LevelRecord)));
    LevelRecord now;
    std::memcpy(&now, t->step()->ParamData(), sizeof now);
    EXPECT_EQ(now.level, 11);   // what the dialog chose

    // A shorter block of an older form: the dialog opens with its own values
    // and the step takes the whole new block.
    const int32_t tagOnly = LevelTraits::kTag;
    t->step()->SetParam(&tagOnly, sizeof tagOnly);
    EXPECT_EQ(t->ReplayForReset(), 1);
    fw::test::Pump([] { CTarvDoc* d = getActiveDoc(); return d && !d->busy; }, 10000);
    EXPECT_EQ(t->step()->GetParamLength(), int(sizeof(LevelRecord)));
}

// Step 502 whose dialog notes the level it opens with and is cancelled.
struct CancelledLevel : CLevelStandIn {
    static inline int openedWith = -1;
    int DoModal() override
    {
        openedWith = current().level;
        return 2;
    }
};

TEST_F(FilterReplay, AShownDialogOpensWithTheStoredBlockAndCancelStopsThePlayer)
{
    FilterCommandEntry cancelled;
    cancelled.commandId = 34067;
    cancelled.macroKind = LevelTraits::kMacroKind;
    cancelled.make = [](FilterViewHook*) -> CFilterBase* { return new CancelledLevel(); };
    registerFilterCommand(cancelled);
    CancelledLevel::openedWith = -1;
    newFromMenu();
    ASSERT_EQ(page->RunCommand(34900), 1);
    book->stopRecording();
    const LevelRecord stored{LevelTraits::kTag, 9};
    addTrack(502, true, &stored);
    addTrack(501, false);
    const int before = undoable();
    ASSERT_TRUE(book->select({0, -1}));
    EXPECT_EQ(book->Play(false, false), 0);
    EXPECT_EQ(CancelledLevel::openedWith, 9);
    EXPECT_EQ(undoable(), before);   // nothing ran, the next track neither
    EXPECT_EQ(book->current(), (RecorderItem{0, 0}));
    EXPECT_FALSE(getActiveDoc()->busy);
}

// The player waits for the run it started: activating another document
// while the worker still runs does not end the wait, and the next track
// runs only once the first document's run is done.
TEST_F(FilterReplay, TheWaitFollowsItsOwnDocumentWhileAnotherIsActivated)
{
    registerOnlyTheGatedFilter();
    newFromMenu();
    CTarvView* firstView = getActiveView();
    newFromMenu();
    CTarvView* secondView = getActiveView();
    ASSERT_NE(firstView, nullptr);
    ASSERT_NE(secondView, nullptr);
    ASSERT_NE(firstView, secondView);
    main->MDIActivate(firstView->ChildFrame());
    ASSERT_EQ(getActiveView(), firstView);
    CTarvDoc* first = firstView->GetDocument();

    ASSERT_EQ(page->RunCommand(34900), 1);
    book->stopRecording();
    addTrack(502, false);
    book->recorder(0)->tracks.emplace_back(new CMacroCmd(302, false, true, false));   // zoom in, the active view

    g_gate = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(g_gate, nullptr);
    InsideWait inside;
    inside.running = first;
    inside.other = secondView;
    inside.main = main;
    inside.otherZoom = secondView->Zoom();
    const int before = first->image.undo.undoableCount();
    const int played = playWatched(*book, inside);

    EXPECT_EQ(played, 1);
    EXPECT_GE(inside.ticks, 5);
    EXPECT_TRUE(inside.busyAtRelease);
    EXPECT_TRUE(inside.otherActiveAtRelease);
    EXPECT_FALSE(inside.otherZoomedEarly);
    EXPECT_FALSE(first->busy);
    EXPECT_EQ(first->image.undo.undoableCount(), before + 1);
    EXPECT_GT(secondView->Zoom(), inside.otherZoom);   // the next track, after the run
    ::CloseHandle(g_gate);
    g_gate = nullptr;
}

// While a replayed filter runs on the worker, the Recorder menu, the keys and
// the page's edits are refused, and the player ends normally.
TEST_F(FilterReplay, WhileAReplayedFilterRunsEditsAndOtherPlayersAreRefused)
{
    registerOnlyTheGatedFilter();
    newFromMenu();
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(page->RunCommand(34900), 1);
    book->stopRecording();
    addTrack(502, false);
    book->setMenuFlag(0, true);
    book->setKey(0, 114, false);

    g_gate = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(g_gate, nullptr);
    InsideWait inside;
    inside.running = view->GetDocument();
    inside.other = view;
    inside.main = main;
    inside.otherZoom = view->Zoom();
    std::vector<int> refused;
    // A track of the playing recorder pressed and dragged above its row.
    auto dragTrack = [&] {
        const int y = (book->rowOf({0, 0}) - book->firstVisibleRow()) * RecorderBook::kRowHeight + 10;
        page->list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, y));
        page->list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, y - RecorderBook::kRowHeight));
        const bool dragging = book->dragging();
        page->list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, y));
        return dragging;
    };
    inside.atRelease = [&] {
        refused.push_back(dragTrack());
        refused.push_back(page->RunCommand(34904));   // delete the playing recorder
        refused.push_back(page->RunCommand(34900));   // a new recorder
        refused.push_back(page->RunCommand(34903));   // paste
        refused.push_back(book->Play(false, false));   // a second player
        refused.push_back(main->recordingActive);
        command(34955);   // the Recorder menu's entry
        command(35001);   // F3
    };
    const int before = app->GetOpenDocumentCount();
    const int played = playWatched(*book, inside);

    EXPECT_EQ(played, 1);
    EXPECT_TRUE(inside.busyAtRelease);
    EXPECT_EQ(refused, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(book->recorderCount(), 1);
    EXPECT_EQ(book->recorder(0)->tracks.size(), 1u);
    EXPECT_TRUE(dragTrack());   // the same gesture drags once the player ended
    EXPECT_EQ(app->GetOpenDocumentCount(), before);
    EXPECT_FALSE(inside.running->busy);
    EXPECT_FALSE(book->playing());
    ::CloseHandle(g_gate);
    g_gate = nullptr;
}

} // namespace recorder_menu_test
