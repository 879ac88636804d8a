// The book bar with a hosted window: the margin after every resize, docked
// and floating, and the tab strip's tips.
#include "framework/Frame.h"
#include "ui/books/box/CEleDlgBar.h"
#include "ui/books/box/CEleTabCtrl.h"
#include "ui/common/testing/PendingMessages.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace book_bar_win_test {

using ui_testing::pump;

// A visible frame with the bar docked at its right but hidden, and a plain static window standing
// for the book box. The box starts as the frame's child, so each test decides whether the bar
// hosts it.
class BookBarWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "book bar"));
        frame->MoveWindow(0, 0, 800, 600);
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        ASSERT_TRUE(bar.Create("ﾌﾞｯｸﾂｰﾙ", frame, CSize(200, 100), true, 505, WS_CHILD | WS_VISIBLE | CBRS_TOP));
        bar.SetBarStyle(bar.GetBarStyle() | 0x34);
        // The tests below rely on two of these sizes: 289 is the width when docked at a side, and
        // 280 x 200 the client size of the floating frame.
        bar.SetSizes(CSize(-1, 150), CSize(289, -1), CSize(280, 200));
        bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar, CBRS_ALIGN_RIGHT);
        frame->ShowControlBar(&bar, false, false);
        ASSERT_TRUE(box.CreateEx(0, "STATIC", "box", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame, 0));
    }
    void TearDown() override
    {
        // The box and the bar are members of the fixture, so their windows are closed before the
        // frame that contains them.
        box.DestroyWindow();
        bar.DestroyWindow();
        frame->DestroyWindow();
    }
    // What the tool-window layout does to put the box into the bar.
    void hostBox()
    {
        // The parent changes first because FitChild places the box in its parent's client
        // coordinates.
        box.SetParent(&bar);
        bar.hosted = &box;
        bar.FitChild();
    }
    // Compares the box with the bar's client area in the bar's own coordinates. For a client area
    // of 280 x 200 the box must span 4 to 276 across and 4 to 196 down.
    void expectMargin()
    {
        CRect client, inside;
        bar.GetClientRect(&client);
        ::GetWindowRect(box.m_hWnd, &inside);
        bar.ScreenToClient(&inside);
        EXPECT_EQ(inside.left, client.left + 4);
        EXPECT_EQ(inside.top, client.top + 4);
        EXPECT_EQ(inside.right, client.right - 4);
        EXPECT_EQ(inside.bottom, client.bottom - 4);
    }
    CFrameWnd* frame = nullptr;
    CEleDlgBar bar;
    CWnd box;
};

// With hosted still null, FitChild returns early, so neither the box's screen position nor its
// parent may change.
TEST_F(BookBarWin, FitChildWithoutAHostedWindowDoesNothing)
{
    CRect before, after;
    ::GetWindowRect(box.m_hWnd, &before);
    bar.FitChild();
    ::GetWindowRect(box.m_hWnd, &after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(::GetParent(box.m_hWnd), frame->m_hWnd);
}

TEST_F(BookBarWin, HostedBoxKeepsItsMarginDockedAndFloating)
{
    hostBox();
    EXPECT_EQ(::GetParent(box.m_hWnd), bar.m_hWnd);
    // 505 is the id the bar was created with; the frame takes it as a command that toggles the
    // bar.
    frame->SendMessage(WM_COMMAND, 505);   // shows the bar
    pump();
    ASSERT_TRUE(bar.IsWindowVisible());
    CRect w;
    bar.GetWindowRect(&w);
    EXPECT_EQ(w.Width(), 289);
    expectMargin();

    // Docking was enabled for left and right only, so the request for the top must leave the bar
    // at the right.
    bar.Dock(CBRS_ALIGN_TOP);   // refused
    EXPECT_EQ(bar.GetDockedAlign(), DWORD(CBRS_ALIGN_RIGHT));
    bar.Dock(CBRS_ALIGN_LEFT);
    pump();
    expectMargin();

    // A smaller frame changes the docked bar's height, which must reach the box through OnSize.
    frame->MoveWindow(0, 0, 640, 420);
    pump();
    expectMargin();

    bar.Float(CPoint(100, 120));
    pump();
    ASSERT_NE(bar.GetFloatingFrame(), nullptr);
    CRect inner;
    bar.GetFloatingFrame()->GetClientRect(&inner);
    EXPECT_EQ(inner.Size(), CSize(280, 200));
    expectMargin();

    frame->SendMessage(WM_COMMAND, 505);   // hides it again
    pump();
    EXPECT_FALSE(bar.IsWindowVisible());
}

// Once hosted is cleared, resizing the bar must leave the box alone. Placed at 3, 5 with size 40 x
// 30, it must still span 3 to 43 and 5 to 35.
TEST_F(BookBarWin, MovedBackTheBoxLiesInItsOldParentAgain)
{
    hostBox();
    box.SetParent(frame);
    bar.hosted = nullptr;
    box.MoveWindow(3, 5, 40, 30);
    // This size change runs FitChild with no hosted window.
    bar.MoveWindow(0, 0, 300, 300);
    pump();
    CRect r;
    ::GetWindowRect(box.m_hWnd, &r);
    frame->ScreenToClient(&r);
    EXPECT_EQ(r, CRect(3, 5, 43, 35));
    EXPECT_EQ(::GetParent(box.m_hWnd), frame->m_hWnd);
}

// The tab strip answers tips asked by tab index; tools named by window
// are left to the box.
TEST(BookTabTips, TextsByTabIndex)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    CEleTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(TCS_TOOLTIPS | TCS_FIXEDWIDTH, CRect(0, 0, 150, 30), &owner, 1088));
    struct Case {
        int index;
        const char* text;
    };
    // Indexes 5 and -1 lie outside the strip and take the default branch, which gives the layer
    // tab's text.
    const Case cases[] = {
        {0, "ﾚｲﾔ"}, {1, "ﾁｬﾝﾈﾙ"}, {2, "選択ﾌﾞｯｸ"}, {3, "ｱﾝﾄﾞｩﾌﾞｯｸ"}, {4, "ﾚｺｰﾀﾞﾌﾞｯｸ"}, {5, "ﾚｲﾔ"}, {-1, "ﾚｲﾔ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Zeroed, so uFlags lacks TTF_IDISHWND and idFrom is read as a tab index.
        TOOLTIPTEXTA tt{};
        tt.hdr.code = TTN_NEEDTEXTA;
        tt.hdr.idFrom = UINT_PTR(c.index);
        tt.hdr.hwndFrom = nullptr;
        tabs.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tt));
        ASSERT_NE(tt.lpszText, nullptr);
        EXPECT_EQ(std::string(tt.lpszText), c.text);
    }
    TOOLTIPTEXTA byWindow{};
    byWindow.hdr.code = TTN_NEEDTEXTA;
    byWindow.hdr.idFrom = reinterpret_cast<UINT_PTR>(tabs.m_hWnd);
    byWindow.uFlags = TTF_IDISHWND;
    tabs.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&byWindow));
    // The pointer was zeroed before sending, so null shows that the strip wrote no answer.
    EXPECT_EQ(byWindow.lpszText, nullptr);
    tabs.DestroyWindow();
    owner.DestroyWindow();
}

}   // namespace book_bar_win_test
