// Recording the landed commands with the real main window and replaying
// their steps through the targets the shell registers.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "app/shell/tests/TwoToneStandIn.h"
#include "framework/App.h"
#include "engine/tools/Filter.h"
#include "filters/framework/point/FilterNega.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/testing/FilterStandIn.h"
#include "filters/runner/ImmediateFilter.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace macro_steps_test {

// Drives the started program through its menu commands and compares the steps a
// MacroRecordingProbe collects with the expected ids and parameter blocks. The other direction
// builds a step from its id, calls Replay on it and checks both the answer and the effect on
// documents, views or the main window. In these tests 1 means the step was taken, 2 that its
// target or block was not usable, and 0 that its dialog was cancelled. Tracks are collected while
// main->recordingActive is set, and dialog answers have to be queued before the command that needs
// them. MacroFilterRows stands apart: it compares the filter registry with the step table without
// starting the program.
class MacroSteps : public shell_test::StartedPlainProgram {
protected:
    void Started() override
    {
        dir = shell_test::freshFolder("tarv_macro_steps");
    }
    // File > New with its dialog answered OK.
    void newFromMenu()
    {
        // Queued before the command because the dialog opens inside it. The OK is posted, not
        // sent, so it is handled after this callback has returned.
        fw::test::OnNextDialog([](CDialog* d) { ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDOK, 0); });
        command(fw::ID_FILE_NEW);
    }
    int documents() { return app->GetOpenDocumentCount(); }
    // A new document from the menu, saved without a dialog as `name` in the
    // test folder, whose path `path` gets.
    void NewSavedAs(const char* name, CTarvDoc*& doc, std::string& path)
    {
        // An ASSERT failing here leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE. Such asserts also need a void function, which is why doc and
        // path come back through references.
        newFromMenu();
        doc = getActiveDoc();
        ASSERT_NE(doc, nullptr);
        path = dir + name;
        ASSERT_EQ(doc->SaveAs(false, const_cast<char*>(path.c_str())), CTarvDoc::Done);
    }
    // A file step's 260-byte block holds the path.
    static void ExpectPathBlock(const CMacroBase& step, const std::string& path)
    {
        // The length is checked before the data is read. The string is then built up to the first
        // NUL, so padding behind the path does not take part in the comparison.
        ASSERT_EQ(step.GetParamLength(), CTarvDoc::kPathBlockSize);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(step.ParamData())), path);
    }
    // Replays a step as the player does.
    static int replay(int stepId, bool show = false, const void* block = nullptr, uint32_t length = 0)
    {
        std::unique_ptr<CMacroBase> s(CMacroBase::Create(stepId));
        // With length 0 the step keeps whatever parameters Create gave it, which is how steps
        // without a block are replayed.
        if (length)
            s->SetParam(block, length);
        return s->Replay(show, false);
    }

    // File names are appended with no separator in between, so the folder string has to end in
    // one.
    std::string dir;
};

TEST_F(MacroSteps, LandedCommandsBecomeTracksInOrder)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    newFromMenu();
    ASSERT_EQ(documents(), 1);
    fw::test::ScriptAnswers({IDYES});
    command(ID_DOC_DEPTH48);
    command(ID_VIEW_ZOOMIN);
    command(ID_DOC_DUPLICATE);
    EXPECT_EQ(documents(), 2);
    // In command order: File > New gives 100, the 48-bit depth 224, zooming in 302 and duplicating
    // 209.
    EXPECT_EQ(probe.stepIds(), (std::vector<int>{100, 224, 302, 209}));
    // File > New carries its dialog's block; the others have none.
    for (const auto& t : probe.tracks)
        EXPECT_EQ(t->step()->GetParamLength(), t->step()->GetStepId() == 100 ? 32 : 0);

    // Cancelled and failed commands record nothing, nor does closing all.
    fw::test::ScriptAnswers({IDNO});
    command(ID_DOC_DEPTH24);
    command(ID_DOC_DEPTH48);   // already 48 bits: not possible
    // Both documents are changed: not saved.
    fw::test::ScriptAnswers({IDNO, IDNO});
    command(ID_FILE_CLOSE_ALL);
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(probe.tracks.size(), 4u);

    // With the flag off, the same File > New that gave step 100 still makes a document, but the
    // living probe stays at 4 tracks.
    main->recordingActive = 0;
    newFromMenu();
    EXPECT_EQ(documents(), 1);
    EXPECT_EQ(probe.tracks.size(), 4u);
}

TEST_F(MacroSteps, SavesRecordTheirPath)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    CTarvDoc* doc = nullptr;
    std::string path;
    // The document is created and saved before recording starts, so the one track expected below
    // can only come from the save command.
    ASSERT_NO_FATAL_FAILURE(NewSavedAs("saved.qvf", doc, path));
    main->recordingActive = 1;
    command(fw::ID_FILE_SAVE);
    ASSERT_EQ(probe.tracks.size(), 1u);
    const CMacroBase& s = *probe.tracks[0]->step();
    EXPECT_EQ(s.GetStepId(), 103);
    ExpectPathBlock(s, path);
}

TEST_F(MacroSteps, ReplayedStepsActOnTheDocuments)
{
    EXPECT_EQ(replay(302), 2);   // no active view
    EXPECT_EQ(replay(224), 2);   // no active document
    // No block and no queued dialog answer: replayed with show false, the step makes its document
    // by itself.
    ASSERT_EQ(replay(100), 1);
    EXPECT_EQ(documents(), 1);
    CTarvDoc* doc = getActiveDoc();
    ASSERT_NE(doc, nullptr);
    fw::test::ScriptAnswers({IDYES});
    EXPECT_EQ(replay(224), 1);
    EXPECT_EQ(doc->image.depth, 2);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    // Only a change of zoom is checked, so the test does not depend on the size of a zoom step.
    const double before = view->Zoom();
    EXPECT_EQ(replay(302), 1);
    EXPECT_NE(view->Zoom(), before);
    EXPECT_EQ(replay(209), 1);
    EXPECT_EQ(documents(), 2);

    // A new-document block is taken only at its own length.
    const uint8_t shortBlock[8] = {};
    // 8 bytes instead of the 32 that a recorded step 100 carries: the answer is 2 and the document
    // count stays at 2.
    EXPECT_EQ(replay(100, false, shortBlock, sizeof shortBlock), 2);
    EXPECT_EQ(documents(), 2);
}

TEST_F(MacroSteps, SaveStepsTakeAPathBlock)
{
    ASSERT_EQ(replay(100), 1);
    // Zero-filled because the copy below leaves out the terminator; the remaining zeros supply it.
    // The path must therefore be shorter than the block.
    char block[CTarvDoc::kPathBlockSize] = {};
    const std::string path = dir + "replayed.qvf";
    std::memcpy(block, path.c_str(), path.size());
    EXPECT_EQ(replay(103, false, block, sizeof block), 1);
    EXPECT_EQ(::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_TRUE(fw::test::Boxes().empty());

    const std::string copy = dir + "copy.qvf";
    char copyBlock[CTarvDoc::kPathBlockSize] = {};
    std::memcpy(copyBlock, copy.c_str(), copy.size());
    EXPECT_EQ(replay(105, false, copyBlock, sizeof copyBlock), 1);
    EXPECT_NE(::GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES);

    // The same block with a valid path, but passed as 100 bytes instead of the full size, is
    // refused.
    EXPECT_EQ(replay(103, false, block, 100), 2);   // another length
    // Here the length is right but every byte is 'a', so the path has no end inside the block.
    char noNul[CTarvDoc::kPathBlockSize];
    std::memset(noNul, 'a', sizeof noNul);
    EXPECT_EQ(replay(104, false, noNul, sizeof noNul), 2);
}

TEST_F(MacroSteps, MainWindowStepsAndTheirAnswers)
{
    // Every main-window step answers 1, whether its worker acted or not.
    const bool visible = main->cmdPanel.IsWindowVisible();
    // Step 307 toggles the command panel, so the starting state is read first and a second replay
    // must bring it back.
    EXPECT_EQ(replay(307), 1);
    EXPECT_NE(main->cmdPanel.IsWindowVisible(), visible);
    EXPECT_EQ(replay(307), 1);
    EXPECT_EQ(main->cmdPanel.IsWindowVisible(), visible);
    // Paste to a new document with nothing on the clipboard; scanning
    // without a scanner; the steps nobody acts on.
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    for (int step : {205, 110, 308, 800, 801, 802, 803, 1000})
        EXPECT_EQ(replay(step), 1) << step;
    EXPECT_EQ(documents(), 0);
    // The viewer, also when the frame is already in the mode asked for.
    EXPECT_EQ(replay(300), 1);
    EXPECT_EQ(main->viewerMode, 0);
    EXPECT_EQ(replay(301), 1);
    EXPECT_EQ(main->viewerMode, 1);
    // The viewer mode is already 1 from the replay before, and the step still answers 1.
    EXPECT_EQ(replay(301), 1);
    EXPECT_EQ(replay(300), 1);
    EXPECT_EQ(main->viewerMode, 0);
    EXPECT_EQ(replay(5000), 1);  // a box step of kind 0
}

TEST_F(MacroSteps, ADocumentWindowStepNeedsAnActiveFrame)
{
    EXPECT_EQ(replay(310), 2);
    ASSERT_EQ(replay(100), 1);
    ASSERT_NE(getActiveView(), nullptr);
    EXPECT_EQ(replay(310), 1);
    command(ID_FILE_CLOSE_ALL);
    EXPECT_EQ(documents(), 0);
    // The answer follows the current state: 2 without a document window, 1 with one, and 2 again
    // after closing all.
    EXPECT_EQ(replay(310), 2);
}

using shell_test::TwoToneRecord;
using shell_test::TwoToneTraits;

TEST_F(MacroSteps, FilterStepsAreRecordedThroughTheRunner)
{
    shell_test::registerInvertAndTwoTone();

    newFromMenu();
    ASSERT_NE(getActiveDoc(), nullptr);
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    command(34065);
    command(34067);
    // A filter may still be working when its command returns, so messages are pumped until the
    // document is no longer busy. Recording stays on until then, and the null test covers having
    // no active document.
    fw::test::Pump([] { CTarvDoc* d = getActiveDoc(); return d && !d->busy; }, 10000);
    main->recordingActive = 0;
    // The registry is one shared instance. It is cleared before the checks, because a failing
    // ASSERT would end the test and leave these filters registered for later ones.
    FilterCommandRegistry::instance().clear();

    ASSERT_EQ(probe.stepIds(), (std::vector<int>{501, 502}));
    EXPECT_EQ(probe.tracks[0]->step()->GetParamLength(), 0);
    EXPECT_EQ(probe.tracks[0]->showDialog, 0);
    const CMacroBase& s = *probe.tracks[1]->step();
    ASSERT_EQ(s.GetParamLength(), static_cast<int>(sizeof(TwoToneRecord)));
    // Copied into a local record, since the parameter bytes need not be aligned for the struct.
    TwoToneRecord r;
    std::memcpy(&r, s.ParamData(), sizeof r);
    EXPECT_EQ(r.tag, TwoToneTraits::kTag);
    EXPECT_EQ(r.level, 7);
    EXPECT_EQ(probe.tracks[1]->showDialog, 1);
}

// Every registered filter command against the step table: its macro kind is
// the step of its command id, kind 6 with a dialog, 7 without.
TEST(MacroFilterRows, RegisteredCommandsMatchTheTable)
{
    registerInvertCommand();
    // Counts the registered ids found between 1 and 65535. Without the final check, an empty
    // registry would let the loop pass with nothing compared.
    int checked = 0;
    for (int id = 1; id < 65536; ++id) {
        const FilterCommandEntry* e = FilterCommandRegistry::instance().byId(id);
        if (!e)
            continue;
        ++checked;
        EXPECT_EQ(e->macroKind, CMacroBase::StepFromCommand(id)) << id;
        EXPECT_EQ(CMacroBase::KindOfStep(e->macroKind), e->make ? 6 : 7) << id;
    }
    EXPECT_GE(checked, 1);
}

TEST_F(MacroSteps, TheVersionItemOfTheHelpMenuIsEnabled)
{
    HMENU bar = main->GetMenu()->GetSafeHmenu();
    const int last = ::GetMenuItemCount(bar) - 1;
    // An empty menu gives -1 here and a failed count -2, so both stop the test before the index is
    // used.
    ASSERT_GE(last, 0);
    HMENU help = ::GetSubMenu(bar, last);
    ASSERT_NE(help, nullptr);
    char text[64] = "";
    ASSERT_GT(::GetMenuStringA(help, fw::ID_APP_ABOUT, text, sizeof text, MF_BYCOMMAND), 0);
    // Compared byte for byte, so the encoding of this literal has to match the ANSI text the menu
    // returns.
    EXPECT_EQ(std::string(text), "ﾊﾞｰｼﾞｮﾝ情報(&A)...");
    // Before and after the popup's update, without and with a document.
    EXPECT_EQ(::GetMenuState(help, fw::ID_APP_ABOUT, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // Round 0 runs without a document, round 1 with one. Sending WM_INITMENUPOPUP runs the popup's
    // update without opening the menu. A missing item would fail too, as GetMenuState then returns
    // all bits set.
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            newFromMenu();
        ::SendMessageA(main->GetSafeHwnd(), WM_INITMENUPOPUP, WPARAM(help), MAKELPARAM(last, 0));
        EXPECT_EQ(::GetMenuState(help, fw::ID_APP_ABOUT, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u) << round;
    }
}

TEST_F(MacroSteps, TheAboutBoxFromTheMenuRecordsItsStepAndThePlayerShowsIt)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    bool shown = false;
    auto clickIt = [&shown](CDialog* d) {
        shown = true;
        ::PostMessageA(d->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    };
    fw::test::OnNextDialog(clickIt);
    command(fw::ID_APP_ABOUT);
    EXPECT_TRUE(shown);
    EXPECT_EQ(probe.stepIds(), (std::vector<int>{1001}));
    // Reset so that the last check proves the replay itself opened the box, not the menu command
    // before it.
    shown = false;
    fw::test::OnNextDialog(clickIt);
    EXPECT_EQ(replay(1001, true), 1);
    EXPECT_TRUE(shown);
}

TEST_F(MacroSteps, ASaveChosenAtTheCloseQuestionIsRecordedBeforeTheClose)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    CTarvDoc* doc = nullptr;
    std::string path;
    ASSERT_NO_FATAL_FAILURE(NewSavedAs("closing.qvf", doc, path));
    // The changed flag makes the close ask its question, and the scripted IDYES chooses to save.
    // The file already has a name, so the recorded path must be that one.
    doc->SetModifiedFlag(true);
    main->recordingActive = 1;
    fw::test::ScriptAnswers({IDYES});
    command(fw::ID_FILE_CLOSE);
    EXPECT_EQ(documents(), 0);
    ASSERT_EQ(probe.stepIds(), (std::vector<int>{103, 102}));
    ExpectPathBlock(*probe.tracks[0]->step(), path);
}

TEST_F(MacroSteps, TheToolLayoutIsRecordedAndReplayedByTheApplication)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    // Builds a dialog callback that notes the dialog appeared and presses the given button. It
    // keeps the pointer to the flag, so the flag must outlive the dialog.
    auto answer = [](int button, bool* shown) {
        return [button, shown](CDialog* d) {
            *shown = true;
            ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, WPARAM(button), 0);
        };
    };
    bool shown = false;
    fw::test::OnNextDialog(answer(IDOK, &shown));
    command(CTarvApp::kToolLayoutCommand);
    EXPECT_TRUE(shown);
    fw::test::OnNextDialog(answer(IDCANCEL, &shown));
    command(CTarvApp::kToolLayoutCommand);   // cancelled: no step
    main->recordingActive = 0;
    EXPECT_EQ(probe.stepIds(), (std::vector<int>{116}));
    shown = false;
    fw::test::OnNextDialog(answer(IDOK, &shown));
    EXPECT_EQ(replay(116, true), 1);
    EXPECT_TRUE(shown);
    shown = false;
    fw::test::OnNextDialog(answer(IDCANCEL, &shown));
    // Cancelling the replayed dialog answers 0, unlike the 2 given for a step that cannot run.
    EXPECT_EQ(replay(116, true), 0);
    EXPECT_TRUE(shown);
}

TEST_F(MacroSteps, TheTipsCommandIsTakenAndDoesNothing)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    // Called directly first, because the return value shows that the application takes the
    // command; the second call goes the usual way.
    EXPECT_TRUE(app->OnCmdMsg(CTarvApp::kTipsCommand, fw::CN_COMMAND, nullptr));
    command(CTarvApp::kTipsCommand);
    main->recordingActive = 0;
    EXPECT_TRUE(probe.tracks.empty());
    EXPECT_TRUE(fw::test::Boxes().empty());
    EXPECT_EQ(documents(), 0);
}

} // namespace macro_steps_test
