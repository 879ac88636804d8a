// The colour box in a test host: its tabs, the page geometry, the tab tips
// and the replay of the colour step.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/App.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/color/box/TvkColorBox.h"
#include "ui/color/box/tests/ColorBoxWinFixture.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/palettes/CmdPanelTools.h"

namespace colour_box_win_test {

using ui_testing::pump;

// Drives a real colour box inside a hidden host by setting tab selections, sending messages and
// calling its methods, then reads the page members and the panel's drawing colour. The fixture
// base builds the box before each test, and AfterCreate pumps messages so that a test starts from
// a settled window. Colours go from the box to the panel here, but a panel change is not passed
// back, so a test can give the two sides different colours and see which one wins.
class ColourBox : public color_box_win_fixture::ColorBoxWin {
protected:
    // With false, events.box stays null: drawColorShown then does nothing and colorBoxTab answers
    // 0.
    ColourBox() : ColorBoxWin("colourbox", false) {}
    void AfterCreate() override
    {
        pump();
    }
};

// Reads the window's own style bit. IsWindowVisible would also need visible parents, and the host
// is created without WS_VISIBLE, so it would answer false for either page.
bool visible(const CWnd& w) { return (::GetWindowLongA(w.m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }

TEST_F(ColourBox, FiveTabsAndThePickerShownWithoutItsActivation)
{
    EXPECT_EQ(box->tabs.GetItemCount(), 5);
    EXPECT_EQ(box->CurrentTab(), TvkColorBox::TabPicker);
    EXPECT_TRUE(visible(box->picker));
    EXPECT_FALSE(visible(box->swatches));
    // The pages are children of the tab control, not of the box, so their positions are in the tab
    // control's client coordinates.
    EXPECT_EQ(::GetParent(box->swatches.m_hWnd), box->tabs.m_hWnd);
    EXPECT_EQ(::GetParent(box->picker.m_hWnd), box->tabs.m_hWnd);
    EXPECT_EQ(tools.DrawColor(), QV::Color16(0, 0, 0, 0xFFFF)) << "the panel's own start colour";
}

TEST_F(ColourBox, EachTabShowsItsPageAndRunsItsActivation)
{
    // The picker and the panel get different colours, so the last check can tell whether returning
    // to the picker tab really sent its colour.
    box->picker.SetColor(QV::Color16(0x1100, 0x2200, 0x3300, 0xFFFF));
    tools.SetColor(QV::Color16(5, 5, 5, 0xFFFF));
    // SetCurSel sends no TCN_SELCHANGE, so the page has to be switched by an explicit ShowTabPage
    // call.
    box->tabs.SetCurSel(TvkColorBox::TabSwatches);
    box->ShowTabPage(true);
    EXPECT_TRUE(visible(box->swatches));
    EXPECT_FALSE(visible(box->picker));
    EXPECT_EQ(box->swatches.grid.selected, -1);
    box->tabs.SetCurSel(TvkColorBox::TabPicker);
    box->ShowTabPage(true);
    EXPECT_TRUE(visible(box->picker));
    EXPECT_FALSE(visible(box->swatches));
    EXPECT_EQ(tools.DrawColor(), QV::Color16(0x1100, 0x2200, 0x3300, 0xFFFF)) << "the picker's colour is current";
}

TEST_F(ColourBox, SetColorReachesThePicker)
{
    box->SetColor(QV::Color16(0x8000, 0x4000, 0xFFFF, 0xFFFF));
    EXPECT_EQ(box->picker.model.current.red, 0x8000);
    EXPECT_EQ(box->picker.model.current.blue, 0xFFFF);
    EXPECT_EQ(box->picker.currentFrame.colour, QV::Color16(0x8000, 0x4000, 0xFFFF, 0xFFFF));
}

TEST_F(ColourBox, RegisterButtonAddsTheColourAsASwatch)
{
    const size_t before = box->swatches.grid.entries.size();
    // The low bytes 0xFF and 0x01 must be dropped: 0x80FF has high byte 0x80 and becomes 0x8000,
    // and a full 0xFFFF becomes 0xFF00. Alpha stays full.
    box->picker.SetColor(QV::Color16(0x80FF, 0x4001, 0xFFFF, 0xFFFF));
    box->picker.SendMessage(WM_COMMAND, MAKEWPARAM(TvkColorPicker::IdRegister, BN_CLICKED),
                            LPARAM(box->picker.registerButton.m_hWnd));
    ASSERT_EQ(box->swatches.grid.entries.size(), before + 1);
    // The grid keeps its entries by a base pointer, so the cast also proves that a plain colour
    // was added at the end of the list.
    const auto* simple = dynamic_cast<const tvcolor::CColorSimple*>(box->swatches.grid.entries.back().get());
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->colour, QV::Color16(0x8000, 0x4000, 0xFF00, 0xFFFF)) << "the high bytes times 256";
}

TEST_F(ColourBox, SizeGivesPagesBelowTheTabs)
{
    box->SetWindowPos(nullptr, 0, 0, 263, 130, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    CRect client;
    box->GetClientRect(&client);
    CRect tabs, page;
    ::GetWindowRect(box->tabs.m_hWnd, &tabs);
    box->ScreenToClient(&tabs);
    // The tab control overhangs the client area by 2 pixels on the left and on the right.
    EXPECT_EQ(tabs, CRect(-2, 0, client.Width() + 2, client.Height()));
    ::GetWindowRect(box->swatches.m_hWnd, &page);
    box->tabs.ScreenToClient(&page);
    // As the tab control starts at -2, a page at x 2 inside it lines up with the box's own left
    // edge and is exactly as wide as the client area. Its top at 21 leaves room for the tab row.
    EXPECT_EQ(page, CRect(2, 21, 2 + client.Width(), client.Height()));
}

TEST_F(ColourBox, TabTips)
{
    const char* const tips[] = {"ｻﾝﾌﾟﾙ", "ﾋﾟｯｶｰ", "ｸﾞﾗﾃﾞﾋﾟｯｶｰ", "ｸﾞﾗﾃﾞｰｼｮﾝ", "ﾃｸｽﾁｬ", "ｻﾝﾌﾟﾙ"};
    // Five tabs have indexes 0 to 4. Index 5 and the -1 below both answer the first tab's tip.
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(CColTabCtrl::TipOfTab(i), tips[i]) << i;
    EXPECT_STREQ(CColTabCtrl::TipOfTab(-1), "ｻﾝﾌﾟﾙ");
}

TEST_F(ColourBox, ReplaysTheColourStep)
{
    // Four little-endian 16-bit values, red first: 0x00, 0x80 is 0x8000 and 0x00, 0x40 is 0x4000,
    // then full blue and full alpha.
    const uint8_t block[8] = {0x00, 0x80, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(box->ReplayMacroStep(4100, block, 8), 1);
    EXPECT_EQ(tools.DrawColor(), QV::Color16(0x8000, 0x4000, 0xFFFF, 0xFFFF));
    // A short or missing block still counts as handled, with answer 1, but leaves the drawing
    // colour as it was. Another step kind answers 2.
    EXPECT_EQ(box->ReplayMacroStep(4100, block, 7), 1);
    EXPECT_EQ(box->ReplayMacroStep(4100, nullptr, 0), 1);
    EXPECT_EQ(tools.DrawColor(), QV::Color16(0x8000, 0x4000, 0xFFFF, 0xFFFF));
    EXPECT_EQ(box->ReplayMacroStep(4101, block, 8), 2);

    // Through the step's own replay, by its kind.
    std::unique_ptr<CMacroBase> step(CMacroBase::Create(4100));
    const uint8_t other[8] = {1, 0, 2, 0, 3, 0, 0xFF, 0xFF};
    step->SetParam(other, 8);
    EXPECT_EQ(step->Replay(false, false), 1);
    EXPECT_EQ(tools.DrawColor(), QV::Color16(1, 2, 3, 0xFFFF));
    // The step is given no box, so it has to find the living one itself. With the box destroyed it
    // answers 2 and must not use a stale pointer.
    box.reset();
    EXPECT_EQ(step->Replay(false, false), 2) << "no colour box";
}

TEST_F(ColourBox, PaletteResetAndDisplayChangeReachThePages)
{
    // Mode 5, an added swatch and the 16-bit value form give the reset and the display change
    // something to alter or to keep.
    const int32_t hsv = 5;
    box->picker.RestoreMode(&hsv);
    box->swatches.AddColor(1, 2, 3);
    box->picker.Refresh(1);
    box->DisplayChanged();
    EXPECT_TRUE(box->picker.model.deepValues) << "the display change keeps the value form";
    box->ResetPages();
    EXPECT_EQ(box->picker.GetMode(), 0);
    EXPECT_EQ(box->swatches.grid.count(), 168);
    EXPECT_EQ(box->bandPicker.Kind(), 0);
}

} // namespace colour_box_win_test
