// The selection list in its page: rows after record, recall and delete,
// the name box over the selected row and renames stored on a change of
// row, eye clicks and drags, the remembered row per document and the
// right-button menu.
#include "document/TvkPinsel.h"
#include "engine/tools/aids/AidSelection.h"
#include "ui/books/box/BookPanel.h"
#include "ui/books/box/TvkEleBox.h"
#include "ui/books/box/tests/BookPageWinFixture.h"
#include "ui/books/box/tests/BookWinFakes.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"

#include "framework/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace select_view_win_test {

using namespace book_win_fakes;

std::string text(const CWnd& w)
{
    char buf[256] = {};
    ::GetWindowTextA(w.m_hWnd, buf, sizeof buf);
    return buf;
}

class SelectViewWin : public BookPageWin<TvkEleSelect, TvkEleBox::SelectionPage, &TvkEleBox::selectPage> {
protected:
    void selectAll() { engine.startAid(new QV::Pinsel::AidSelectionAll(&doc.image, 0)); }
    QV::FBitmap* entry(int i) { return (*doc.image.selectGroup)[i]; }
    bool boxShown() { return (list().nameBox.GetStyle() & WS_VISIBLE) != 0; }
    int boxTop()
    {
        CRect r;
        list().nameBox.GetWindowRect(&r);
        list().ScreenToClient(&r);
        return r.top;
    }
};

TEST_F(SelectViewWin, RecordShowsRowsAndTheNameBox)
{
    MacroRecordingProbe probe;
    ASSERT_EQ(list().group, doc.image.selectGroup);
    EXPECT_EQ(list().selected, -1);
    EXPECT_FALSE(boxShown());
    command(34914);   // no selection: nothing
    EXPECT_EQ(list().Count(), 0);
    selectAll();
    command(34914);
    ASSERT_EQ(list().Count(), 1);
    EXPECT_EQ(list().selected, 0);
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(text(list().nameBox), "背景の選択範囲");
    EXPECT_EQ(boxTop(), 13);
    command(34914);
    ASSERT_EQ(list().Count(), 2);
    EXPECT_EQ(list().selected, 0);   // the new entry is not chosen
    idle();
    EXPECT_EQ(list().icons.size(), 2u);
    EXPECT_EQ(probe.stepIds(), std::vector<int>({1300, 1300}));
}

TEST_F(SelectViewWin, RenameIsStoredWhenTheRowChanges)
{
    selectAll();
    command(34914);
    command(34914);
    const int modified = doc.owner.modified;
    list().nameBox.SetWindowText("新しい名前");
    EXPECT_STREQ(entry(0)->name.text(), "背景の選択範囲");   // not yet
    click(100, 37 + 10);
    EXPECT_EQ(list().selected, 1);
    EXPECT_EQ(doc.image.selectIndex, 1);
    EXPECT_STREQ(entry(0)->name.text(), "新しい名前");
    EXPECT_GT(doc.owner.modified, modified);
    EXPECT_EQ(text(list().nameBox), "背景の選択範囲");
    EXPECT_EQ(boxTop(), 37 + 13);
    // Clicking the same row again stores the text too, and changes nothing else.
    list().nameBox.SetWindowText("二つ目");
    click(100, 37 + 10);
    EXPECT_STREQ(entry(1)->name.text(), "二つ目");
    EXPECT_EQ(list().selected, 1);
}

TEST_F(SelectViewWin, DeleteMovesTheRowAndRecallIsOneUndoStep)
{
    selectAll();
    for (int i = 0; i < 3; ++i)
        command(34914);
    click(100, 2 * 37 + 10);
    ASSERT_EQ(list().selected, 2);
    list().nameBox.SetWindowText("消す前に");
    command(34916);   // the selected entry above 0: row 0
    ASSERT_EQ(list().Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_STREQ(entry(i)->name.text(), "背景の選択範囲") << i;   // the named one went
    EXPECT_EQ(list().selected, 0);
    EXPECT_EQ(doc.image.selectIndex, 0);
    EXPECT_TRUE(list().refreshPending);
    idle();
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(boxTop(), 13);
    // Recall: the selection is replaced, one undo gives the old one back.
    engine.startAid(new QV::Pinsel::AidSelectionOff(&doc.image, 0));
    const int records = doc.image.undo.undoableCount();
    command(34915);
    EXPECT_EQ(doc.image.undo.undoableCount(), records + 1);
    command(34916);
    command(34916);   // the only entry: no row, the box hidden
    EXPECT_EQ(list().Count(), 0);
    EXPECT_EQ(list().selected, -1);
    idle();
    EXPECT_FALSE(boxShown());
    command(34916);   // nothing left
    EXPECT_EQ(list().Count(), 0);
}

TEST_F(SelectViewWin, EyesAndTheRightButtonMenu)
{
    selectAll();
    command(34914);
    command(34914);
    const int modified = doc.owner.modified;
    click(10, 10);
    EXPECT_FALSE(entry(0)->visible);
    EXPECT_GT(doc.owner.modified, modified);
    EXPECT_EQ(list().selected, 0);
    // Drag from row 0 to row 1: row 1 takes row 0's flag.
    list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    list().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 37 + 10));
    list().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 37 + 10));
    EXPECT_TRUE(entry(0)->visible);
    EXPECT_TRUE(entry(1)->visible);
    list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 37 + 10));
    list().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 10));
    list().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(entry(0)->visible);
    EXPECT_FALSE(entry(1)->visible);
    EXPECT_EQ(list().selected, 0);
    // The right button opens the book's menu and keeps the row.
    list().SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 37 + 10));
    ASSERT_EQ(menus, std::vector<UINT>({TvkEleSelect::kMenu}));
    EXPECT_TRUE(greyed.empty());
    EXPECT_EQ(list().selected, 0);
}

TEST_F(SelectViewWin, EachDocumentKeepsItsRow)
{
    selectAll();
    command(34914);
    command(34914);
    click(100, 37 + 10);
    FixtureDoc other;
    box->SetDocument(&other.image);
    EXPECT_EQ(list().group, other.image.selectGroup);
    EXPECT_EQ(list().selected, -1);
    EXPECT_FALSE(boxShown());
    box->SetDocument(&doc.image);
    EXPECT_EQ(list().selected, 1);
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(boxTop(), 37 + 13);
    // A remembered row beyond the entries is the last one.
    box->SetDocument(&other.image);
    doc.image.selectIndex = 9;
    box->SetDocument(&doc.image);
    EXPECT_EQ(list().selected, 1);
    EXPECT_EQ(doc.image.selectIndex, 1);
    box->SetDocument(nullptr);
}

}   // namespace select_view_win_test
