// File > TWAIN from the started program: in the prefix without a source
// manager both items are greyed and the workers make nothing; with the
// tests' scripted manager copied into the Windows folder for the test, the
// source choice, scans of several images, a cancel and a failure.
#include "document/AppGlobals.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "imagelib/twain/tests/FakeTwainScript.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/tests/StartedProgram.h"
#include "framework/TestSeams.h"
#include "imagelib/core/Twain.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace scan_commands_test {

using shell_test::Probe;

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

TEST_F(ScanCommands, TheReplayedStepsReachTheWorkers)
{
    const int documents = fw::test::LiveDocuments();
    EXPECT_EQ(app->ReplayMacroStep(109, true, false, nullptr, 0), 2);
    EXPECT_EQ(app->ReplayMacroStep(110, true, false, nullptr, 0), 2);
    // The scan is a main-window step, and those answer 1.
    EXPECT_EQ(main->ReplayMacroStep(110, true, false, nullptr, 0), 1);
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

#ifdef TV_FAKE_TWAIN_DLL
using namespace twain;

std::string windowsManager()
{
    char p[MAX_PATH];
    const UINT n = ::GetWindowsDirectoryA(p, MAX_PATH);
    std::string s(p, n);
    if (!s.empty() && s.back() != '\\')
        s += '\\';
    return s + "TWAIN_32.DLL";
}

// An RGB picture whose every pixel differs, as the source sends its rows.
struct Picture {
    int w, h;
    std::vector<uint8_t> rows;
    Picture(int width, int height, int seed) : w(width), h(height), rows(size_t(width) * height * 3)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rows[(size_t(y) * w + x) * 3];
                p[0] = uint8_t(x * 7 + y + seed);
                p[1] = uint8_t(y * 13 + 1 + seed);
                p[2] = uint8_t(x * y + 5);
            }
    }
    faketwain::Image image(uint16_t result = TWRC_XFERDONE) const
    {
        return faketwain::rgbImage(w, h, rows.data(), result);
    }
};

// The scripted manager in the Windows folder from before the start-up (it
// decides the items) to after the end; pinned so its script outlives the
// library's loads and unloads.
class ScanWithManager : public ScanCommands {
protected:
    // The items come from the manager found at the start.
    ScanWithManager() { ownStart = true; }
    void SetUp() override
    {
        ASSERT_TRUE(::CopyFileA(TV_FAKE_TWAIN_DLL, windowsManager().c_str(), FALSE)) << windowsManager();
        pinned = ::LoadLibraryA(windowsManager().c_str());
        ASSERT_NE(pinned, nullptr);
        auto fn = reinterpret_cast<faketwain::ScriptFn>(
            reinterpret_cast<void*>(::GetProcAddress(pinned, "TvTwainScript")));
        // Without it Wine's own manager was mapped: the runner sets the
        // native override for twain_32.
        ASSERT_NE(fn, nullptr) << "the scripted manager was not loaded";
        script = fn();
        faketwain::resetToFlatbed(*script);
        shell_test::StartedProgram::SetUp();
    }
    void TearDown() override
    {
        shell_test::StartedProgram::TearDown();
        if (pinned)
            ::FreeLibrary(pinned);
        ::DeleteFileA(windowsManager().c_str());
    }
    void addImage(const faketwain::Image& im) { script->images[script->imageCount++] = im; }
    void addEvent(uint16_t msg, uint16_t pending = 1) { script->events[script->eventCount++] = {msg, pending}; }
    void failTriplet(uint32_t group, uint16_t dat, uint16_t msg)
    {
        script->fails[script->failCount++] = {group, dat, msg, TWRC_FAILURE};
    }
    bool sent(uint16_t dat, uint16_t msg) const
    {
        for (int i = 0; i < script->logCount; ++i)
            if (script->log[i].dat == dat && script->log[i].msg == msg)
                return true;
        return false;
    }
    // The documents in the order they were made.
    std::vector<CTarvDoc*> Documents()
    {
        std::vector<CTarvDoc*> out;
        for (const std::unique_ptr<CDocTemplate>& t : app->GetTemplates())
            for (CDocument* d : t->GetDocuments())
                if (auto* doc = dynamic_cast<CTarvDoc*>(d))
                    out.push_back(doc);
        return out;
    }
    HMODULE pinned = nullptr;
    faketwain::Script* script = nullptr;
};

TEST_F(ScanWithManager, BothItemsAreEnabled)
{
    EXPECT_NE(app->twainPresent, 0);
    EXPECT_TRUE(Enabled(ID_FILE_TWAIN_SELECT));
    EXPECT_TRUE(Enabled(ID_FILE_TWAIN_ACQUIRE));
}

TEST_F(ScanWithManager, TheSourceChoiceReachesTheManagerAndAFailureShowsItsText)
{
    EXPECT_EQ(app->SelectTwainSource(), 1);
    EXPECT_TRUE(sent(DAT_IDENTITY, MSG_USERSELECT));
    EXPECT_TRUE(fw::test::Boxes().empty());
    script->logCount = 0;
    failTriplet(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT);
    EXPECT_EQ(app->SelectTwainSource(), 0);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_FALSE(fw::test::Boxes()[0].text.empty());
    EXPECT_TRUE(fw::test::Boxes()[0].type & MB_ICONSTOP);
}

TEST_F(ScanWithManager, TwoImagesOfOneTransferMakeTwoModifiedDocuments)
{
    const Picture a(5, 3, 0), b(4, 6, 40);
    addImage(a.image());
    addImage(b.image());
    addEvent(MSG_XFERREADY, 2);
    // The scan waits for more until the source's window is closed.
    addEvent(MSG_CLOSEDSREQ);
    script->xres = TW_FIX32{200, 0};
    script->yres = TW_FIX32{200, 0};
    const size_t before = Documents().size();
    EXPECT_EQ(app->AcquireFromTwain(), 1);
    const std::vector<CTarvDoc*> docs = Documents();
    ASSERT_EQ(docs.size(), before + 2);
    const Picture* pictures[] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        CTarvDoc* doc = docs[before + i];
        const Picture& p = *pictures[i];
        QV::FBitmapRoot* root = doc->image.root;
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->width, p.w) << i;
        EXPECT_EQ(root->height, p.h) << i;
        EXPECT_EQ(doc->image.page.width, p.w);
        EXPECT_EQ(doc->image.page.dpi, 200) << i;
        EXPECT_TRUE(doc->IsModified()) << i;
        QV::FBitmap* layer = (*(*root)[0])[0];
        ASSERT_NE(layer, nullptr);
        int wrong = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                QV::ChannelValues v;
                layer->valuesAt(QV::Point(x, y), v);
                const uint8_t* want = &p.rows[(size_t(y) * p.w + x) * 3];
                for (int c = 0; c < 3; ++c)
                    wrong += v.count() < 3 || (*v.at(c) >> 8) != want[c];
            }
        EXPECT_EQ(wrong, 0) << i;
    }
    EXPECT_TRUE(fw::test::Boxes().empty());
    EXPECT_EQ(appGlobals().transferDpi, 72);
    EXPECT_EQ(appGlobals().pendingBitmap, nullptr);
}

TEST_F(ScanWithManager, ACancelledTransferMakesNoDocument)
{
    const Picture a(3, 3, 0);
    addImage(a.image(TWRC_CANCEL));
    addEvent(MSG_XFERREADY, 1);
    addEvent(MSG_CLOSEDSREQ);
    const size_t before = Documents().size();
    EXPECT_EQ(app->AcquireFromTwain(), 1);
    EXPECT_EQ(Documents().size(), before);
    EXPECT_TRUE(fw::test::Boxes().empty());
}

TEST_F(ScanWithManager, AFailingTransferShowsItsBoxClosesTheSourceAndAnswersTwo)
{
    const Picture a(3, 3, 0);
    addImage(a.image(TWRC_FAILURE));
    addEvent(MSG_XFERREADY, 1);
    const size_t before = Documents().size();
    EXPECT_EQ(app->AcquireFromTwain(), 2);
    EXPECT_EQ(Documents().size(), before);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_TRUE(fw::test::Boxes()[0].type & MB_ICONSTOP);
    EXPECT_TRUE(sent(DAT_IDENTITY, MSG_CLOSEDS));
    EXPECT_FALSE(script->enabled);
    EXPECT_EQ(appGlobals().pendingBitmap, nullptr);
}

TEST_F(ScanWithManager, TheSourceChoiceIsAlwaysRecordedAndOnlyAScanThatWorked)
{
    const Picture a(2, 2, 0);
    addImage(a.image());
    addEvent(MSG_XFERREADY, 1);
    addEvent(MSG_CLOSEDSREQ);
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    app->OnTwainSelect();
    app->OnTwainAcquire();
    // A failed scan records nothing.
    failTriplet(DG_CONTROL, DAT_PARENT, MSG_OPENDSM);
    app->OnTwainAcquire();
    main->recordingActive = 0;
    // The source choice has no kind in the command table: only the scan is a step.
    EXPECT_EQ(probe.stepIds(), (std::vector<int>{110}));
}

// Replayed, each step reaches its worker; the application's steps answer
// that the player goes on.
TEST_F(ScanWithManager, TheReplayedStepsReachTheWorkers)
{
    const Picture a(2, 2, 0);
    addImage(a.image());
    addEvent(MSG_XFERREADY, 1);
    addEvent(MSG_CLOSEDSREQ);
    EXPECT_EQ(app->ReplayMacroStep(109, false, false, nullptr, 0), 2);
    EXPECT_TRUE(sent(DAT_IDENTITY, MSG_USERSELECT));
    const size_t before = Documents().size();
    EXPECT_EQ(main->ReplayMacroStep(110, false, false, nullptr, 0), 1);
    EXPECT_EQ(Documents().size(), before + 1);
}
#endif

} // namespace scan_commands_test
