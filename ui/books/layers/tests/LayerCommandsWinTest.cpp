// The layer page's commands in its window: menu items run the operations
// through the program's tool engine, the list and the group list follow,
// done commands record their steps, replays reach the page, and the
// settings button of an adjustment layer says what it can do.
#include "document/TvkPinsel.h"
#include "ui/books/box/BookPanel.h"
#include "ui/books/box/TvkEleBox.h"
#include "ui/books/box/tests/BookPageWinFixture.h"
#include "ui/books/box/tests/BookWinFakes.h"
#include "ui/books/layers/BookSteps.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"

#include "framework/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace layer_commands_win_test {

using namespace book_win_fakes;

class LayerCommandsWin : public BookBoxWin {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenBookBox(owner, box));
        appHooks().messages = &stops;
        AttachDocument();
        doc.image.SelectTarget(0, 0);
    }
    TvkEleLayer& page() { return box->layerPage; }
    CEleLayerView& list() { return page().list; }
    void command(UINT id) { page().SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    int replay(int step)
    {
        std::unique_ptr<CMacroBase> s(CMacroBase::Create(step));
        return s->Replay(false, false);
    }

    StopBoxes stops;
};

TEST_F(LayerCommandsWin, MenuItemsRunRecordAndRefreshThePage)
{
    MacroRecordingProbe probe;
    ASSERT_EQ(list().selected, 0);
    const int items = page().groupList.GetCount();
    const int titles = hooks.frame.titles;
    command(34821);   // a transparent layer above the background
    ASSERT_EQ(doc.data->count(), 7);
    EXPECT_STREQ((*doc.data)[1]->name.text(), "新規ﾚｲﾔ");
    EXPECT_EQ(list().selected, 1);
    EXPECT_EQ(doc.image.activeLayer, 1);
    EXPECT_EQ(page().groupList.GetCount(), items + 1);
    EXPECT_EQ(page().groupList.GetCurSel(), items + 1 - 2);   // the new layer, second from the bottom
    EXPECT_GT(hooks.frame.titles, titles);
    command(34832);   // ungroup on a layer: not done, not recorded
    command(34828);   // duplicate
    EXPECT_EQ(doc.data->count(), 8);
    EXPECT_EQ(probe.stepIds(), std::vector<int>({1101, 1115}));
    // One undo each.
    doc.image.undo.Undo();
    doc.image.undo.Undo();
    EXPECT_EQ(doc.data->count(), 6);
}

// The page names the current layer twice: the name box over its row and
// the drop-down of every group and layer. Both follow the document's
// current layer whichever way it changes.
TEST_F(LayerCommandsWin, TheNameBoxesFollowTheCurrentLayer)
{
    auto rowTop = [&](int index) {
        return tv::books::layers::RowForChildIndex(index, list().group->count(), list().firstRow) *
               tv::books::layers::kRowHeight;
    };
    auto click = [&](int index) {
        list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, rowTop(index) + 8));
        list().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(70, rowTop(index) + 8));
    };
    auto idle = [&] {
        for (int passes = 0; list().IdleRefresh(99) && passes < 100; ++passes) {
        }
    };
    auto chooseInDropDown = [&](QV::FBitmap* node) {
        CCustomComboBox& drop = page().groupList;
        for (int i = 0; i < drop.GetCount(); ++i)
            if (reinterpret_cast<QV::FBitmap*>(drop.GetItemData(i)) == node) {
                drop.SetCurSel(i);
                page().SendMessage(WM_COMMAND, MAKEWPARAM(TvkEleLayer::kGroupListId, CBN_SELCHANGE),
                                   LPARAM(drop.m_hWnd));
                return;
            }
        ADD_FAILURE() << "not in the drop-down";
    };
    // The list's row, the name box and the drop-down show the document's
    // current layer; `name` checks which one it is.
    auto expectFollows = [&](const char* what, const char* name) {
        SCOPED_TRACE(what);
        QV::FBitmap* current = doc.image.activeLayerNode();
        ASSERT_NE(current, nullptr);
        if (name) {
            EXPECT_STREQ(current->name.text(), name);
        }
        EXPECT_EQ(list().SelectedChild(), current);
        char typed[64] = {};
        ::GetWindowTextA(list().nameBox.m_hWnd, typed, sizeof typed);
        EXPECT_STREQ(typed, current->name.text());
        CCustomComboBox& drop = page().groupList;
        const int shown = drop.GetCurSel();
        ASSERT_GE(shown, 0);
        EXPECT_EQ(reinterpret_cast<QV::FBitmap*>(drop.GetItemData(shown)), current);
    };
    // The photo at the bottom, a new transparent layer over it:
    // 背景, 新規ﾚｲﾔ, 隠れたﾚｲﾔ, ﾏｽｸ付き, ...
    command(34821);
    expectFollows("new layer", "新規ﾚｲﾔ");
    click(0);
    expectFollows("click on the row below", "背景");
    click(3);
    expectFollows("click on a row above", "ﾏｽｸ付き");
    chooseInDropDown((*doc.data)[0]);
    expectFollows("the drop-down", "背景");
    command(34828);   // duplicate
    expectFollows("duplicate", nullptr);
    click(3);
    command(34827);   // delete
    idle();
    expectFollows("delete", nullptr);
    doc.image.undo.Undo();   // the deleted layer comes back
    idle();
    expectFollows("undo of the delete", nullptr);
    doc.image.undo.Undo();   // the duplicate goes
    idle();
    expectFollows("undo of the duplicate", nullptr);
    click(1);
    expectFollows("click after the undos", "新規ﾚｲﾔ");
}

TEST_F(LayerCommandsWin, ReplayReachesThePageAndStopsWhereItCannotRun)
{
    EXPECT_EQ(replay(1118), kMacroReplayNotHere);   // merge group on a layer
    EXPECT_EQ(stops.texts, std::vector<std::string>({tv::books::kCannotContinue}));
    stops.texts.clear();
    EXPECT_EQ(replay(1103), kMacroReplayDone);   // an invert layer
    EXPECT_TRUE(stops.texts.empty());
    EXPECT_EQ(list().selected, 1);
    EXPECT_STREQ(list().SelectedChild()->name.text(), "階調反転");
    // Without the page the steps answer 2.
    box.reset();
    EXPECT_EQ(replay(1100), kMacroReplayNotHere);
}

TEST_F(LayerCommandsWin, SettingsButtonByKind)
{
    command(34869);   // invert
    ASSERT_EQ(list().SelectedChild()->type(), QV::FBitmap::TypeFilterPixBlk);
    fw::test::Reset();
    fw::test::InstallSeams();
    list().SendMessage(WM_COMMAND, MAKEWPARAM(CEleLayerView::kAdjustButtonId, BN_CLICKED), 0);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "階調反転には設定ﾀﾞｲｱﾛｸﾞはありません");
    // A layer or a group: nothing.
    list().SelectIndex(0);
    list().SendMessage(WM_COMMAND, MAKEWPARAM(CEleLayerView::kAdjustButtonId, BN_CLICKED), 0);
    EXPECT_EQ(fw::test::Boxes().size(), 1u);
}

TEST_F(LayerCommandsWin, ChannelAndSelectionPagesRunTheirCommands)
{
    MacroRecordingProbe probe;
    std::vector<UINT> menus;
    std::vector<UINT> greyed;
    auto collect = [&](UINT id, HMENU sub) {
        menus.push_back(id);
        greyed = GreyedItems(sub);
    };
    TvkEleChannel::MenuTrackHook() = collect;
    TvkEleSelect::MenuTrackHook() = collect;
    // The channel page shows the background, an RGB layer without display mask.
    list().SelectIndex(0);
    TvkEleChannel& channels = box->channelPage;
    channels.SendMessage(WM_COMMAND, MAKEWPARAM(TvkEleChannel::kMenuButtonId, BN_CLICKED), 0);
    ASSERT_EQ(menus, std::vector<UINT>({535u}));
    EXPECT_EQ(greyed, std::vector<UINT>({34952u, 34953u, 34954u, 34918u}));
    channels.SendMessage(WM_COMMAND, MAKEWPARAM(34917, 0), 0);
    QV::FBitmap* background = (*doc.data)[0];
    ASSERT_NE(background->secondary, nullptr);
    EXPECT_EQ(doc.image.activeChannel, 4);
    channels.SendMessage(WM_COMMAND, MAKEWPARAM(34917, 0), 0);   // has one: not done
    // Delete answered No through the question box.
    fw::test::ScriptAnswers({IDNO});
    channels.SendMessage(WM_COMMAND, MAKEWPARAM(34918, 0), 0);
    EXPECT_EQ(background->secondary, nullptr);
    ASSERT_FALSE(fw::test::Boxes().empty());
    EXPECT_EQ(fw::test::Boxes().back().text, "ﾚｲﾔを削除するまえにﾏｽｸの適用を行いますか？");
    // The selection page: nothing to record, no entry to recall.
    TvkEleSelect& selections = box->selectPage;
    selections.SendMessage(WM_COMMAND, MAKEWPARAM(TvkEleSelect::kMenuButtonId, BN_CLICKED), 0);
    ASSERT_EQ(menus.back(), 534u);
    EXPECT_EQ(greyed, std::vector<UINT>({34914u, 34915u, 34916u}));
    selections.SendMessage(WM_COMMAND, MAKEWPARAM(34914, 0), 0);
    EXPECT_EQ(doc.image.selectGroup->count(), 0);
    EXPECT_EQ(replay(1301), kMacroReplayNotHere);
    EXPECT_EQ(stops.texts, std::vector<std::string>({tv::books::kCannotContinue}));
    EXPECT_EQ(probe.stepIds(), std::vector<int>({1200, 1204}));
    TvkEleChannel::MenuTrackHook() = nullptr;
    TvkEleSelect::MenuTrackHook() = nullptr;
}

}   // namespace layer_commands_win_test
