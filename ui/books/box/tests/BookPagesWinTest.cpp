// The channel, selection, undo and recorder pages as they start: the menu
// button in place, an empty scroll bar, and the list and the bar following
// the page's size.
#include "ui/books/channels/TvkEleChannel.h"
#include "ui/books/recorder/TvkEleMacro.h"
#include "ui/books/selections/TvkEleSelect.h"
#include "ui/books/undo/TvkEleUndo.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace book_pages_win_test {

// The tests build a real page of each type inside a hidden pop-up window and compare its child
// windows' rectangles, scroll range, control id and tooltip with expected values. Positions are
// checked in the page's own client coordinates, so each child's screen rectangle is converted
// before comparing. One template does the work, and each TEST supplies the page type and the
// values that differ between books.
CRect placeIn(CWnd& parent, HWND child)
{
    CRect r;
    ::GetWindowRect(child, &r);
    parent.ScreenToClient(&r);
    return r;
}

template <class Page>
void checkPage(int buttonWidth, UINT listId, const char* buttonTip)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr));
    auto page = std::make_unique<Page>();
    ASSERT_TRUE(page->Create(&owner));
    EXPECT_FALSE(::GetWindowLongA(page->m_hWnd, GWL_STYLE) & WS_VISIBLE);   // hidden until its tab is chosen
    EXPECT_EQ(placeIn(*page, page->menuButton.m_hWnd), CRect(7, 2, 7 + buttonWidth, 20));
    int lo = -1, hi = -1;
    page->scrollBar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(page->scrollBar.GetScrollPos(), 0);
    EXPECT_EQ(UINT(::GetDlgCtrlID(page->list.m_hWnd)), listId);

    // A wide and a small size show that the layout follows the window. At 266 x 300 the list must
    // be (0, 22, 246, 298) and the bar (248, 22, 264, 298), which leaves a gap of 2 pixels between
    // them.
    for (CSize size : {CSize(266, 300), CSize(120, 60)}) {
        SCOPED_TRACE(size.cx);
        page->MoveWindow(0, 0, size.cx, size.cy);
        EXPECT_EQ(placeIn(*page, page->list.m_hWnd), CRect(0, 22, size.cx - 20, size.cy - 2));
        EXPECT_EQ(placeIn(*page, page->scrollBar.m_hWnd), CRect(size.cx - 18, 22, size.cx - 2, size.cy - 2));
    }
    EXPECT_FALSE(page->IdleUpdate(5));

    // The tooltip request is sent by hand, so no mouse has to hover. TTF_IDISHWND tells the
    // handler that idFrom holds a window handle and not a control id.
    TOOLTIPTEXTA tt{};
    tt.hdr.code = TTN_NEEDTEXTA;
    tt.hdr.idFrom = reinterpret_cast<UINT_PTR>(page->menuButton.m_hWnd);
    tt.uFlags = TTF_IDISHWND;
    page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tt));
    ASSERT_NE(tt.lpszText, nullptr);
    EXPECT_EQ(std::string(tt.lpszText), buttonTip);
    page->DestroyWindow();
    owner.DestroyWindow();
}

TEST(BookPages, ChannelPage) { checkPage<TvkEleChannel>(109, 1373, "ﾁｬﾈﾙ･表示ﾏｽｸﾌﾞｯｸ"); }
TEST(BookPages, SelectionPage) { checkPage<TvkEleSelect>(78, 1393, "選択領域ﾌﾞｯｸ"); }
TEST(BookPages, UndoPage) { checkPage<TvkEleUndo>(59, 1383, "ｱﾝﾄﾞｩﾌﾞｯｸ"); }
TEST(BookPages, RecorderPage) { checkPage<TvkEleMacro>(60, 1849, "ﾚｺｰﾀﾞﾌﾞｯｸ"); }

}   // namespace book_pages_win_test
