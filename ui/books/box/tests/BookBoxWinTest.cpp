// The book box: its five pages under the tab strip, choosing a tab, the
// tips by tab and by control, help ids, the shared tab pictures, the
// document handed to the pages, the idle pass of the shown page, and the
// box moved into the book bar and back.
#include "ui/books/box/CEleDlgBar.h"
#include "ui/books/box/TvkEleBox.h"
#include "ui/books/box/tests/BookWinFakes.h"

#include "framework/Frame.h"
#include "framework/TestSeams.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace book_box_win_test {

using namespace book_win_fakes;

// The child's rectangle in the client coordinates of parent. A null source window means screen
// coordinates, and the RECT is converted as two points, its top left and bottom right corners.
CRect placeIn(HWND parent, HWND child)
{
    CRect r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Sends the request a tooltip control would send and returns the text. The structure starts
// zeroed, so a null text pointer afterwards means that nobody answered, reported as "(none)". With
// byWindow set, id is a window handle; otherwise it is a tab index.
std::string tip(CWnd& to, UINT_PTR id, bool byWindow)
{
    TOOLTIPTEXTA tt{};
    tt.hdr.code = TTN_NEEDTEXTA;
    tt.hdr.idFrom = id;
    tt.uFlags = byWindow ? TTF_IDISHWND : 0;
    to.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tt));
    return tt.lpszText ? std::string(tt.lpszText) : std::string("(none)");
}

// A box of 272 x 300 in a popup owner that is never shown. The hooks are declared first, so they
// outlive the box and can count the activations of the main window that it asks for.
class BookBoxWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 400, 500, nullptr, nullptr));
        box = std::make_unique<TvkEleBox>();
        ASSERT_TRUE(box->Create(&owner));
        box->MoveWindow(0, 0, 272, 300);
    }
    void TearDown() override
    {
        // The box goes before its owner, so that its destructor closes the pages while their
        // windows still exist.
        box.reset();
        owner.DestroyWindow();
    }
    BookHooks hooks;
    CWnd owner;
    std::unique_ptr<TvkEleBox> box;
};

TEST_F(BookBoxWin, PagesAreChildrenOfTheTabStripInTabOrder)
{
    HWND tab = box->tabCtrl.m_hWnd;
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(tab), 1088);
    // Listed in tab order, which is not numeric order: the selection page uses template 146 and
    // the undo page after it 145.
    const UINT templates[] = {143, 144, 146, 145, 182};
    for (int i = 0; i < TvkEleBox::kPageCount; ++i) {
        SCOPED_TRACE(i);
        CPaletteDialog* page = box->PageAt(i);
        ASSERT_NE(page->m_hWnd, nullptr);
        EXPECT_EQ(::GetParent(page->m_hWnd), tab);
        EXPECT_EQ(page->TemplateId(), templates[i]);
    }
    EXPECT_EQ(box->tabCtrl.GetItemCount(), 5);
    EXPECT_EQ(box->tabCtrl.GetCurSel(), 0);
    EXPECT_TRUE(::GetWindowLongA(box->m_hWnd, GWL_STYLE) & WS_CLIPCHILDREN);
}

// Makes each page fail in turn. With failing at 2, pages 0 and 1 have windows and page 2 has none.
// The half-made box is destroyed at the end of each round, so its destructor must cope with pages
// that were never created.
TEST_F(BookBoxWin, CreateFailsWhenAnyPageFails)
{
    for (int failing = 0; failing < TvkEleBox::kPageCount; ++failing) {
        SCOPED_TRACE(failing);
        TvkEleBox other;
        other.failPageForTest = failing;
        EXPECT_FALSE(other.Create(&owner));
        for (int i = 0; i < failing; ++i)
            EXPECT_NE(other.PageAt(i)->m_hWnd, nullptr);   // made before the failure: they stay
        EXPECT_EQ(other.PageAt(failing)->m_hWnd, nullptr);
    }
}

TEST_F(BookBoxWin, SizePlacesTheTabStripAndThePages)
{
    for (CSize size : {CSize(272, 300), CSize(200, 120), CSize(289, 640)}) {
        SCOPED_TRACE(size.cx);
        box->MoveWindow(0, 0, size.cx, size.cy);
        // For 272 x 300 the strip is moved to x -2 with width 276 and height 302, so its right
        // edge is 274 and its bottom 302.
        EXPECT_EQ(placeIn(box->m_hWnd, box->tabCtrl.m_hWnd), CRect(-2, 0, size.cx + 2, size.cy + 2));
        // Measured inside the strip: a page starts at 2, 21 with width 272 and height 279, giving
        // a right edge of 274 and a bottom of 300.
        for (int i = 0; i < TvkEleBox::kPageCount; ++i)
            EXPECT_EQ(placeIn(box->tabCtrl.m_hWnd, box->PageAt(i)->m_hWnd), CRect(2, 21, 2 + size.cx, size.cy))
                << i;
    }
}

// Reads the window's own style bit. IsWindowVisible would also require visible parents, and the
// owner here stays hidden, so it would report false for every page.
bool shown(HWND w)
{
    return (::GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0;
}

TEST_F(BookBoxWin, ChoosingATabShowsOnlyItsPageAndActivatesTheMainWindow)
{
    for (int i = 0; i < TvkEleBox::kPageCount; ++i)
        EXPECT_EQ(shown(box->PageAt(i)->m_hWnd), i == 0) << i;   // the layer page at start
    // Tab 0 comes last because its page is already shown at the start; here it has to be brought
    // back from hidden.
    for (int tab : {1, 2, 3, 4, 0}) {
        SCOPED_TRACE(tab);
        const int before = hooks.frame.activations;
        box->ShowTab(tab);
        for (int i = 0; i < TvkEleBox::kPageCount; ++i)
            EXPECT_EQ(shown(box->PageAt(i)->m_hWnd), i == tab) << i;
        EXPECT_EQ(hooks.frame.activations, before + 1);
    }
    // The undo page is told each time it is shown.
    EXPECT_EQ(box->undoPage.shownCount, 1);
    // Choosing the tab that is already current still runs the whole handler, so the count rises
    // again.
    box->ShowTab(3);
    EXPECT_EQ(box->undoPage.shownCount, 2);
}

// Follows the edit target from a layer to a channel and back. The layer list remembers row 2 while
// the channel page is in use, and returning to tab 0 selects that row again and resets the active
// channel to 0.
TEST_F(BookBoxWin, LayerTabMakesTheLayerTheTargetAgain)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    box->layerPage.list.ChangeSelection(2);
    box->ShowTab(1);
    box->channelPage.list.SelectChannel(3);   // the blue plane
    EXPECT_EQ(doc.image.activeChannel, 3);
    box->ShowTab(0);
    EXPECT_EQ(doc.image.activeLayer, 2);
    EXPECT_EQ(doc.image.activeChannel, 0);
    EXPECT_EQ(hooks.engine.target, (*doc.data)[2]);
    // The document is a local and dies before TearDown destroys the box, so the pages must let go
    // of it here.
    box->SetDocument(nullptr);
}

TEST_F(BookBoxWin, TipsByTabIndexAndByControl)
{
    // Indexes 5 and 99 have no tab and get the layer tab's text.
    struct Case {
        UINT_PTR tab;
        const char* text;
    } tabs[] = {{0, "ﾚｲﾔ"}, {1, "ﾁｬﾝﾈﾙ"}, {2, "選択ﾌﾞｯｸ"}, {3, "ｱﾝﾄﾞｩﾌﾞｯｸ"}, {4, "ﾚｺｰﾀﾞﾌﾞｯｸ"}, {5, "ﾚｲﾔ"}, {99, "ﾚｲﾔ"}};
    for (const Case& c : tabs)
        EXPECT_EQ(tip(*box, c.tab, false), c.text) << c.tab;
    // Tools named by window: the string of the control's id.
    EXPECT_EQ(tip(*box, reinterpret_cast<UINT_PTR>(box->channelPage.menuButton.m_hWnd), true), "ﾁｬﾈﾙ･表示ﾏｽｸﾌﾞｯｸ");
    EXPECT_EQ(tip(*box, reinterpret_cast<UINT_PTR>(box->selectPage.menuButton.m_hWnd), true), "選択領域ﾌﾞｯｸ");
    // The strip's own handle is turned away by the box, since the strip has a tip for each tab
    // instead of one for itself.
    EXPECT_EQ(tip(*box, reinterpret_cast<UINT_PTR>(box->tabCtrl.m_hWnd), true), "(none)");
    // The layer page and its list.
    EXPECT_EQ(tip(box->layerPage, reinterpret_cast<UINT_PTR>(box->layerPage.menuButton.m_hWnd), true), "ﾚｲﾔﾌﾞｯｸ");
    // The request goes to the layer page, the parent of both the button and the list.
    EXPECT_EQ(tip(box->layerPage, reinterpret_cast<UINT_PTR>(box->layerPage.list.m_hWnd), true), "ﾚｲﾔﾘｽﾄ");
    CEleLayerView& list = box->layerPage.list;
    struct Editor {
        CWnd* w;
        const char* text;
    } editors[] = {{&list.slider, "透明度ｽﾗｲﾀﾞｰ"},
                   {&list.nameBox, "ﾚｲﾔ名"},
                   {&list.opacityBox, "透明度"},
                   {&list.arrowButton, "合成方法"},
                   {&list.adjustButton, "ｱｼﾞｬｽﾄﾒﾝﾄﾚｲﾔ設定"}};
    // These controls belong to the list, so the list is the window asked.
    for (const Editor& e : editors)
        EXPECT_EQ(tip(list, reinterpret_cast<UINT_PTR>(e.w->m_hWnd), true), e.text);
}

// Checks which help id a point leads to. Where a control lies under the point, the answer is
// 0x10000 plus the control's id; on bare page area it is 0x20000 plus the page's template id, such
// as 143 for the layer page.
TEST_F(BookBoxWin, HelpHitTests)
{
    auto help = [](CWnd& w, CPoint p) {
        return w.SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(p.x, p.y));
    };
    // The layer page is made the shown one before its points are tested.
    box->ShowTab(0);
    EXPECT_EQ(help(*box, CPoint(100, 100)), 0x10000 + 1088);   // the tab strip covers the box
    EXPECT_EQ(help(box->layerPage, CPoint(10, 5)), 0x10000 + 1006);
    EXPECT_EQ(help(box->layerPage, CPoint(2, 150)), 0x10000 + 1009);
    EXPECT_EQ(help(box->layerPage, CPoint(70, 4)), 0x20000 + 143);   // between the button and the drop-down
    EXPECT_EQ(help(box->layerPage.list, CPoint(5, 5)), 0x10000 + 1009);
    EXPECT_EQ(help(box->channelPage, CPoint(2, 150)), 0x10000 + 1373);
    // The same point is bare on the channel and selection pages, so each answers with its own
    // template id, 144 and 146.
    EXPECT_EQ(help(box->channelPage, CPoint(200, 5)), 0x20000 + 144);
    EXPECT_EQ(help(box->selectPage, CPoint(200, 5)), 0x20000 + 146);
}

// The picture list is a static shared by all boxes. A second box must find the handle already made
// and add nothing: the count stays at 5 and does not become 10.
TEST_F(BookBoxWin, TabPicturesAreMadeOnce)
{
    CImageList& images = TvkEleBox::TabImages();
    ASSERT_NE(images.m_hImageList, nullptr);
    EXPECT_EQ(images.GetImageCount(), 5);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    EXPECT_EQ(cx, 14);
    EXPECT_EQ(cy, 13);
    TvkEleBox second;
    ASSERT_TRUE(second.Create(&owner));
    EXPECT_EQ(TvkEleBox::TabImages().m_hImageList, images.m_hImageList);
    EXPECT_EQ(images.GetImageCount(), 5);
}

// SetDocument tells three pages directly, and the channel list hears of the document through the
// layer list. Passing null must clear the pages again, including the group the layer list shows.
TEST_F(BookBoxWin, DocumentReachesTheLayerSelectionAndUndoPages)
{
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    EXPECT_EQ(box->layerPage.list.document, &doc.image);
    EXPECT_EQ(box->selectPage.list.document, &doc.image);
    EXPECT_EQ(box->undoPage.document, &doc.image);
    EXPECT_EQ(box->channelPage.list.document, &doc.image);   // told by the layer list
    box->SetDocument(nullptr);
    EXPECT_EQ(box->layerPage.list.document, nullptr);
    EXPECT_EQ(box->layerPage.list.group, nullptr);
    EXPECT_EQ(box->selectPage.list.document, nullptr);
    EXPECT_EQ(box->undoPage.document, nullptr);
}

// IdleUpdate passes on the result of the shown page only, so the same document gives false on one
// tab and true on another.
TEST_F(BookBoxWin, IdlePassGoesToTheShownPage)
{
    // No document: every page answers without work.
    for (int tab = 0; tab < TvkEleBox::kPageCount; ++tab) {
        box->ShowTab(tab);
        EXPECT_FALSE(box->IdleUpdate(5)) << tab;
    }
    FixtureDoc doc;
    box->SetDocument(&doc.image);
    box->ShowTab(2);
    EXPECT_FALSE(box->IdleUpdate(99));   // the selection page has nothing yet
    box->ShowTab(0);
    // The budget of 99 ms is ample, so the result depends on whether the page has work and not on
    // time running out.
    EXPECT_TRUE(box->IdleUpdate(99));    // a thumbnail of the layer list
    box->SetDocument(nullptr);
}

// Moves a complete box into a real docked bar and out again, checking the layout at each stop and
// that the bar's end does not take the box with it.
TEST_F(BookBoxWin, MovedIntoTheBarAndBack)
{
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "book bar"));
    frame->MoveWindow(0, 0, 800, 600);
    CEleDlgBar bar;
    ASSERT_TRUE(bar.Create("ﾌﾞｯｸﾂｰﾙ", frame, CSize(200, 100), true, 505, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    bar.SetSizes(CSize(-1, 150), CSize(289, -1), CSize(280, 200));
    bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, CBRS_ALIGN_RIGHT);
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    // What the tool-window layout does.
    box->SetParent(&bar);
    bar.hosted = box.get();
    // Changing the parent does not resize the box, so the fit is asked for explicitly.
    bar.FitChild();
    CRect client;
    bar.GetClientRect(&client);
    // The margin is 4 on each side, so the box is 8 narrower than the bar's client area; the pages
    // take the box's full width and must show the same difference.
    EXPECT_EQ(placeIn(bar.m_hWnd, box->m_hWnd), CRect(4, 4, client.right - 4, client.bottom - 4));
    // The pages follow the box's new size.
    EXPECT_EQ(placeIn(box->tabCtrl.m_hWnd, box->layerPage.m_hWnd).Width(), client.Width() - 8);
    // And back into its old parent.
    bar.hosted = nullptr;
    box->SetParent(&owner);
    box->MoveWindow(0, 0, 272, 300);
    EXPECT_EQ(::GetParent(box->m_hWnd), owner.m_hWnd);
    // With hosted null this must do nothing; the box keeps the 272 x 300 placement it was just
    // given in its owner.
    bar.FitChild();
    EXPECT_EQ(placeIn(owner.m_hWnd, box->m_hWnd), CRect(0, 0, 272, 300));
    // By now the box is the owner's child again, so destroying the bar's window does not destroy
    // it as a child window.
    bar.DestroyWindow();
    EXPECT_NE(box->m_hWnd, nullptr);   // the bar does not own it
    frame->DestroyWindow();
}

}   // namespace book_box_win_test
