// The layer page and its list over a fixture document: rows and selection,
// the eye and mask cells, the editors and the fault that selecting rewrote
// opacities, blend commands, menus and their greying, the group drop-down,
// document switches, tree events through the book panel, idle thumbnails,
// a painted list and row drags that move layers as one undo step.
#include "document/TvkPinsel.h"
#include "ui/books/box/BookPanel.h"
#include "ui/books/box/TvkEleBox.h"
#include "ui/books/box/tests/BookPageWinFixture.h"
#include "ui/books/box/tests/BookWinFakes.h"
#include "ui/books/layers/LayerRows.h"

#include "framework/TestSeams.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace layer_view_win_test {

using namespace book_win_fakes;
namespace rows = tv::books::layers;

CRect placeIn(HWND parent, HWND child)
{
    CRect r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string text(const CWnd& w)
{
    char buf[256] = {};
    ::GetWindowTextA(w.m_hWnd, buf, sizeof buf);
    return buf;
}

LPARAM at(int x, int y)
{
    return MAKELPARAM(x, y);
}

class LayerViewWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenBookBox(owner, box));
        appHooks().bookPanel = &panel;
        TvkEleLayer::MenuTrackHook() = [this](UINT id, HMENU sub) {
            menus.push_back(id);
            lastMenuItems = ::GetMenuItemCount(sub);
            greyed.clear();
            collectGreyed(sub);
        };
    }
    void TearDown() override
    {
        TvkEleLayer::MenuTrackHook() = nullptr;
        box.reset();
        owner.DestroyWindow();
        fw::test::Reset();
    }
    void collectGreyed(HMENU m)
    {
        for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
            if (HMENU sub = ::GetSubMenu(m, i)) {
                collectGreyed(sub);
                continue;
            }
            const UINT id = ::GetMenuItemID(m, i);
            if (id != 0 && id != UINT(-1) && (::GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED))
                greyed.push_back(id);
        }
    }
    CEleLayerView& list() { return box->layerPage.list; }
    // Row of a child index in the list.
    int rowTop(int index)
    {
        return rows::RowForChildIndex(index, rows::ChildCount(list().group), list().firstRow) * rows::kRowHeight;
    }
    void click(int x, int y)
    {
        list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
        list().SendMessage(WM_LBUTTONUP, 0, at(x, y));
    }
    void typeInto(CWnd& edit, const char* s)
    {
        edit.SetWindowText(s);   // the edit tells its parent of the change
    }

    BookHooks hooks;
    BookPanel panel{[this]() -> TvkEleBox* { return box.get(); }};
    CWnd owner;
    std::unique_ptr<TvkEleBox> box;
    std::vector<UINT> menus;
    std::vector<UINT> greyed;
    int lastMenuItems = 0;
};

TEST_F(LayerViewWin, PageFrameAtStart)
{
    TvkEleLayer& page = box->layerPage;
    EXPECT_EQ(placeIn(page.m_hWnd, page.menuButton.m_hWnd), CRect(7, 2, 60, 20));
    EXPECT_EQ(placeIn(page.m_hWnd, page.groupList.m_hWnd).left, 80);
    EXPECT_FALSE(page.groupList.IsWindowEnabled());
    EXPECT_EQ(page.groupList.GetCurSel(), -1);
    EXPECT_FALSE(page.scrollBar.IsWindowEnabled());
    CRect pr;
    page.GetClientRect(&pr);
    EXPECT_EQ(placeIn(page.m_hWnd, list().m_hWnd), CRect(0, 22, pr.right - 20, pr.bottom - 2));
    EXPECT_EQ(placeIn(page.m_hWnd, page.scrollBar.m_hWnd), CRect(pr.right - 18, 22, pr.right - 2, pr.bottom - 2));
    // No document: no editors, every document item greyed.
    for (CWnd* w : std::initializer_list<CWnd*>{&list().nameBox, &list().slider, &list().opacityBox})
        EXPECT_FALSE(::GetWindowLongA(w->m_hWnd, GWL_STYLE) & WS_VISIBLE);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), 0);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], 536u);
    EXPECT_EQ(greyed.size(), 23u);   // every layer item, the adjustment submenu's too
}

TEST_F(LayerViewWin, DocumentFillsTheListAndTheGroupList)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    EXPECT_EQ(list().group, doc.data);
    EXPECT_EQ(list().selected, 0);   // the document's active layer
    TvkEleLayer& page = box->layerPage;
    EXPECT_TRUE(page.groupList.IsWindowEnabled());
    // Six top children, the group's two inside: eight items, top first.
    ASSERT_EQ(page.groupList.GetCount(), 8);
    CString first;
    page.groupList.GetLBText(0, first);
    EXPECT_EQ(std::string(first), "  02調整");
    EXPECT_EQ(page.groupList.GetCurSel(), 7);   // the background, at the bottom
    // Choosing an item inside the group opens the group with it selected.
    page.groupList.SetCurSel(3);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1895, CBN_SELCHANGE), LPARAM(page.groupList.m_hWnd));
    EXPECT_EQ(list().group, doc.group);
    EXPECT_EQ(list().SelectedChild(), (*doc.group)[1]);
    EXPECT_EQ(doc.image.currentGroup, doc.group);
    box->SetDocument(nullptr);
}

TEST_F(LayerViewWin, ClickSelectsAndShowsAHiddenLayer)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    struct Case {
        int index;
        bool modifies;   // selecting a hidden layer shows it
    } cases[] = {{2, false}, {1, true}, {5, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const int before = doc.owner.modified;
        click(100, rowTop(c.index) + 10);
        EXPECT_EQ(list().selected, c.index);
        EXPECT_EQ(doc.image.activeLayer, c.index);
        EXPECT_TRUE((*doc.data)[c.index]->visible);
        EXPECT_EQ(doc.owner.modified - before, c.modifies ? 1 : 0);
    }
    // The selected row again, and a click below the last row: nothing.
    const int activations = hooks.frame.activations;
    click(100, rowTop(0) + 10);
    click(100, rowTop(0) + 37 * 3);
    EXPECT_EQ(list().selected, 0);
    EXPECT_EQ(hooks.frame.activations, activations);
    box->SetDocument(nullptr);
}

TEST_F(LayerViewWin, EyeAndMaskCells)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    QV::FBitmap* top = (*doc.data)[5];
    click(8, rowTop(5) + 8);
    EXPECT_FALSE(top->visible);
    EXPECT_EQ(doc.owner.modified, 1);
    EXPECT_EQ(list().selected, 0);   // the eye does not select
    // Eye drag from the group (3) down over the mask layer and the hidden one.
    QV::FBitmap* g = (*doc.data)[3];
    list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(8, rowTop(3) + 8));
    EXPECT_FALSE(g->visible);
    list().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(60, rowTop(1) + 8));   // off the eye column: nothing
    EXPECT_TRUE((*doc.data)[2]->visible);
    list().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(8, rowTop(1) + 8));
    list().SendMessage(WM_LBUTTONUP, 0, at(8, rowTop(1) + 8));
    EXPECT_FALSE((*doc.data)[2]->visible);
    EXPECT_FALSE((*doc.data)[1]->visible);
    EXPECT_TRUE((*doc.data)[0]->visible);
    // Upwards from the background shows them again, and the top layer too.
    list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(8, rowTop(0) + 8));   // hides the background
    list().SendMessage(WM_LBUTTONUP, 0, at(8, rowTop(0) + 8));
    list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(8, rowTop(0) + 8));   // shows it
    list().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(8, rowTop(5) + 8));
    list().SendMessage(WM_LBUTTONUP, 0, at(8, rowTop(5) + 8));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE((*doc.data)[i]->visible) << i;
    // The mask cell of the masked layer switches its mask; elsewhere it does nothing.
    QV::FBitmap* masked = (*doc.data)[2];
    ASSERT_NE(masked->mask, nullptr);
    const int before = doc.owner.modified;
    click(8, rowTop(2) + 25);
    EXPECT_FALSE(masked->mask->editable);
    click(8, rowTop(2) + 25);
    EXPECT_TRUE(masked->mask->editable);
    click(8, rowTop(0) + 25);
    EXPECT_EQ(doc.owner.modified - before, 2);
    EXPECT_EQ(list().selected, 0);
    box->SetDocument(nullptr);
}

TEST_F(LayerViewWin, EditorsSitOnTheSelectedRowByKind)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    CEleLayerView& v = list();
    struct Case {
        int index;
        bool name, arrow, adjust, picture;
    } cases[] = {
        {2, true, true, false, true},     // RGB layer
        {5, false, false, true, false},   // adjustment layer
        {3, true, false, false, false},   // group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        click(100, rowTop(c.index) + 10);
        const int top = rowTop(c.index);
        auto y = [&](CWnd& w) { return placeIn(v.m_hWnd, w.m_hWnd).top; };
        EXPECT_EQ(y(v.nameBox), c.name ? top + 5 : -37);
        EXPECT_EQ(y(v.arrowButton), c.arrow ? top + 22 : -37);
        EXPECT_EQ(y(v.adjustButton), c.adjust ? top + 18 : -37);
        EXPECT_EQ(y(v.blendButton), c.picture ? top + 22 : -37);
        EXPECT_EQ(placeIn(v.m_hWnd, v.slider.m_hWnd), CRect(140, top + 23, 230, top + 38));
        EXPECT_EQ(placeIn(v.m_hWnd, v.opacityBox.m_hWnd), CRect(194, top + 5, 227, top + 20));
    }
    box->SetDocument(nullptr);
}

TEST_F(LayerViewWin, NameOpacityAndSliderEdits)
{
    FixtureDoc doc;
    QV::FBitmap* odd = (*doc.data)[2];
    odd->setOpacity(1000);   // not a whole percentage
    box->SetDocument(&doc.image);
    CEleLayerView& v = list();
    click(100, rowTop(2) + 10);
    EXPECT_EQ(odd->opacity, 1000);   // selecting it leaves it alone
    EXPECT_EQ(text(v.opacityBox), "2");
    EXPECT_EQ(doc.owner.modified, 0);

    typeInto(v.nameBox, "新しい名前");
    EXPECT_STREQ(odd->name.text(), "新しい名前");
    EXPECT_EQ(doc.owner.modified, 1);

    struct Case {
        const char* typed;
        uint16_t stored;
        int slider;
    } cases[] = {{"50", 32768, 50}, {"150", 65535, 100}, {"0", 0, 0}, {"abc", 0, 0}, {"100", 65535, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(v.opacityBox, c.typed);
        EXPECT_EQ(odd->opacity, c.stored);
        EXPECT_EQ(v.slider.pos[0], c.slider);
        EXPECT_EQ(text(v.opacityBox), c.typed);   // the typed text stays
    }
    // The slider writes the edit, which sets the opacity.
    v.slider.pos[0] = 25;
    v.slider.Notify(SliderValueChanged);
    EXPECT_EQ(text(v.opacityBox), "25");
    EXPECT_EQ(odd->opacity, rows::OpacityFromPercent(25));
    box->SetDocument(nullptr);
}

// A whole opacity, "100", shows whole in the opacity box at the palette's
// font: the box's text room holds it.
TEST_F(LayerViewWin, TheOpacityBoxShowsAHundredWhole)
{
    FixtureDoc doc;
    (*doc.data)[2]->setOpacity(65535);
    box->SetDocument(&doc.image);
    CEleLayerView& v = list();
    click(100, rowTop(2) + 10);
    ASSERT_EQ(text(v.opacityBox), "100");
    RECT room{};
    v.opacityBox.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    HDC dc = ::GetDC(v.opacityBox.m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(v.opacityBox.SendMessage(WM_GETFONT, 0, 0)));
    SIZE need{};
    ::GetTextExtentPoint32A(dc, "100", 3, &need);
    ::SelectObject(dc, old);
    ::ReleaseDC(v.opacityBox.m_hWnd, dc);
    EXPECT_LE(need.cx, room.right - room.left);
    // Right of the name box, clear of it.
    EXPECT_LT(placeIn(v.m_hWnd, v.nameBox.m_hWnd).right, placeIn(v.m_hWnd, v.opacityBox.m_hWnd).left);
    box->SetDocument(nullptr);
}

TEST_F(LayerViewWin, BlendCommandsAndTheBlendMenu)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    CEleLayerView& v = list();
    click(100, rowTop(2) + 10);
    for (int i = 0; i < rows::kBlendModeCount; ++i) {
        const rows::BlendModeEntry& e = rows::BlendModes()[i];
        v.SendMessage(WM_COMMAND, MAKEWPARAM(e.command, 0), 0);
        EXPECT_EQ((*doc.data)[2]->blendMode, e.mode) << e.command;
    }
    EXPECT_EQ(doc.owner.modified, rows::kBlendModeCount);
    v.SendMessage(WM_COMMAND, MAKEWPARAM(1814, BN_CLICKED), LPARAM(v.blendButton.m_hWnd));
    v.SendMessage(WM_COMMAND, MAKEWPARAM(1814, BN_CLICKED), LPARAM(v.arrowButton.m_hWnd));
    EXPECT_EQ(menus, (std::vector<UINT>{183, 183}));
    EXPECT_EQ(lastMenuItems, 16);
    // Only for an RGB layer.
    click(100, rowTop(3) + 10);
    v.SendMessage(WM_COMMAND, MAKEWPARAM(1814, BN_CLICKED), 0);
    EXPECT_EQ(menus.size(), 2u);
    box->SetDocument(nullptr);
}

TEST_F(LayerViewWin, MenusGreyByWhatTheListShows)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    click(100, rowTop(3) + 10);   // the group
    list().SendMessage(WM_RBUTTONUP, 0, at(100, 10));
    ASSERT_EQ(menus.back(), 612u);
    // Nothing to paste, the group is top-level: paste, change kind and up a level grey.
    EXPECT_EQ(greyed, (std::vector<UINT>{34826, 34982, 34981}));
    click(100, rowTop(2) + 10);   // an RGB layer
    box->layerPage.SendMessage(WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), 0);
    EXPECT_EQ(menus.back(), 536u);
    EXPECT_EQ(greyed, (std::vector<UINT>{34826, 34980, 34832, 34981}));
    box->SetDocument(nullptr);
}

TEST_F(LayerViewWin, GroupsOpenByDoubleClickAndEmptyOnesSaySo)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    CEleLayerView& v = list();
    click(100, rowTop(4) + 10);   // the empty group
    v.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(40, rowTop(4) + 10));
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "ﾚｲﾔがないﾌｫﾙﾀﾞには移動できません");
    EXPECT_EQ(v.group, doc.data);
    click(100, rowTop(3) + 10);   // the group of two
    v.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(70, rowTop(3) + 10));   // outside the picture
    EXPECT_EQ(v.group, doc.data);
    v.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(40, rowTop(3) + 10));
    EXPECT_EQ(v.group, doc.group);
    EXPECT_EQ(v.selected, 1);   // its top child
    EXPECT_EQ(hooks.engine.target, (*doc.group)[1]);
    box->SetDocument(nullptr);
}

TEST_F(LayerViewWin, SwitchingDocumentsKeepsEachOnesPlace)
{
    FixtureDoc a(10), b;
    box->SetDocument(&a.image);
    box->layerPage.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(box->layerPage.scrollBar.m_hWnd));
    box->layerPage.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(box->layerPage.scrollBar.m_hWnd));
    EXPECT_EQ(list().firstRow, 2);
    click(100, rowTop(7) + 10);
    EXPECT_EQ(list().selected, 7);
    box->SetDocument(&b.image);
    EXPECT_EQ(list().firstRow, 0);
    EXPECT_EQ(list().group, b.data);
    click(100, rowTop(3) + 10);
    box->SetDocument(&a.image);
    EXPECT_EQ(list().firstRow, 2);
    EXPECT_EQ(list().selected, 7);
    box->SetDocument(&b.image);
    EXPECT_EQ(list().selected, 3);
    box->SetDocument(nullptr);
    EXPECT_EQ(list().group, nullptr);
    EXPECT_EQ(list().document, nullptr);
    EXPECT_TRUE(list().thumbnails.empty());
    EXPECT_FALSE(box->IdleUpdate(5));
}

TEST_F(LayerViewWin, ClosingTheShownDocumentEmptiesThePages)
{
    {
        FixtureDoc doc;
        box->SetDocument(&doc.image);
        box->layerPage.list.FlushThumbnails();
        EXPECT_FALSE(list().thumbnails.empty());
    }   // the document goes: it takes itself out of the book
    EXPECT_EQ(list().document, nullptr);
    EXPECT_EQ(box->selectPage.list.document, nullptr);
    EXPECT_EQ(box->undoPage.document, nullptr);
    EXPECT_FALSE(box->IdleUpdate(5));
    list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(100, 10));
    list().SendMessage(WM_LBUTTONUP, 0, at(100, 10));
    list().UpdateWindow();
}

TEST_F(LayerViewWin, TreeEventsKeepTheSelection)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    click(100, rowTop(2) + 10);
    // Inserted below the selection: it moves up by one.
    doc.data->insertChild(0, rgbLayer("下", false), true);
    EXPECT_EQ(list().selected, 3);
    // Appended on top: it stays.
    doc.data->addChild(rgbLayer("上", false), true);
    EXPECT_EQ(list().selected, 3);
    EXPECT_EQ(list().SelectedChild()->name.text(), std::string("ﾏｽｸ付き"));
    // Removing a child below it: down by one, relaid out at the next idle pass.
    doc.data->removeChildAt(0, true);
    EXPECT_EQ(list().selected, 2);
    EXPECT_TRUE(list().relayoutPending);
    EXPECT_TRUE(box->IdleUpdate(5));
    EXPECT_FALSE(list().relayoutPending);
    EXPECT_EQ(hooks.engine.target, (*doc.data)[2]);
    // Removing the selected child: the selection goes to 0 and the engine with it.
    QV::FBitmap* removed = (*doc.data)[2];
    doc.data->removeChildAt(2, true);
    delete removed;
    EXPECT_EQ(list().selected, 0);
    box->IdleUpdate(5);
    EXPECT_EQ(hooks.engine.target, (*doc.data)[0]);
    // Inside the group: removing its only children climbs to the parent.
    list().EnterGroup(doc.group, nullptr);
    QV::FBitmap* inner = (*doc.group)[0];
    doc.group->removeChildAt(0, true);
    delete inner;
    EXPECT_EQ(list().group, doc.group);
    inner = (*doc.group)[0];
    doc.group->removeChildAt(0, true);
    delete inner;
    EXPECT_EQ(list().group, doc.data);
    // Events of another group change nothing.
    const int sel = list().selected;
    doc.empty->addChild(rgbLayer("他", false), true);
    EXPECT_EQ(list().selected, sel);
    EXPECT_EQ(list().group, doc.data);
    box->SetDocument(nullptr);
}

TEST_F(LayerViewWin, IdleRendersOneRowAPass)
{
    FixtureDoc doc(4);
    box->SetDocument(&doc.image);
    list().Invalidate(false);
    list().UpdateWindow();   // the thumbnails exist, none rendered yet
    int passes = 0;
    while (box->IdleUpdate(5))
        ++passes;
    EXPECT_EQ(passes, 8);   // the eight rows the list shows, one each
    for (int i = 0; i < 4; ++i)
        (*doc.data)[9 - i]->invalidateAll(true);
    list().FlushThumbnails();
    EXPECT_FALSE(box->IdleUpdate(5));
    box->SetDocument(nullptr);
}

// The rows of the fixture as they show: its run compares the shot with a
// baseline; here, the picture is taken and is no blank window.
TEST_F(LayerViewWin, RowsPaintAsTheBaselineShows)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    owner.ShowWindow(SW_SHOWNOACTIVATE);
    box->ShowWindow(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(list().IsWindowVisible());
    list().FlushThumbnails();
    list().Invalidate(true);
    list().UpdateWindow();
    pump();
    HDC dc = ::GetWindowDC(list().m_hWnd);
    std::set<COLORREF> colours;
    for (int y = 0; y < 37 * 6; y += 3)
        for (int x = 0; x < 240; x += 3)
            colours.insert(::GetPixel(dc, x, y));
    ::ReleaseDC(list().m_hWnd, dc);
    EXPECT_GT(colours.size(), 4u);
    EXPECT_TRUE(fw::test::SaveWindowShot(list().m_hWnd, "layer-list"));
    owner.ShowWindow(SW_HIDE);
    box->SetDocument(nullptr);
}

TEST_F(LayerViewWin, TimerScrollsWhileDraggingOutside)
{
    FixtureDoc doc(10);
    box->SetDocument(&doc.image);
    CEleLayerView& v = list();
    v.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(100, 50));
    CRect r;
    v.GetClientRect(&r);
    POINT below{100, r.bottom + 20};
    v.ClientToScreen(&below);
    ::SetCursorPos(below.x, below.y);
    v.SendMessage(WM_TIMER, CEleLayerView::kScrollTimer, 0);
    v.SendMessage(WM_TIMER, CEleLayerView::kScrollTimer, 0);
    EXPECT_EQ(v.firstRow, 2);
    POINT above{100, -20};
    v.ClientToScreen(&above);
    ::SetCursorPos(above.x, above.y);
    v.SendMessage(WM_TIMER, CEleLayerView::kScrollTimer, 0);
    EXPECT_EQ(v.firstRow, 1);
    POINT aside{r.right + 30, -20};
    v.ClientToScreen(&aside);
    ::SetCursorPos(aside.x, aside.y);
    v.SendMessage(WM_TIMER, CEleLayerView::kScrollTimer, 0);
    EXPECT_EQ(v.firstRow, 1);
    v.SendMessage(WM_LBUTTONUP, 0, at(100, 50));
    box->SetDocument(nullptr);
}

// Row drags with the program's tool engine, whose records go to the
// document's undo ring.
class LayerDragWin : public LayerViewWin {
protected:
    void SetUp() override
    {
        LayerViewWin::SetUp();
        appHooks().engine = &engine;
    }
    void TearDown() override
    {
        LayerViewWin::TearDown();
        appHooks().engine = &hooks.engine;
    }
    void drag(int source, int dropY)
    {
        list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(100, rowTop(source) + 10));
        list().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(100, dropY));
        list().SendMessage(WM_LBUTTONUP, 0, at(100, dropY));
    }
    TvkPinsel engine;
};

// Names of a group's children, bottom first: the fixture's background,
// hidden, masked, group, empty group and adjustment layer are B H M G E A.
std::string order(QV::FBitmap* g)
{
    static const std::pair<const char*, char> shortNames[] = {
        {"背景", 'B'}, {"隠れたﾚｲﾔ", 'H'}, {"ﾏｽｸ付き", 'M'}, {"ｸﾞﾙｰﾌﾟ", 'G'},
        {"空", 'E'},   {"調整", 'A'},       {"中1", '1'},      {"中2", '2'},
    };
    std::string s;
    for (int i = 0; i < g->count(); ++i) {
        char c = '?';
        for (const auto& n : shortNames)
            if ((*g)[i]->name.text() == std::string(n.first))
                c = n.second;
        s += c;
    }
    return s;
}

TEST_F(LayerDragWin, DropsMoveOneLayerAsOneUndoStep)
{
    // Rows from the top: A(5) E(4) G(3) M(2) H(1) B(0), 37 pixels each.
    struct Case {
        const char* what;
        int source;
        int dropY;
        bool sourceSelected;   // else A stays selected
        const char* data;      // null: nothing moves and no record
        const char* group;     // G's children afterwards
        const char* empty;     // E's children afterwards
        char selection;
    };
    const Case cases[] = {
        {"bottom to the top edge", 0, 2, true, "HMGEAB", "12", "", 'B'},
        {"selected adjustment layer below the last row", 5, 6 * 37 - 2, true, "ABHMGE", "12", "", 'A'},
        {"up between two rows", 1, 3 * 37, true, "BMHGEA", "12", "", 'H'},
        {"down between two rows", 4, 4 * 37, true, "BHEMGA", "12", "", 'E'},
        {"onto the middle of a layer row", 0, 3 * 37 + 18, false, "HMBGEA", "12", "", 'A'},
        {"up while another stays selected", 1, 3 * 37, false, "BMHGEA", "12", "", 'A'},
        {"into a group: its bottom child", 2, 2 * 37 + 18, true, "BHGEA", "M12", "", 'G'},
        {"into a group, selection kept", 2, 2 * 37 + 18, false, "BHGEA", "M12", "", 'A'},
        {"into an empty group", 0, 37 + 18, true, "HMGEA", "12", "B", 'E'},
        {"a group into a group", 3, 37 + 18, false, "BHMEA", "12", "G", 'A'},
        {"near a group's border: between", 2, 2 * 37 + 4, true, "BHGMEA", "12", "", 'M'},
        {"onto itself", 2, 3 * 37 + 18, true, nullptr, "12", "", 'M'},
        {"just above itself", 2, 3 * 37 - 6, true, nullptr, "12", "", 'M'},
        {"just below itself", 2, 4 * 37 + 6, true, nullptr, "12", "", 'M'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureDoc doc;
        box->SetDocument(&doc.image);
        click(100, rowTop(c.sourceSelected ? c.source : 5) + 10);
        const int records = doc.image.undo.undoableCount();
        drag(c.source, c.dropY);
        EXPECT_EQ(list().lineShownAt, -1);
        EXPECT_EQ(list().frameShownAt, -1);
        EXPECT_EQ(order(doc.group), c.group);
        EXPECT_EQ(order(doc.empty), c.empty);
        ASSERT_NE(list().SelectedChild(), nullptr);
        EXPECT_EQ(order(doc.data).find(c.selection), size_t(list().selected));
        if (!c.data) {
            EXPECT_EQ(order(doc.data), "BHMGEA");
            EXPECT_EQ(doc.image.undo.undoableCount(), records);
            box->SetDocument(nullptr);
            continue;
        }
        EXPECT_EQ(order(doc.data), c.data);
        ASSERT_EQ(doc.image.undo.undoableCount(), records + 1);
        doc.image.undo.Undo();
        EXPECT_EQ(order(doc.data), "BHMGEA");
        EXPECT_EQ(order(doc.group), "12");
        EXPECT_EQ(order(doc.empty), "");
        EXPECT_NE(list().SelectedChild(), nullptr);
        doc.image.undo.Redo();
        EXPECT_EQ(order(doc.data), c.data);
        EXPECT_EQ(order(doc.group), c.group);
        EXPECT_EQ(order(doc.empty), c.empty);
        EXPECT_NE(list().SelectedChild(), nullptr);
        box->SetDocument(nullptr);
    }
}

TEST_F(LayerDragWin, MovesInsideAnOpenedGroupStayThere)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    list().EnterGroup(doc.group, nullptr);
    ASSERT_EQ(list().group, doc.group);
    click(100, rowTop(0) + 10);
    drag(0, 2);   // its bottom child to its top
    EXPECT_EQ(order(doc.group), "21");
    EXPECT_EQ(order(doc.data), "BHMGEA");
    EXPECT_EQ(list().selected, 1);
    doc.image.undo.Undo();
    EXPECT_EQ(order(doc.group), "12");
    EXPECT_EQ(list().group, doc.group);
    ASSERT_NE(list().SelectedChild(), nullptr);
    box->SetDocument(nullptr);
}

// A press on a row, then another window takes the mouse (a menu opened by
// the right button, a box): the drag ends there. A release that reaches
// the list later (the end of the click that closed the menu) moves no
// layer, whether over a group folder or between rows.
TEST_F(LayerDragWin, ADragThatLostTheMouseMovesNothingOnALaterRelease)
{
    struct Case {
        const char* what;
        int releaseY;
    };
    const Case cases[] = {
        {"released over a group folder", 2 * 37 + 18},
        {"released between two rows", 4 * 37},
        {"released at the top edge", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureDoc doc;
        box->SetDocument(&doc.image);
        click(100, rowTop(5) + 10);
        const int records = doc.image.undo.undoableCount();
        list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(100, rowTop(5) + 10));
        ASSERT_EQ(::GetCapture(), list().m_hWnd);
        CWnd menu;
        ASSERT_TRUE(menu.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        menu.SetCapture();
        ::ReleaseCapture();
        menu.DestroyWindow();
        list().SendMessage(WM_MOUSEMOVE, 0, at(100, c.releaseY));
        list().SendMessage(WM_LBUTTONUP, 0, at(100, c.releaseY));
        EXPECT_EQ(order(doc.data), "BHMGEA");
        EXPECT_EQ(order(doc.group), "12");
        EXPECT_EQ(doc.image.undo.undoableCount(), records);
        EXPECT_EQ(list().lineShownAt, -1);
        EXPECT_EQ(list().frameShownAt, -1);
        box->SetDocument(nullptr);
    }
}

TEST_F(LayerDragWin, AnEngineOnAnotherDocumentMovesNothing)
{
    FixtureDoc shown;
    FixtureDoc other;   // bound last: the engine points into it
    box->SetDocument(&shown.image);
    other.image.SelectTarget(0, 0);
    drag(0, 2);
    EXPECT_EQ(order(shown.data), "BHMGEA");
    EXPECT_EQ(order(other.data), "BHMGEA");
    EXPECT_TRUE(shown.image.undo.empty());
    EXPECT_TRUE(other.image.undo.empty());
    box->SetDocument(nullptr);
}

}   // namespace layer_view_win_test
