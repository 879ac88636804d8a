// The stereogram command in the started program: from the menu as one undo
// record equal to its engine run directly, with its variable block
// recorded; the picture read on this thread once per name, size and time; a
// picture that cannot be read keeps the dialog open and fails a replay.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "app/shell/TarvView.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/ComposeFilter.h"
#include "filters/dialogs/commands/PatternCommands.h"
#include "filters/dialogs/model/SolidsGlassEngineFactory.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "framework/TestSeams.h"

namespace stereoview_command_test {

using Pixels = std::vector<uint16_t>;
using QV::FilterStereoviewParam;

// Runs the stereogram command, id 34949, with a fixed clock and a replaced picture reader, so that
// the same record gives the same pixels. SetRecord loads a block into the record that the
// instances of the command share, and notes the pixels and the undo count; a test then opens the
// command from the menu, or executes it without a dialog, and compares with those notes. The
// replaced reader logs each name it is asked for, which is how reads are counted. It points at the
// fixture, so TearDown has to take it out.
class StereoviewCommand : public filter_test::FilterProgramTest {
protected:
    void prepareDocument() override
    {
        host.recording = true;
        // Five levels from 0 to 0xC000 in turn: at x 20, y 30 the sum is 2 + 2, so the value is 4
        // x 0x3000 = 0xC000.
        PaintLayer([](int, int x, int y) { return (((x / 9) + (y / 13)) % 5) * 0x3000; }, true);
    }
    void registerCommands() override { registerPatternCommands(); }
    void resetRecords() override
    {
        QV::FilterClock::setForTest(4321);
        CFilterStereoview::resetForTest();
        reads.clear();
        setStereoPatternReader([this](const std::string& path) -> std::shared_ptr<const QV::StereoPattern> {
            reads.push_back(path);
            // Other names play the part of an unreadable file.
            if (path != "good.png")
                return nullptr;
            auto p = std::make_shared<QV::StereoPattern>();
            p->width = 23, p->height = 7;
            p->pixels.resize(23 * 7);
            // The first value wraps at 16 bits: pixel 68 gives 68 x 977 = 66436, stored as 900.
            for (size_t i = 0; i < p->pixels.size(); ++i)
                p->pixels[i] = {uint16_t(i * 977), uint16_t(i * 131), uint16_t(0xFFFF - i * 211), 0xFFFF};
            return p;
        });
    }
    void TearDown() override
    {
        QV::FilterClock::clearForTest();
        setStereoPatternReader(nullptr);
        filter_test::FilterProgramTest::TearDown();
    }

    Pixels Snap() { return SnapLayer(1, false); }
    // The record loaded as the command's own; the pixels and the undo
    // records as they are then.
    void SetRecord(const FilterStereoviewParam& r)
    {
        before = Snap();
        records = Image().undo.undoableCount();
        std::vector<uint8_t> block(size_t(QV::StereoviewBlock::sizeOf(r)));
        ASSERT_TRUE(QV::StereoviewBlock::write(r, block.data(), int(block.size())));
        // Made just to load the block and deleted with the helper; the record stays for the
        // command that the menu makes.
        std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byId(34949)->make(view));
        ASSERT_TRUE(cmd->SetParam(block.data(), int(block.size())));
    }

    std::vector<std::string> reads;
    Pixels before;
    int records = 0;
};

TEST_F(StereoviewCommand, RandomDotsFromTheMenuAsOneUndoRecord)
{
    FilterStereoviewParam r;
    r.period = 40, r.ratio = 8, r.guideMarks = 1;
    SetRecord(r);
    // Arranged beforehand, because the modal dialog keeps OnFilterCommand from returning until it
    // is answered.
    PressOk();
    view->OnFilterCommand(34949);
    FinishBackground();
    const Pixels after = Snap();
    EXPECT_NE(after, before);
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, 565);
    std::vector<uint8_t> want(16);
    QV::StereoviewBlock::write(r, want.data(), 16);
    EXPECT_EQ(steps[0].block, want);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(Snap(), before);
    RunDirect(QV::SolidsGlassEngineFactory::engineFor(&CFilterStereoview::current(), nullptr));
    EXPECT_EQ(Snap(), after) << "the same clock gives the same dots";
    EXPECT_TRUE(reads.empty());
}

TEST_F(StereoviewCommand, AnUnreadablePictureKeepsTheDialogOpen)
{
    SetRecord({.texture = 1, .name = "bad.png"});
    bool stayedOpen = false;
    fw::test::OnNextDialog([&](CDialog* d) {
        ::SendMessageA(d->m_hWnd, WM_COMMAND, IDOK, 0);
        // The first OK was sent, so it has been handled by now and the dialog's state can be read.
        // The second is posted, so it comes after this hook has returned.
        stayedOpen = ::IsWindow(d->m_hWnd) && ::IsWindowVisible(d->m_hWnd);
        // Another name that reads: OK renders it from the name's one read.
        ::SetDlgItemTextA(d->m_hWnd, IDC_STEREO_NAME, "good.png");
        ::PostMessageA(d->m_hWnd, WM_COMMAND, IDOK, 0);
    });
    view->OnFilterCommand(34949);
    FinishBackground();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(reads, (std::vector<std::string>{"bad.png", "good.png"}));
    const Pixels after = Snap();
    EXPECT_NE(after, before);
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);
    ASSERT_EQ(steps.size(), 1u);
    // The 16 bytes of a record without a name, and 9 for good.png: its 8 characters and one more.
    EXPECT_EQ(steps[0].block.size(), 16u + 9u);
    EXPECT_EQ(view->DoUndo(), 1);
    // The same name reads the file again for a new command only.
    std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byId(34949)->make(view));
    ASSERT_TRUE(view->BindFilterCommand(cmd.get()));
    auto* stereo = dynamic_cast<CFilterStereoview*>(cmd.get());
    ASSERT_NE(stereo, nullptr);
    stereo->ApplyParam(&CFilterStereoview::current());
    stereo->ApplyParam(&CFilterStereoview::current());
    cmd->WaitForWorker();
    // Two calls with the same record need one read, as the command object keeps the picture. The
    // total of 3 is bad.png, good.png and this new command's own read.
    EXPECT_EQ(stereo->patternReads(), 1);
    EXPECT_EQ(reads.size(), 3u);
    // Released, because FinishFilterCommand takes the command over.
    view->FinishFilterCommand(cmd.release());
    FinishBackground();
    EXPECT_EQ(Snap(), after);
}

TEST_F(StereoviewCommand, AReplayWithAnUnreadablePictureFails)
{
    SetRecord({.texture = 1, .name = "missing.png"});
    std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byId(34949)->make(view));
    ASSERT_TRUE(view->BindFilterCommand(cmd.get()));
    // No dialog is open to correct the name, so the render has to end as failed, and the 0 below
    // means that nothing was left to the background.
    cmd->Execute();
    EXPECT_EQ(cmd->LastRenderEnd(), CFilterBase::RenderFailed);
    EXPECT_EQ(view->FinishFilterCommand(cmd.release()), 0);
    FinishBackground();
    EXPECT_EQ(Snap(), before);
    EXPECT_EQ(Image().undo.undoableCount(), records);
}

TEST_F(StereoviewCommand, RegisteredWithItsMacroKind)
{
    const FilterCommandEntry* e = FilterCommandRegistry::instance().byId(34949);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->macroKind, 565);
    // Pointers are compared: both lookups must find the same entry.
    EXPECT_EQ(FilterCommandRegistry::instance().byMacroKind(565), e);
    std::unique_ptr<CFilterBase> cmd(e->make(nullptr));
    EXPECT_EQ(cmd->DialogId(), 301);
    EXPECT_EQ(cmd->GetParamSize(), 16);
}

// A command that asks for its picture as the dialog and the render do.
struct PictureProbe : CFilterStereoview {
    using CFilterStereoview::TextureReady;
};

TEST_F(StereoviewCommand, AReplacedPictureFileIsReadAgain)
{
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    // The process id keeps two runs at the same time from sharing the file. It has to exist on
    // disk, since size and time are taken from there, while the reader returns a made-up picture.
    const std::string path = std::string(temp) + "tv-stereo-" + std::to_string(::GetCurrentProcessId()) + ".png";
    const auto write = [&](const char* bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(bytes, f);
        std::fclose(f);
    };
    write("first");
    setStereoPatternReader([this](const std::string& p) -> std::shared_ptr<const QV::StereoPattern> {
        reads.push_back(p);
        auto pattern = std::make_shared<QV::StereoPattern>();
        pattern->width = 2, pattern->height = 1;
        pattern->pixels.resize(2);
        return pattern;
    });
    SetRecord({.texture = 1, .name = path});
    PictureProbe cmd;
    ASSERT_TRUE(cmd.TextureReady());
    ASSERT_TRUE(cmd.TextureReady());
    EXPECT_EQ(cmd.patternReads(), 1);
    // Another size.
    write("the second");
    ASSERT_TRUE(cmd.TextureReady());
    EXPECT_EQ(cmd.patternReads(), 2);
    // The same size, written later.
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME written{};
    ::GetFileTime(h, nullptr, nullptr, &written);
    ULARGE_INTEGER later{};
    // The halves are joined so that the addition carries from the low part into the high one. A
    // file time counts steps of 100 ns, so 20000000 of them make the two seconds.
    later.LowPart = written.dwLowDateTime, later.HighPart = written.dwHighDateTime;
    later.QuadPart += 20000000;  // two seconds
    written.dwLowDateTime = later.LowPart, written.dwHighDateTime = later.HighPart;
    ::SetFileTime(h, nullptr, nullptr, &written);
    ::CloseHandle(h);
    ASSERT_TRUE(cmd.TextureReady());
    EXPECT_EQ(cmd.patternReads(), 3);
    // The new time has been remembered, so asking again costs no read.
    ASSERT_TRUE(cmd.TextureReady());
    EXPECT_EQ(cmd.patternReads(), 3);
    ::DeleteFileA(path.c_str());
}

} // namespace stereoview_command_test
