// The swatch page in a test host: the start-up collection, clicks on each
// kind of entry and on empty cells, the cells' menu codes with the file
// dialogs answered, scrolling, and the collection written at the end.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "framework/App.h"
#include "framework/TestSeams.h"
#include "ui/common/testing/BadFiles.h"
#include "ui/color/box/tests/SampleFileChecks.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "ui/color/box/TvkColorSample.h"
#include "ui/color/model/ColorStep.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/palettes/CmdPanelTools.h"

namespace swatch_win_test {

using ui_testing::pump;

// Runs the swatch page in a bare popup window over a temporary folder of its own, from which the
// page reads its collection when created and to which it writes it when destroyed. SetUp prepares
// only the folder, the tools and the host, so a test can put a start-up file in place before
// create() builds the page. Clicks and menu codes then go from a cell to the page, and the tests
// look at the grid, the cells, the tools or the files written. The page has to be destroyed before
// its host and folder.
class SwatchPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        // Process id and test name together keep parallel runs and the tests of one run apart.
        folder = std::string(temp) + "tv-swatch-" + std::to_string(::GetCurrentProcessId()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
        // Clears what an interrupted run may have left under the same name; an old collection
        // there would change the start-up result.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "Env");
        // Must be set before create(), because the page looks for its start-up file in this
        // folder.
        TvkColorSample::programFolder = [this] { return folder; };
        tools.SetEvents(&events);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    }
    // The page goes first, while its parent window and the folder it writes to still exist.
    // Removing the folder last also takes the file written at that moment.
    void TearDown() override
    {
        page.reset();
        host.DestroyWindow();
        std::filesystem::remove_all(folder);
    }
    void create()
    {
        page = std::make_unique<TvkColorSample>();
        page->SetTools(&tools);
        // Set before Create, so that anything reported during start-up is caught too.
        page->report = [this](const char* text) { reports.push_back(text); };
        ASSERT_TRUE(page->Create(&host));
        pump();
    }
    // The cell number is a place on the page, not an index into the grid: the entry it stands for
    // is grid.first + cell. Pumping lets posted messages finish before the test looks at the
    // result.
    void cellCode(int cell, UINT code)
    {
        page->cells[cell].NotifyParent(code);
        pump();
    }
    std::string envFile() const { return folder + "Env\\ColSample.dat"; }

    std::string folder;
    PanelEvents events;
    CmdPanelTools tools;
    CWnd host;
    std::unique_ptr<TvkColorSample> page;
    std::vector<std::string> reports;
};

TEST_F(SwatchPage, FirstStartShowsTheBuiltInsAndWritesThemAtTheEnd)
{
    create();
    EXPECT_EQ(page->startup, tvcolor::StartupSamples::Missing);
    EXPECT_EQ(page->grid.count(), 168);
    EXPECT_EQ(page->cells[0].source, page->grid.entries[0].get());
    CRect r;
    ::GetWindowRect(page->cells[13].m_hWnd, &r);
    page->ScreenToClient(&r);
    // Twelve cells make a row, so cell 13 is the second cell of the second row: one step of 19
    // across and one of 17 down from (6, 3). A cell is 20 by 18, so neighbours overlap by one
    // pixel.
    EXPECT_EQ(r, CRect(6 + 19, 3 + 17, 6 + 19 + 20, 3 + 17 + 18));
    int lo = -1, hi = -1;
    page->scroll.GetScrollRange(&lo, &hi);
    EXPECT_EQ(hi, 15);
    page->DestroyWindow();
    // A 4-byte head and 16 bytes for each plain colour: 4 + 168 * 16 = 2692.
    EXPECT_EQ(std::filesystem::file_size(envFile()), 2692u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SwatchPage, ClickOnAPlainColourSetsTheDrawingColourAndRecords)
{
    create();
    MacroRecordingProbe probe;
    cellCode(11, CColorSampleView::CodeClick);
    EXPECT_EQ(tools.DrawColor(), QV::Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
    EXPECT_EQ(page->grid.selected, 11);
    EXPECT_EQ(page->cells[11].selected, 1);
    ASSERT_EQ(probe.stepIds(), std::vector<int>{tvcolor::kColourStep});
    uint8_t block[8];
    // Passes the room in the block to GetParam and is checked afterwards as the size of the
    // parameter.
    int size = 8;
    ASSERT_TRUE(probe.tracks[0]->step()->GetParam(block, &size));
    EXPECT_EQ(size, 8);
    EXPECT_EQ(block[0], 0xFF);

    // With recording off the click must still set the colour, but the probe's track count stays at
    // one.
    probe.recording = false;
    cellCode(12, CColorSampleView::CodeClick);
    EXPECT_EQ(tools.DrawColor(), QV::Color16(0x1010, 0x0505, 0x4848, 0xFFFF));
    EXPECT_EQ(probe.tracks.size(), 1u);
    EXPECT_EQ(page->cells[11].selected, 0);
}

TEST_F(SwatchPage, ClicksOnOtherKindsAndEmptyCells)
{
    create();
    const QV::ChannelValues a(QV::Color16(0, 0, 0, 0xFFFF)), b(QV::Color16(0xFFFF, 0, 0, 0xFFFF));
    tvcolor::GradientSettings g;
    g.endA = a;
    g.endB = b;
    g.shape = 4;
    // The three additions follow the 168 built-in entries: gradient at index 168, texture at 169,
    // inert texture at 170.
    page->AddGradient(g);
    page->AddTexture(QV::FBitmapRGB::create(8, 8, false, false, 16));
    auto inert = std::make_unique<tvcolor::CColorTexture>(QV::FBitmapRGB::create(8, 8, false, false, 16));
    inert->kind = tvcolor::KindTextureInert;
    page->grid.entries.push_back(std::move(inert));
    // Puts the added entries into cells 0 to 2 and leaves cell 3 empty.
    page->grid.first = 168;
    page->UpdateViews();
    // Makes sure UpdateViews did not move the start of the view, as the cell numbers below depend
    // on it.
    ASSERT_EQ(page->grid.first, 168);

    cellCode(0, CColorSampleView::CodeClick);
    ASSERT_NE(tools.Gradient(), nullptr);
    EXPECT_EQ(tools.Gradient()->shape, 4);
    cellCode(1, CColorSampleView::CodeClick);
    EXPECT_NE(tools.Texture(), nullptr);
    const QV::Color16 before = tools.DrawColor();
    cellCode(2, CColorSampleView::CodeClick);   // kind 5: selected, nothing applied
    EXPECT_EQ(page->grid.selected, 170);
    cellCode(3, CColorSampleView::CodeClick);   // empty cell: nothing, not even the selection
    EXPECT_EQ(page->grid.selected, 170);
    EXPECT_EQ(tools.DrawColor(), before);
}

TEST_F(SwatchPage, MenuCodesWithTheFileDialogsAnswered)
{
    create();
    const std::string tvc = folder + "mine.TVC";
    page->chooseFile = sample_file_checks::choosing(tvc);
    std::vector<std::string> stored;
    page->storeFolder = [&](const std::string& f) { stored.push_back(f); };
    cellCode(0, CColorSampleView::CodeDelete);
    EXPECT_EQ(page->grid.count(), 167);
    cellCode(0, CColorSampleView::CodeSave);
    // One entry was deleted, so the file holds 167: 4 + 167 * 16 = 2676 bytes.
    EXPECT_EQ(std::filesystem::file_size(tvc), 4u + 167u * 16u);
    // Choosing a file also makes its folder the page's folder, with the closing backslash kept.
    EXPECT_EQ(page->GetFolder(), folder);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back(), folder);
    cellCode(0, CColorSampleView::CodeLoad);
    // Loading appends to the list, 167 + 167 = 334, while the replace below leaves just the file's
    // 167.
    EXPECT_EQ(page->grid.count(), 334);
    cellCode(0, CColorSampleView::CodeReplace);
    EXPECT_EQ(page->grid.count(), 167);
    EXPECT_EQ(page->grid.first, 0);
    cellCode(0, CColorSampleView::CodeReset);
    EXPECT_EQ(page->grid.count(), 168);

    // Cancel changes nothing.
    page->chooseFile = [](bool, std::string&) { return false; };
    cellCode(0, CColorSampleView::CodeReplace);
    EXPECT_EQ(page->grid.count(), 168);
}

// A bad file given to load or replace leaves the list, its scroll position
// and its selection as they were and says so; the file written at the end
// holds the list before the command.
TEST_F(SwatchPage, BadFilesLeaveTheListAndSaySo)
{
    // Comes first, so that the message boxes of the page can be read back through Boxes().
    fw::test::InstallSeams();
    create();
    const std::string good = folder + "good.TVC", bad = folder + "bad.TVC";
    page->chooseFile = sample_file_checks::choosing(good);
    cellCode(0, CColorSampleView::CodeSave);
    // These bytes serve twice: the bad files are made from them, and the file written at the end
    // must equal them.
    const std::vector<uint8_t> goodBytes = bad_files::readBytes(good);
    ASSERT_EQ(goodBytes.size(), 4u + 168u * 16u);
    page->chooseFile = sample_file_checks::choosing(bad);
    // Scrolls away from the top, because with first at 0 a wrongly reset scroll position would go
    // unnoticed.
    page->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), LPARAM(page->scroll.m_hWnd));
    const int first = page->grid.first;
    ASSERT_GT(first, 0);
    cellCode(1, CColorSampleView::CodeClick);
    const int selected = page->grid.selected;
    ASSERT_EQ(selected, first + 1);
    sample_file_checks::badFilesLeaveTheGrid(page->grid, bad, goodBytes, [&](bool replace) {
        cellCode(0, replace ? CColorSampleView::CodeReplace : CColorSampleView::CodeLoad);
        EXPECT_EQ(page->cells[1].selected, 1);
    });
    EXPECT_TRUE(reports.empty());
    page->chooseFile = sample_file_checks::choosing(folder + "no such folder\\x.TVC");
    // Drops the messages of the bad-file cases, so the one counted below can only come from the
    // failed save.
    fw::test::Reset();
    cellCode(0, CColorSampleView::CodeSave);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "ﾌｧｲﾙの保存に失敗しました");
    page->DestroyWindow();
    EXPECT_EQ(bad_files::readBytes(envFile()), goodBytes);
    fw::test::Reset();
}

TEST_F(SwatchPage, DamagedStartupFileIsKeptAsBackup)
{
    // The length is given because the text contains zero bytes, and a string built from the
    // literal alone would end at the first.
    std::ofstream(envFile(), std::ios::binary) << std::string("\x05\0\0\0\x01\0\0\0", 8);
    create();
    EXPECT_EQ(page->startup, tvcolor::StartupSamples::Damaged);
    EXPECT_EQ(page->grid.count(), 168);
    EXPECT_TRUE(std::filesystem::exists(envFile() + ".bak"));
    // One more entry than the built-in set, so the next start shows whether the file was really
    // read: the defaults would give 168, not 169.
    page->AddColor(255, 255, 255);
    page->DestroyWindow();
    EXPECT_EQ(std::filesystem::file_size(envFile()), 4u + 169u * 16u);
    // The next start reads the collection back.
    page.reset();
    create();
    EXPECT_EQ(page->startup, tvcolor::StartupSamples::Loaded);
    ASSERT_EQ(page->grid.count(), 169);
    // 255 comes back from the file as 0xFF00, which is 255 * 256, with full alpha.
    EXPECT_EQ(static_cast<tvcolor::CColorSimple*>(page->grid.entries[168].get())->colour,
              QV::Color16(0xFF00, 0xFF00, 0xFF00, 0xFFFF));
}

TEST_F(SwatchPage, ScrollingMovesTheGrid)
{
    create();
    page->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), LPARAM(page->scroll.m_hWnd));
    // A page is two rows of twelve, so the grid moves by 24 entries and the scroll bar by 2.
    EXPECT_EQ(page->grid.first, 24);
    EXPECT_EQ(page->scroll.GetScrollPos(), 2);
    EXPECT_EQ(page->cells[0].source, page->grid.entries[24].get());
    page->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), LPARAM(page->scroll.m_hWnd));
    // The last position is row 14, and 14 * 12 = 168 is one past the last entry, so the first cell
    // is empty.
    EXPECT_EQ(page->grid.first, 168);
    EXPECT_EQ(page->cells[0].source, nullptr);
    EXPECT_EQ(page->scroll.GetScrollPos(), 14);
}

TEST(SwatchTips, EveryCellSharesTheFirstCellsString)
{
    // Ids 1011 to 1082 share one string; 1083 and 0 lie outside that range and come back
    // unchanged.
    EXPECT_EQ(TvkColorSample::TipStringOf(1011), 1011u);
    EXPECT_EQ(TvkColorSample::TipStringOf(1050), 1011u);
    EXPECT_EQ(TvkColorSample::TipStringOf(1082), 1011u);
    EXPECT_EQ(TvkColorSample::TipStringOf(1083), 1083u);
    EXPECT_EQ(TvkColorSample::TipStringOf(0), 0u);
    char text[64] = {};
    ASSERT_GT(::LoadStringA(AfxGetResourceHandle(), TvkColorSample::TipStringOf(1040), text, sizeof text), 0);
    EXPECT_STREQ(text, "ｶﾗｰｻﾝﾌﾟﾙﾊﾟﾚｯﾄ");
}

TEST_F(SwatchPage, TheCellMenuDeletesAndResets)
{
    create();
    ASSERT_EQ(page->grid.count(), 168);
    // A failed ASSERT inside the helper ends only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(sample_file_checks::cellMenuDeletesAndResets(page->cells, page->grid, 3, 5));
    const std::string tvc = folder + "menu.TVC";
    page->chooseFile = sample_file_checks::choosing(tvc);
    ASSERT_TRUE(::PostMessageA(page->cells[0].m_hWnd, WM_COMMAND, CColorSampleView::CmdSave, 0));
    pump();
    // The helper finishes with a reset, so the saved file holds all 168 entries again.
    EXPECT_EQ(std::filesystem::file_size(tvc), 4u + 168u * 16u);
}

} // namespace swatch_win_test
