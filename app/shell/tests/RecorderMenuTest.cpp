// The recorder book in the started program: recording the landed commands
// from the page, replaying them from the page, the Recorder menu and the
// function keys, and what recording or playing refuses.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "app/shell/tests/TwoToneStandIn.h"
#include "filters/framework/win/FilterCommandRegistry.h"
#include "filters/framework/win/FilterIds.h"
#include "filters/framework/win/ImmediateFilter.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/MacroPlayer.h"
#include "ui/books/recorder/TvkEleMacro.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace recorder_menu_test {

class RecorderMenu : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (HasFatalFailure())
            return;
        app->newDocApplyParams = false;
        CTarvCmdPanel* panel = getCmdPanel();
        ASSERT_NE(panel, nullptr);
        page = &panel->bookBox.macroPage;
        ASSERT_NE(page->list.m_hWnd, nullptr);
        book = &page->list.book;
        book->ClearAll();
        ASSERT_EQ(macroBook(), book);
    }
    void TearDown() override
    {
        if (main)
            main->recordingActive = 0;
        StartedProgram::TearDown();
    }
    void command(UINT id) { ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, id, 0); }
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
    fw::test::OnNextDialog([&](CDialog* d) {
        command(34955);
        command(35001);
        nested.push_back(page->RunCommand(34900));
        nested.push_back(page->RunCommand(34904));
        nested.push_back(main->recordingActive);
        d->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(book->Play(false, false), 1);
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
        FilterCommandRegistry::instance().clear();
        registerInvertCommand();
        FilterCommandEntry level;
        level.commandId = 34067;
        level.macroKind = LevelTraits::kMacroKind;
        level.make = [](FilterViewHook*) -> CFilterBase* { return new CLevelStandIn(); };
        registerFilterCommand(level);
        CLevelStandIn::resetForTest();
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
}

} // namespace recorder_menu_test
