// The brush page in a window: its controls, clicks, edits, sliders, drops,
// line mode, the menu, files and record 138.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/TestSeams.h"
#include "ui/color/box/tests/SampleFileChecks.h"
#include "ui/common/testing/BadFiles.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/brushes/BrushFile.h"
#include "ui/palettes/brushes/TvkPenBrush.h"

namespace brush_page_win_test {

using ui_testing::pump;

// Makes the folder that stands in for the program folder, with the Env subfolder that holds
// PenBrush.dat, and returns its path with a trailing backslash. Repeated calls in one process give
// the same folder; creating it again fails harmlessly, so the results are not checked.
std::string tempFolder()
{
    char dir[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, dir);
    char name[MAX_PATH] = {};
    // GetTempPathA ends its path with a backslash, so the format adds none in front. The process
    // id keeps test runs going on at the same time apart.
    std::snprintf(name, sizeof name, "%stvbrush%lu\\", dir, ::GetCurrentProcessId());
    ::CreateDirectoryA(name, nullptr);
    ::CreateDirectoryA((std::string(name) + "Env").c_str(), nullptr);
    return name;
}

// Gives each test a fresh page in a hidden owner window, with the built-in brushes and a painting
// tool set. Tests act by sending the page the messages its controls would send, then read its
// public state, the control texts and the last stored record.
class BrushPageWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = tempFolder();
        // The hook is static and outlives the fixture, so it captures a copy of the folder instead
        // of this. It has to be set, and the old PenBrush.dat deleted, before the page is
        // constructed, because the constructor already loads the lists.
        TvkPenBrush::programFolder = [f = folder] { return f; };
        ::DeleteFileA((folder + "Env\\PenBrush.dat").c_str());
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 300, 130, nullptr, nullptr));
        page = std::make_unique<TvkPenBrush>(tools);
        // Keeps only the latest record, since assign replaces the previous bytes.
        page->storeState = [this](const uint8_t* b, int n) { stored.assign(b, b + n); };
        ASSERT_TRUE(page->Create(&owner));
        // 1113 is a painting tool, so each test begins with the stamp list shown.
        page->SetTool(1113);
        pump();
    }
    void TearDown() override
    {
        // Some tests destroy the window or the page themselves, and page is still null if SetUp
        // stopped at its first ASSERT. The page window goes before its owner.
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        owner.DestroyWindow();
    }
    // Sends a control's notification straight to the page. SendMessage returns after the page has
    // handled it, so the local header stays valid and the result can be read at once. For list
    // 1210, codes 0..9 are a click on that cell and 150 + cell is a drop on it.
    void notify(UINT id, UINT code)
    {
        NMHDR nm{::GetDlgItem(page->m_hWnd, int(id)), id, code};
        page->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&nm));
    }
    // Setting the text makes the edit control notify its parent, so the page reacts as it does to
    // typing, before the call returns.
    void typeInto(UINT id, const char* text) { ::SetDlgItemTextA(page->m_hWnd, int(id), text); }
    std::string textOf(UINT id)
    {
        char b[32] = {};
        ::GetDlgItemTextA(page->m_hWnd, int(id), b, sizeof b);
        return b;
    }
    // Gives a control's rectangle in the page's client coordinates, the system used by the layout
    // table and the help hit test.
    CRect placeOf(UINT id)
    {
        CRect r;
        ::GetWindowRect(::GetDlgItem(page->m_hWnd, int(id)), &r);
        page->ScreenToClient(&r);
        return r;
    }

    std::string folder;
    CWnd owner;
    CmdPanelTools tools;
    // Declared after owner and tools, so it is destroyed before both; the page writes into tools
    // while it lives.
    std::unique_ptr<TvkPenBrush> page;
    std::vector<uint8_t> stored;
};

TEST_F(BrushPageWin, ControlsArePlacedAndFilled)
{
    const struct {
        UINT id;
        int x, y, w, h;
    } places[] = {{1210, 2, 2, 170, 68}, {1214, 173, 2, 16, 68}, {1211, 194, 2, 67, 68}, {1212, 82, 78, 27, 18},
                  {1213, 213, 78, 27, 18}, {1215, 2, 98, 152, 9}, {1216, 161, 98, 100, 9}, {1220, 243, 84, 20, 12}};
    for (const auto& p : places) {
        const CRect r = placeOf(p.id);
        EXPECT_EQ(r.left, p.x) << p.id;
        EXPECT_EQ(r.top, p.y) << p.id;
        EXPECT_EQ(r.Width(), p.w) << p.id;
        EXPECT_EQ(r.Height(), p.h) << p.id;
    }
    // 140 positions cover diameters up to 500: one per unit up to 100, then ten units per
    // position, 100 + 40 * 10.
    EXPECT_EQ(page->diameterSlider.rangeMax, 140);
    EXPECT_EQ(page->densitySlider.rangeMax, 100);
    // The ten built-in stamps fill the cells; two rows of five: range 0..2.
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(page->list.Cell(i), nullptr) << i;
    // Starting at -1 makes the checks fail if the call leaves the values unset.
    int lo = -1, hi = -1;
    page->scroll.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 2);
    EXPECT_EQ(textOf(1212), "16");
    EXPECT_EQ(textOf(1213), "50");
}

TEST_F(BrushPageWin, ClickAppliesAndSelectsAnEntry)
{
    // Cell 8 of the built-ins: diameter 100; a real press on the list.
    CRect r;
    page->list.GetClientRect(&r);
    // Five columns and two rows. A client area of 170 by 68 gives cells of 34 by 34, and the press
    // at (104, 36) lands in row 1, column 3: 1 * 5 + 3 = 8.
    const int cw = (r.Width() + 1) / 5, ch = (r.Height() + 1) / 2;
    page->list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(3 * cw + 2, ch + 2));
    EXPECT_EQ(page->lists.selectedStamp, 8);
    EXPECT_EQ(page->state.current.diameter, 100.0f);
    EXPECT_EQ(page->list.Cell(8)->selected, 1);
    EXPECT_EQ(textOf(1212), "100");
    EXPECT_EQ(page->diameterSlider.pos[0], 100);
    // Applying an entry also hands the whole 324-byte record to storeState.
    ASSERT_EQ(stored.size(), 324u);
    // A slider change removes the selection frame.
    SliderNotify sn{};
    sn.hdr = {page->densitySlider.m_hWnd, 1216, SliderValueChanged};
    sn.thumbCount = 1;
    sn.pos[0] = 30;
    page->SendMessage(WM_NOTIFY, 1216, reinterpret_cast<LPARAM>(&sn));
    // The brush no longer equals entry 8, so both the index and the entry's flag are cleared.
    EXPECT_EQ(page->lists.selectedStamp, -1);
    EXPECT_EQ(page->list.Cell(8)->selected, 0);
    EXPECT_EQ(page->state.current.density, 30.0f);
    EXPECT_EQ(textOf(1213), "30");
}

TEST_F(BrushPageWin, ClickPastTheEndDoesNothing)
{
    // Twelve entries, first visible 5: cell 7 is index 12.
    page->lists.Register(0, 5, 50, 100, 0);
    page->lists.Register(0, 6, 50, 100, 0);
    // One line down is a whole row, so the first visible entry goes from 0 to 5. The lParam names
    // the scroll bar that sent the message.
    page->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(page->scroll.m_hWnd));
    ASSERT_EQ(page->lists.firstStamp, 5);
    const float before = page->state.current.diameter;
    notify(1210, 7);
    EXPECT_EQ(page->lists.selectedStamp, -1);
    EXPECT_EQ(page->state.current.diameter, before);
    // 5 + 6 = 11 is the last entry, the one registered with diameter 6.
    notify(1210, 6);
    EXPECT_EQ(page->lists.selectedStamp, 11);
    EXPECT_EQ(page->state.current.diameter, 6.0f);
}

TEST_F(BrushPageWin, EditsAreLimitedButKeepTheirText)
{
    // The rows share one page, so each expects what earlier rows left: the density rows still see
    // diameter 250. Text 900 gives diameter 500 and slider 140; 250 gives 100 + 150 / 10 = 115.
    const struct {
        UINT id;
        const char* text;
        float diameter, density;
        int sliderPos;
        bool diameterSlider;
    } cases[] = {
        {1212, "0", 1, 50, 1, true},   {1212, "900", 500, 50, 140, true}, {1212, "250", 250, 50, 115, true},
        {1213, "-4", 250, 0, 0, false}, {1213, "150", 250, 100, 100, false},
    };
    for (const auto& c : cases) {
        typeInto(c.id, c.text);
        EXPECT_EQ(page->state.current.diameter, c.diameter) << c.text;
        EXPECT_EQ(page->state.current.density, c.density) << c.text;
        EXPECT_EQ((c.diameterSlider ? page->diameterSlider : page->densitySlider).pos[0], c.sliderPos) << c.text;
        // The brush is limited but the box is not rewritten, so 900 stays visible while the
        // diameter is 500.
        EXPECT_EQ(textOf(c.id), c.text);
    }
}

TEST_F(BrushPageWin, DropsReplaceOrAppend)
{
    // Eight entries: a drop on cell 3 replaces entry 3, one on cell 9 appends.
    page->lists.stamps.resize(8);
    notify(1210, 0);   // refills through a click on entry 0
    typeInto(1212, "42");
    // Code 150 + 3. The dropped entry takes the current brush, diameter 42, and becomes the
    // selected one.
    notify(1210, 153);
    ASSERT_EQ(page->lists.stamps.size(), 8u);
    EXPECT_EQ(page->lists.stamps[3]->diameter, 42.0f);
    EXPECT_EQ(page->lists.selectedStamp, 3);
    // Cell 9 lies past the eight entries, so the new one goes to index 8 and shows in cell 8.
    notify(1210, 159);
    ASSERT_EQ(page->lists.stamps.size(), 9u);
    EXPECT_EQ(page->lists.stamps[8]->diameter, 42.0f);
    EXPECT_EQ(page->lists.selectedStamp, 8);
    EXPECT_EQ(page->list.Cell(8), page->lists.stamps[8].get());
}

TEST_F(BrushPageWin, LineModeShowsTheLineListAndGreysItsMenu)
{
    page->SetTool(1123);
    EXPECT_EQ(page->ShownMode(), 1);
    EXPECT_FALSE(page->densityEdit.IsWindowEnabled());
    ASSERT_NE(page->list.Cell(0), nullptr);
    EXPECT_EQ(page->list.Cell(0)->kind, CBrushStat::KindLine);
    // In line mode the diameter box sets the line width, which also reaches the outline shape in
    // the shared tools.
    typeInto(1212, "7");
    EXPECT_EQ(page->state.line.diameter, 7.0f);
    EXPECT_EQ(tools.rectLineShape.lineWidth, 7.0f);
    // Registering follows the shown mode: the line list grows from 10 to 11.
    notify(1210, CBrushListView::CodeRegister);
    ASSERT_EQ(page->lists.lines.size(), 11u);
    EXPECT_EQ(page->lists.lines.back()->kind, CBrushStat::KindLine);

    // The menu is a resource of the running test program and has to be linked into it. PrepareMenu
    // sets the item states for the cell it is given, without showing the popup.
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(184));
    ASSERT_NE(menu, nullptr);
    HMENU popup = ::GetSubMenu(menu, 0);
    page->list.PrepareMenu(popup, 0);
    EXPECT_TRUE(::GetMenuState(popup, CBrushListView::CmdShowTransform, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(::GetMenuState(popup, CBrushListView::CmdFromSelection, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(::GetMenuState(popup, CBrushListView::CmdDelete, MF_BYCOMMAND) & MF_GRAYED);
    ::DestroyMenu(menu);

    // Back to a painting tool: the stamp list again, density enabled.
    page->SetTool(1113);
    EXPECT_EQ(page->list.Cell(0)->kind, CBrushStat::KindPen);
    EXPECT_TRUE(page->densityEdit.IsWindowEnabled());
}

TEST_F(BrushPageWin, MenuOffersDeleteOnlyOnTheSelectedCell)
{
    notify(1210, 2);
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(184));
    ASSERT_NE(menu, nullptr);
    HMENU popup = ::GetSubMenu(menu, 0);
    // The count includes separators.
    EXPECT_EQ(::GetMenuItemCount(popup), 12);
    page->list.PrepareMenu(popup, 2);
    EXPECT_FALSE(::GetMenuState(popup, CBrushListView::CmdDelete, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(::GetMenuState(popup, CBrushListView::CmdShowTransform, MF_BYCOMMAND) & MF_CHECKED);
    // Cell 3 holds an entry too, but the selected one is 2, so delete is greyed.
    page->list.PrepareMenu(popup, 3);
    EXPECT_TRUE(::GetMenuState(popup, CBrushListView::CmdDelete, MF_BYCOMMAND) & MF_GRAYED);
    ::DestroyMenu(menu);
    // The menu's delete removes entry 2: first visible 0, nothing selected.
    page->list.SendMessage(WM_COMMAND, CBrushListView::CmdDelete, 0);
    EXPECT_EQ(page->lists.stamps.size(), 9u);
    EXPECT_EQ(page->lists.selectedStamp, -1);
    EXPECT_EQ(page->lists.stamps[2]->diameter, 8.0f);
    // The transform overlay goes off and on.
    page->list.SendMessage(WM_COMMAND, CBrushListView::CmdShowTransform, 0);
    EXPECT_FALSE(page->preview.ShowTransform());
    page->list.SendMessage(WM_COMMAND, CBrushListView::CmdShowTransform, 0);
    EXPECT_TRUE(page->preview.ShowTransform());
}

TEST_F(BrushPageWin, ScrollToTheBottomShowsEmptyCells)
{
    page->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), LPARAM(page->scroll.m_hWnd));
    // Ten entries make 10 / 5 = 2 rows, and the bottom position 2 starts at index 10, one past the
    // last entry.
    EXPECT_EQ(page->lists.firstStamp, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(page->list.Cell(i), nullptr) << i;
    EXPECT_EQ(page->scroll.GetScrollPos(), 2);
    page->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), LPARAM(page->scroll.m_hWnd));
    EXPECT_EQ(page->lists.firstStamp, 0);
    EXPECT_NE(page->list.Cell(0), nullptr);
}

TEST_F(BrushPageWin, SaveThenReplaceAndReset)
{
    const std::string path = folder + "mine.TVP";
    // Replaces the file dialog by one that answers with this path.
    page->chooseFile = sample_file_checks::choosing(path);
    notify(1210, CBrushListView::CodeRegister);   // 11 stamps
    notify(1210, CBrushListView::CodeSave);
    // The folder is taken from the chosen path and keeps its trailing backslash.
    EXPECT_EQ(page->Folder(), folder);
    // Selects an entry, so that the check below shows replace clearing the selection.
    notify(1210, 4);
    notify(1210, CBrushListView::CodeReplace);
    EXPECT_EQ(page->lists.stamps.size(), 11u);
    EXPECT_EQ(page->lists.lines.size(), 10u);
    EXPECT_EQ(page->lists.selectedStamp, -1);
    EXPECT_EQ(page->lists.firstStamp, 0);
    // Load adds to the list where replace swaps it: 11 + 11 = 22.
    notify(1210, CBrushListView::CodeLoad);
    EXPECT_EQ(page->lists.stamps.size(), 22u);
    notify(1210, CBrushListView::CodeReset);
    EXPECT_EQ(page->lists.stamps.size(), 10u);
    // A cancelled dialog changes nothing.
    page->chooseFile = [](bool, std::string&) { return false; };
    notify(1210, CBrushListView::CodeLoad);
    EXPECT_EQ(page->lists.stamps.size(), 10u);
    ::DeleteFileA(path.c_str());
}

// A bad file given to load or replace leaves both lists as they were, says
// so, and the lists written at the end are the ones before the command.
TEST_F(BrushPageWin, BadFilesLeaveTheListsAndSaySo)
{
    // Message boxes are recorded from here on, so the test can count them and read their text.
    fw::test::InstallSeams();
    const std::string good = folder + "good.TVP", bad = folder + "bad.TVP";
    notify(1210, CBrushListView::CodeRegister);   // 11 stamps
    page->chooseFile = sample_file_checks::choosing(good);
    notify(1210, CBrushListView::CodeSave);
    const std::vector<uint8_t> goodBytes = bad_files::readBytes(good);
    // Four bytes in front, then 28 for each of the 21 entries, 11 stamps and 10 lines: 592 bytes.
    ASSERT_EQ(goodBytes.size(), 4u + 21u * 28u);
    page->chooseFile = sample_file_checks::choosing(bad);
    // Copies the values, so a later comparison does not depend on the entries still existing.
    auto diameters = [](const brushes::BrushList& l) {
        std::vector<float> d;
        for (const auto& e : l)
            d.push_back(e->diameter);
        return d;
    };
    const std::vector<float> stamps = diameters(page->lists.stamps), lines = diameters(page->lists.lines);
    bad_files::forEachCase(bad, goodBytes, [&](bool replace) {
        // Forgets the boxes of the previous case, so exactly one must come from this command.
        fw::test::Reset();
        notify(1210, replace ? CBrushListView::CodeReplace : CBrushListView::CodeLoad);
        EXPECT_EQ(diameters(page->lists.stamps), stamps);
        EXPECT_EQ(diameters(page->lists.lines), lines);
        EXPECT_NE(page->list.Cell(0), nullptr);
        ASSERT_EQ(fw::test::Boxes().size(), 1u);
        EXPECT_EQ(fw::test::Boxes()[0].text, "ﾌｧｲﾙの読み込みに失敗しました");
    });
    // A save that cannot be written says so and leaves no file.
    const std::string nowhere = folder + "no such folder\\x.TVP";
    page->chooseFile = sample_file_checks::choosing(nowhere);
    fw::test::Reset();
    notify(1210, CBrushListView::CodeSave);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "ﾌｧｲﾙの保存に失敗しました");
    EXPECT_EQ(::GetFileAttributesA(nowhere.c_str()), INVALID_FILE_ATTRIBUTES);
    // The end of the run stores the lists as they were.
    page->DestroyWindow();
    // The end of the run writes the same format as a save, so the bytes can be compared with the
    // good file.
    EXPECT_EQ(bad_files::readBytes(folder + "Env\\PenBrush.dat"), goodBytes);
    fw::test::Reset();
    ::DeleteFileA(good.c_str());
    ::DeleteFileA(bad.c_str());
}

TEST_F(BrushPageWin, RecordRoundTripsAndWrongSizesAreIgnored)
{
    typeInto(1212, "77");
    uint8_t rec[324];
    page->GetState(rec);
    ASSERT_EQ(stored.size(), 324u);
    // The edit has already stored the record, and it equals what the page gives on request.
    EXPECT_EQ(0, std::memcmp(stored.data(), rec, 324));

    // A second page on the same tools and owner. It starts with diameter 16, so 77 can only come
    // from the record.
    TvkPenBrush other(tools);
    ASSERT_TRUE(other.Create(&owner));
    other.SetTool(1113);
    // One byte short is refused as a whole, and the diameter stays 16.
    EXPECT_FALSE(other.RestoreState(rec, 323));
    EXPECT_EQ(other.state.brushTool.diameter, 16.0f);
    EXPECT_TRUE(other.RestoreState(rec, 324));
    EXPECT_EQ(other.state.brushTool.diameter, 77.0f);
    // Tool 1113 uses the brush tool's values, so restoring them changes the current brush as well.
    EXPECT_EQ(other.state.current.diameter, 77.0f);
    EXPECT_EQ(other.Folder(), folder + "Env\\");
    other.DestroyWindow();
}

TEST_F(BrushPageWin, DestroyWritesTheListsForTheNextRun)
{
    notify(1210, CBrushListView::CodeRegister);
    page->DestroyWindow();
    page.reset();
    TvkPenBrush next(tools);
    // The constructor alone loads the lists; no window is created. SetUp deleted the file, so it
    // can only come from the DestroyWindow above.
    EXPECT_EQ(next.startup, brushes::StartupBrushes::Loaded);
    EXPECT_EQ(next.lists.stamps.size(), 11u);
}

TEST_F(BrushPageWin, HelpAnswersTheLabelsPartners)
{
    // The answer is 0x10000 plus a control id. The labels 1217 to 1220 give the id of the slider
    // or edit they belong to, the list and the edit their own.
    const struct {
        UINT id;
        LRESULT help;
    } cases[] = {{1217, 0x10000 + 1215}, {1218, 0x10000 + 1212}, {1219, 0x10000 + 1216},
                 {1220, 0x10000 + 1213}, {1210, 0x10000 + 1210}, {1213, 0x10000 + 1213}};
    for (const auto& c : cases) {
        const CRect r = placeOf(c.id);
        // One pixel inside the top left corner, in the page's client coordinates.
        const LPARAM at = MAKELPARAM(r.left + 1, r.top + 1);
        EXPECT_EQ(page->SendMessage(fw::WM_HELPHITTEST, 0, at), c.help) << c.id;
    }
}

} // namespace brush_page_win_test
