// The tool-box customisation dialog: its lists follow the row repair, the
// defaults button, the check box and the 28-byte state block.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "framework/TestSeams.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/palettes/CToolBoxCustom.h"

namespace toolbox_custom_win_test {

// Drives a real dialog window with messages and compares what its controls show with the values in
// dlg.record. A test may load a state block first; it then opens the window, sends choices or
// clicks, and reads back list texts, list lengths, enabled states and the record. The helpers
// reach the controls by id: 1759 holds the number of rows, 1754 to 1758 the boxes of rows 1 to 5,
// 1844 the check box and 1750 the defaults button. They need a live window, so open() comes before
// them.
class ToolBoxCustomWin : public ::testing::Test {
protected:
    // A test can end before open() has run, so the handle is checked first. The window goes here,
    // while dlg still exists.
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
    }
    // Returns void because ASSERT_TRUE can be used only in a function without a result.
    void open()
    {
        dlg.saveState = false;
        ASSERT_TRUE(dlg.Create(CToolBoxCustom::kTemplate, nullptr));
    }
    HWND item(int id) { return ::GetDlgItem(dlg.GetSafeHwnd(), id); }
    // CB_SETCURSEL changes the list but sends the parent no notification, so the CBN_SELCHANGE
    // that a user's choice would cause is sent by hand. Without it the dialog would not hear of
    // the choice.
    void choose(int id, int index)
    {
        ::SendMessageA(item(id), CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageA(dlg.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(item(id)));
    }
    std::string selected(int id)
    {
        // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected; that becomes an empty
        // text.
        const int sel = int(::SendMessageA(item(id), CB_GETCURSEL, 0, 0));
        if (sel < 0)
            return "";
        // CB_GETLBTEXT takes no buffer size, so an entry must fit in 63 bytes and its terminator.
        char text[64] = {};
        ::SendMessageA(item(id), CB_GETLBTEXT, WPARAM(sel), LPARAM(text));
        return text;
    }
    int count(int id) { return int(::SendMessageA(item(id), CB_GETCOUNT, 0, 0)); }
    std::vector<int> rows() const { return {dlg.record.row[0], dlg.record.row[1], dlg.record.row[2],
                                            dlg.record.row[3], dlg.record.row[4]}; }

    // The framework builds a new fixture for each test, so changes to the record don't carry over.
    CToolBoxCustom dlg;
};

TEST_F(ToolBoxCustomWin, DefaultsShowThreeRows)
{
    open();
    EXPECT_EQ(selected(1759), "3段");
    // Three choices, for three, four and five rows; index 0 is three rows.
    EXPECT_EQ(count(1759), 3);
    EXPECT_EQ(selected(1754), "ｶﾗｰﾂｰﾙ");
    // The lists shrink 3, 2, 1 going down because a row offers the boxes that the rows above it
    // have left.
    EXPECT_EQ(count(1754), 3);
    EXPECT_EQ(selected(1755), "描画編集ﾂｰﾙ");
    EXPECT_EQ(count(1755), 2);
    EXPECT_EQ(selected(1756), "ﾌﾞﾗｼ･ﾄｰﾝﾂｰﾙ");
    EXPECT_EQ(count(1756), 1);
    EXPECT_EQ(count(1757), 0);
    EXPECT_FALSE(::IsWindowEnabled(item(1757)));
    EXPECT_FALSE(::IsWindowEnabled(item(1758)));
    EXPECT_EQ(::SendMessageA(item(1844), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ToolBoxCustomWin, RowsFollowTheRepair)
{
    open();
    // Index 2 is five rows; the two unused rows, until now -1, are filled with boxes 3 and 4.
    choose(1759, 2);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(::IsWindowEnabled(item(1757)));
    EXPECT_TRUE(::IsWindowEnabled(item(1758)));
    // Box 4 chosen for row 1: the item of index 4 in the full list.
    choose(1754, 4);
    // Row 1 takes box 4, which row 5 also held. The upper row keeps it and row 5 gets the free box
    // 0.
    EXPECT_EQ(rows(), (std::vector<int>{4, 1, 2, 3, 0}));
    EXPECT_EQ(selected(1754), "ﾄｰﾝﾂｰﾙ");
    EXPECT_EQ(selected(1758), "ｶﾗｰﾂｰﾙ");
    EXPECT_EQ(count(1758), 1);
    // Box 0 for row 2: its list holds the boxes row 1 left (0, 1, 2, 3).
    choose(1755, 0);
    EXPECT_EQ(rows(), (std::vector<int>{4, 0, 2, 3, 1}));
    // With four rows box 4 no longer exists. From {4, 0, 2, 3, 1}, row 1 falls back to 0, row 2
    // then repeats 0 and becomes 1, rows 3 and 4 stay, and row 5 is cleared to -1.
    choose(1759, 1);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, -1}));
    EXPECT_EQ(selected(1757), "ｵﾌﾟｼｮﾝ･ﾄｰﾝﾂｰﾙ");
    EXPECT_FALSE(::IsWindowEnabled(item(1758)));
    choose(1759, 0);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, -1, -1}));
    EXPECT_EQ(count(1757), 0);
    EXPECT_FALSE(::IsWindowEnabled(item(1757)));
}

TEST_F(ToolBoxCustomWin, DefaultsButtonAndCheckBox)
{
    uint8_t block[28];
    toolbox::ToolBoxLayoutRecord stored;
    for (int i = 0; i < 5; ++i)
        stored.row[i] = 4 - i;
    stored.rowCount = 2;
    stored.separateBook = 1;
    stored.encode(block);
    // Loaded before the window exists, so the controls must pick the stored values up when the
    // dialog is created.
    ASSERT_TRUE(dlg.SetStateData(block, 28));
    open();
    EXPECT_EQ(selected(1759), "5段");
    EXPECT_EQ(selected(1754), "ﾄｰﾝﾂｰﾙ");
    EXPECT_EQ(::SendMessageA(item(1844), BM_GETCHECK, 0, 0), BST_CHECKED);
    ::SendMessageA(item(1844), BM_CLICK, 0, 0);
    EXPECT_EQ(dlg.record.separateBook, 0);
    ::SendMessageA(item(1844), BM_CLICK, 0, 0);
    // The second click sets the flag again, so the defaults button below has something to clear.
    EXPECT_EQ(dlg.record.separateBook, 1);
    ::SendMessageA(dlg.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1750, BN_CLICKED), LPARAM(item(1750)));
    EXPECT_EQ(dlg.record, toolbox::ToolBoxLayoutRecord{});
    EXPECT_EQ(selected(1759), "3段");
    EXPECT_EQ(selected(1756), "ﾌﾞﾗｼ･ﾄｰﾝﾂｰﾙ");
    EXPECT_EQ(::SendMessageA(item(1844), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ToolBoxCustomWin, StateBlockOfExactlyTwentyEightBytes)
{
    EXPECT_EQ(dlg.GetStateSize(), 28u);
    // One byte more than a block, so that the call with length 29 still points at that many bytes.
    uint8_t block[29] = {};
    toolbox::ToolBoxLayoutRecord other;
    other.row[0] = 2;
    other.row[2] = 0;
    other.encode(block);
    EXPECT_FALSE(dlg.SetStateData(block, 27));
    EXPECT_FALSE(dlg.SetStateData(block, 29));
    // The refused lengths must leave the record at its defaults; the block holds the order 2, 1,
    // 0, so a partial load would show.
    EXPECT_EQ(dlg.record, toolbox::ToolBoxLayoutRecord{});
    ASSERT_TRUE(dlg.SetStateData(block, 28));
    EXPECT_EQ(dlg.record, other);
    uint8_t out[28];
    EXPECT_FALSE(dlg.GetStateData(out, 27));
    ASSERT_TRUE(dlg.GetStateData(out, 28));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 28), std::vector<uint8_t>(block, block + 28));
    // Duplicates and rows outside are repaired before they are shown.
    toolbox::ToolBoxLayoutRecord bad;
    bad.row[0] = 9;
    bad.row[1] = 0;
    bad.row[2] = 0;
    bad.encode(block);
    ASSERT_TRUE(dlg.SetStateData(block, 28));
    open();
    // 9 is no box and becomes 0, the second row's 0 is then taken and becomes 1, and the third
    // becomes 2.
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, -1, -1}));
}

// The dialog as it opens with the defaults, against its baseline: three
// rows, the fourth and fifth lists greyed, the check box clear.
TEST_F(ToolBoxCustomWin, OpensWithDefaultsAsTheBaselineShows)
{
    open();
    dlg.ShowWindow(SW_SHOW);
    // Lets the pending messages run before the window's state is read.
    ui_testing::pump();
    ASSERT_TRUE(::IsWindowVisible(dlg.GetSafeHwnd()));
    char caption[64] = {};
    ::GetWindowTextA(dlg.GetSafeHwnd(), caption, int(sizeof caption));
    EXPECT_STREQ(caption, "ﾂｰﾙﾎﾞｯｸｽ");
    EXPECT_EQ(selected(1756), "ﾌﾞﾗｼ･ﾄｰﾝﾂｰﾙ");
    EXPECT_FALSE(::IsWindowEnabled(item(1757)));
    EXPECT_FALSE(::IsWindowEnabled(item(1758)));
    // The first stop holds the focus (its text highlighted) and the caption
    // is drawn inactive, whichever window the display made active.
    ::SetFocus(item(1759));
    ::SendMessageA(dlg.GetSafeHwnd(), WM_NCACTIVATE, FALSE, 0);
    ::RedrawWindow(dlg.GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // RDW_UPDATENOW has finished the painting by now, so the picture shows the focus and caption
    // state set above.
    EXPECT_TRUE(fw::test::SaveWindowShot(dlg.GetSafeHwnd(), "toolbox-custom"));
}

} // namespace toolbox_custom_win_test
