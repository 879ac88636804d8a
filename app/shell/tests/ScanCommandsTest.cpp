// File > TWAIN from the started program in the prefix without a source
// manager: both items greyed, and the workers make nothing.
#include "app/model/AppGlobals.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/tests/StartedProgram.h"
#include "framework/TestSeams.h"
#include "imagelib/core/Twain.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scan_commands_test {

struct Probe : CCmdUI {
    explicit Probe(UINT id) { m_nID = id; }
    void Enable(bool on) override
    {
        CCmdUI::Enable(on);
        enabled = on;
    }
    bool enabled = true;
};

class ScanCommands : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (HasFatalFailure())
            return;
        if (TwainLIB::IsInstall())
            GTEST_SKIP() << "runs without a source manager";
    }
    bool Enabled(UINT id)
    {
        Probe p(id);
        p.DoUpdate(main, true);
        return p.enabled;
    }
};

TEST_F(ScanCommands, TheItemsAreThereAndGreyedWithoutAManager)
{
    const HMENU menu = main->GetMenu()->GetSafeHmenu();
    char text[64] = "";
    ASSERT_GT(::GetMenuStringA(menu, ID_FILE_TWAIN_SELECT, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_EQ(std::string(text), "TWAIN設定...(&U)");
    ASSERT_GT(::GetMenuStringA(menu, ID_FILE_TWAIN_ACQUIRE, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_EQ(std::string(text), "TWAIN読み込み...(&E)");
    EXPECT_EQ(app->twainPresent, 0);
    EXPECT_FALSE(Enabled(ID_FILE_TWAIN_SELECT));
    EXPECT_FALSE(Enabled(ID_FILE_TWAIN_ACQUIRE));
}

TEST_F(ScanCommands, WithoutAManagerTheWorkersMakeNothing)
{
    const int documents = fw::test::LiveDocuments();
    EXPECT_EQ(app->SelectTwainSource(), 1);
    EXPECT_EQ(app->AcquireFromTwain(), 1);
    EXPECT_EQ(fw::test::LiveDocuments(), documents);
    EXPECT_TRUE(fw::test::Boxes().empty());
    EXPECT_EQ(appGlobals().transferDpi, 72);
    EXPECT_EQ(appGlobals().pendingBitmap, nullptr);
}

TEST_F(ScanCommands, TheReplayedStepsReachTheWorkersAndAnswerTwo)
{
    const int documents = fw::test::LiveDocuments();
    EXPECT_EQ(app->ReplayMacroStep(109, true, false, nullptr, 0), 2);
    EXPECT_EQ(app->ReplayMacroStep(110, true, false, nullptr, 0), 2);
    EXPECT_EQ(main->ReplayMacroStep(110, true, false, nullptr, 0), 2);
    EXPECT_EQ(fw::test::LiveDocuments(), documents);
}

// The source choice has no kind in the command table, so only the scan
// is a step of a recorder.
TEST_F(ScanCommands, OnlyTheScanIsRecorded)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    app->OnTwainSelect();
    app->OnTwainAcquire();
    main->recordingActive = 0;
    EXPECT_EQ(probe.stepIds(), (std::vector<int>{110}));
}

} // namespace scan_commands_test
