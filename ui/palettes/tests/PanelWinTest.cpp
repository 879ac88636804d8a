// The command panel's window: its boxes and buttons, docking, auto-hide
// with an injected clock, the hit test, the state's window part, and the
// pen box's tabs.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>

#include "framework/App.h"
#include "framework/TestSeams.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "ui/palettes/ToolBoxLayout.h"
#include "ui/palettes/tests/PanelWinFixture.h"

namespace panel_win_test {

using ui_testing::pump;

// Drives a real command panel window through messages and direct calls, then reads the outcome
// back as rectangles, visibility, hit-test codes and painted pixels. The fixture creates the panel
// under a popup owner, gives it a clock the test controls, puts it at its first place and handles
// pending messages before the test body runs. Layout numbers are in the panel's client
// coordinates, so a child's screen rectangle is converted before it is compared. The rule that
// fits a window into the work area is tested on plain rectangles, without a window.
CRect childRect(CWnd& parent, HWND child)
{
    CRect r;
    ::GetWindowRect(child, &r);
    parent.ScreenToClient(&r);
    return r;
}

class PanelWin : public PanelWinFixture {
protected:
    // Sets the clock before the windows exist, so creation already runs on it. The callback reads
    // the fixture's counter, so time stands still until a test changes it. TearDown destroys the
    // panel before the fixture's members go, which keeps the captured pointer valid.
    void BeforeCreate(CTarvCmdPanel& p) override
    {
        p.clock = [this] { return now; };
    }
    void AfterCreate() override
    {
        panel->ApplyWindowPart(PanelWindowPart{}, false);
        pump();
    }
    uint32_t now = 1000;
};

TEST_F(PanelWin, SizeBoxesAndCaptionButtons)
{
    CRect w;
    panel->GetWindowRect(&w);
    EXPECT_EQ(w.Width(), 272);
    EXPECT_EQ(w.Height(), 578);
    EXPECT_EQ(::GetWindow(panel->m_hWnd, GW_OWNER), owner.m_hWnd);
    EXPECT_TRUE(panel->IsWindowVisible());
    // The shown boxes stack without gaps under a 16-pixel caption: 16 + 137 = 153, 153 + 144 = 297
    // and 297 + 137 = 434, where the book begins. The two hidden boxes wait at the top.
    struct Box {
        CWnd& box;
        int y, h;
        bool shown;
    } boxes[] = {{panel->colorBox, 16, 137, true}, {panel->toolBox, 153, 144, true}, {panel->penBox, 297, 137, true},
                 {panel->brushBox, 0, 116, false}, {panel->optionBox, 0, 116, false}};
    for (const Box& b : boxes) {
        const CRect r = childRect(*panel, b.box.m_hWnd);
        EXPECT_EQ(r.left, -3);
        EXPECT_EQ(r.top, b.y);
        EXPECT_EQ(r.Width(), 272);
        EXPECT_EQ(r.Height(), b.h);
        EXPECT_EQ(b.box.IsWindowVisible() != FALSE, b.shown);
    }
    const CRect book = childRect(*panel, panel->bookBox.m_hWnd);
    EXPECT_EQ(book.top, 434);
    const RECT buttons[4] = {{202, 2, 215, 15}, {216, 2, 229, 15}, {230, 2, 243, 15}, {248, 2, 261, 15}};
    for (int i = 0; i < 4; ++i) {
        // The ids run from 1807 to 1810, left to right. As commands they dock left, float, dock
        // right and hide, which the docking test relies on.
        HWND b = ::GetDlgItem(panel->m_hWnd, 1807 + i);
        ASSERT_TRUE(b) << i;
        EXPECT_EQ(childRect(*panel, b), CRect(buttons[i])) << i;
    }
    // Help by control id, 0x200B2 elsewhere.
    EXPECT_EQ(panel->SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(205, 5)), 0x10000 + 1807);
    EXPECT_EQ(panel->SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(100, 5)), 0x200B2);
}

TEST_F(PanelWin, DockSlideAndFloat)
{
    // The pointer is parked at half the screen width, away from a panel docked at either side,
    // because the slide depends on where it is.
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    ::SetCursorPos(screen / 2, 700);
    panel->SendMessage(WM_COMMAND, 1807);
    CRect w;
    panel->GetWindowRect(&w);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(panel->docked, 1);
    EXPECT_EQ(panel->dockSide, 1);
    EXPECT_EQ(panel->hideTimerArmed, 1);
    // The pointer is away: the timer slides the panel to a 3-pixel strip
    // at half a pixel per millisecond of the clock.
    CTarvCmdPanel* p = panel.get();
    int steps = 0;
    // SendMessage returns only after the slide is over, so the clock must advance by itself: each
    // reading adds one millisecond. With a standing clock no time would pass and the panel would
    // not move.
    panel->clock = [&, p] {
        ++steps;
        return now += 1;
    };
    panel->SendMessage(WM_TIMER, CTarvCmdPanel::kHideTimer);
    panel->GetWindowRect(&w);
    EXPECT_EQ(w.right, 3);
    EXPECT_EQ(panel->sliding, 0);
    EXPECT_EQ(panel->hideTimerArmed, 0);
    // The right edge travels from 272 to 3, which is 269 pixels; at half a pixel per millisecond
    // that takes at least 538 readings.
    EXPECT_GE(steps, 2 * 269);
    (void)p;
    // Back when the pointer touches the strip while the program is active.
    panel->appActive = 0;
    // x 1 lies inside the 3-pixel strip. While the program is inactive the touch must change
    // nothing; the same message with appActive at 1 brings the panel back before it returns.
    panel->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(1, w.top + 100));
    panel->GetWindowRect(&w);
    EXPECT_EQ(w.right, 3);
    panel->appActive = 1;
    EXPECT_EQ(panel->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(1, w.top + 100)), HTCLIENT);
    panel->GetWindowRect(&w);
    EXPECT_EQ(w.left, 0);
    // Float, then dock right.
    panel->SendMessage(WM_COMMAND, 1808);
    EXPECT_EQ(panel->docked, 0);
    EXPECT_EQ(panel->hideTimerArmed, 0);
    panel->SendMessage(WM_COMMAND, 1808);   // floating already: nothing
    EXPECT_EQ(panel->docked, 0);
    panel->SendMessage(WM_COMMAND, 1809);
    panel->GetWindowRect(&w);
    RECT desk;
    ::GetWindowRect(::GetDesktopWindow(), &desk);
    EXPECT_EQ(w.right, desk.right);
    // Left is 1 and right is 0, so dockSide cannot tell whether the panel is docked at all; docked
    // says that.
    EXPECT_EQ(panel->dockSide, 0);
    panel->SendMessage(WM_TIMER, CTarvCmdPanel::kHideTimer);
    panel->GetWindowRect(&w);
    EXPECT_EQ(w.left, desk.right - 3);
    panel->appActive = 0;
    // Hide: hidden and disabled.
    panel->SendMessage(WM_COMMAND, 1810);
    EXPECT_FALSE(panel->IsWindowVisible());
    EXPECT_FALSE(panel->IsWindowEnabled());
}

TEST_F(PanelWin, HitTestSizesOnlyAtTheBottom)
{
    CRect w;
    panel->GetWindowRect(&w);
    // A window rectangle's bottom is exclusive, so bottom - 1 is the last row and bottom - 3 the
    // third from below; both must size.
    EXPECT_EQ(panel->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(w.left + 100, w.bottom - 1)), HTBOTTOM);
    EXPECT_EQ(panel->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(w.left + 100, w.bottom - 3)), HTBOTTOM);
    EXPECT_EQ(panel->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(w.left + 100, w.top + 8)), HTCAPTION);
}

TEST_F(PanelWin, BookBoxFollowsTheCustomisation)
{
    // The last number is what the client height loses to everything but the book: 431 with no
    // extra row, then 116 for each one used, so 547 and 663. A row of -1 is unused.
    struct Case {
        int fourth, fifth, less;
    } cases[] = {{-1, -1, 431}, {3, -1, 547}, {3, 4, 663}};
    int height = 700;
    for (const Case& c : cases) {
        // The case is captured by value, so the callback keeps its own copy when the loop moves
        // on.
        panel->toolBoxCustomisation = [c] {
            // Rows 4 and 5 at 12 and 16; the row count after them must not count.
            toolbox::ToolBoxLayoutRecord layout;
            layout.row[3] = c.fourth;
            layout.row[4] = c.fifth;
            layout.rowCount = 2;
            std::vector<uint8_t> rec(28, 0);
            layout.encode(rec.data());
            return rec;
        };
        // Windows sends no WM_SIZE when the size stays the same, so the height grows by one for
        // each case to have the boxes laid out again.
        panel->SetWindowPos(nullptr, 0, 0, 272, ++height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect client, book;
        panel->GetClientRect(&client);
        book = childRect(*panel, panel->bookBox.m_hWnd);
        EXPECT_EQ(book.Height(), client.Height() - c.less) << c.less;
    }
}

TEST_F(PanelWin, WindowPartRoundTripsAndOffScreenPlacesStay)
{
    panel->SetWindowPos(nullptr, 40, 50, 272, 578, SWP_NOZORDER | SWP_NOACTIVATE);
    uint8_t state[ToolPanelState::kSize];
    panel->SaveToolState(state);
    PanelWindowPart part;
    ASSERT_TRUE(ToolPanelState::readWindowPart(state, part));
    EXPECT_EQ(part.left, 40);
    EXPECT_EQ(part.top, 50);
    EXPECT_EQ(part.visible, 1);
    // Moved away first, so that only the restore can bring it back to 40, 50.
    panel->SetWindowPos(nullptr, 10, 10, 272, 578, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(panel->RestoreToolState(state, sizeof state));
    CRect w;
    panel->GetWindowRect(&w);
    EXPECT_EQ(w.TopLeft(), CPoint(40, 50));
    // At -500 a panel 272 pixels wide would end at -228, wholly off the screen. Such a place is
    // ignored and the panel stays where it stands, instead of being pulled to the edge.
    part.left = part.top = -500;
    ToolPanelState::writeWindowPart(state, part);
    ASSERT_TRUE(panel->RestoreToolState(state, sizeof state));
    panel->GetWindowRect(&w);
    EXPECT_EQ(w.TopLeft(), CPoint(40, 50));
}

TEST(PanelPlace, FitIntoWorkAreaMovesOnlyAsFarAsNeeded)
{
    // A window of 272 by 578 can start at 1024 - 272 = 752 and 738 - 578 = 160 at most. If the
    // window is larger than the area, left and top win: a height of 800 would need a top of 738 -
    // 800 = -62, but is held at 30.
    const RECT work{0, 30, 1024, 738};
    struct Case {
        const char* what;
        RECT window;
        POINT want;
    } cases[] = {
        {"inside stays", {100, 100, 372, 678}, {100, 100}},
        {"past the right edge", {900, 100, 1172, 678}, {752, 100}},
        {"past the bottom: the book was below it", {100, 700, 372, 1278}, {100, 160}},
        {"saved on a wider screen", {1600, 900, 1872, 1478}, {752, 160}},
        {"left of and above the area", {-300, -20, -28, 558}, {0, 30}},
        {"taller than the area: the caption stays on it", {100, 0, 372, 800}, {100, 30}},
        {"wider than the area: its left edge stays on it", {50, 100, 1150, 200}, {0, 100}},
    };
    for (const Case& c : cases) {
        const RECT r = CTarvCmdPanel::FitIntoWorkArea(c.window, work);
        EXPECT_EQ(r.left, c.want.x) << c.what;
        EXPECT_EQ(r.top, c.want.y) << c.what;
        EXPECT_EQ(r.right - r.left, c.window.right - c.window.left) << c.what;
        EXPECT_EQ(r.bottom - r.top, c.window.bottom - c.window.top) << c.what;
    }
}

TEST_F(PanelWin, APanelPartlyOffTheWorkAreaOpensInsideIt)
{
    RECT work;
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    uint8_t state[ToolPanelState::kSize];
    panel->SaveToolState(state);
    PanelWindowPart part;
    ASSERT_TRUE(ToolPanelState::readWindowPart(state, part));
    // Its caption on the screen, its book far below the bottom edge.
    part.left = work.right - 100;
    part.top = work.bottom - 40;
    ToolPanelState::writeWindowPart(state, part);
    ASSERT_TRUE(panel->RestoreToolState(state, sizeof state));
    CRect w;
    panel->GetWindowRect(&w);
    EXPECT_EQ(w.right, work.right);
    EXPECT_EQ(w.bottom, work.bottom);
    EXPECT_EQ(w.Width(), 272);
    // The first place next to a main window wider than the screen.
    panel->SetWindowPos(nullptr, work.right + 200, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SWP_NOSIZE made the two zeros above count for nothing, so the panel starts at full width,
    // 200 pixels beyond the right edge.
    panel->ApplyWindowPart(PanelWindowPart{}, false);
    panel->GetWindowRect(&w);
    EXPECT_EQ(w.right, work.right);
    EXPECT_EQ(w.top, work.top);
}

TEST_F(PanelWin, PenBoxTabsAndTheImageHose)
{
    TvkPenBox& box = panel->penBox;
    ASSERT_EQ(box.Tabs().GetItemCount(), 5);
    // Setting the selection from code sends no change notice, so ShowTabPage must be called to
    // switch the pages.
    box.Tabs().SetCurSel(0);
    box.ShowTabPage();
    panel->SelectTool(CmdPanelTools::ToolImageHose, true);
    EXPECT_TRUE(box.Page(PenPageImage).IsWindowVisible());
    EXPECT_FALSE(box.Page(PenPageBrush).IsWindowVisible());
    panel->SelectTool(CmdPanelTools::ToolBrush, true);
    EXPECT_TRUE(box.Page(PenPageBrush).IsWindowVisible());
    // Another tab: a tool change leaves the pages alone.
    box.Tabs().SetCurSel(2);
    box.ShowTabPage();
    EXPECT_TRUE(box.Page(PenPageSample).IsWindowVisible());
    panel->SelectTool(CmdPanelTools::ToolImageHose, true);
    EXPECT_FALSE(box.Page(PenPageImage).IsWindowVisible());
    // Four tabs: the first shows the options whatever the tool.
    box.Tabs().DeleteItem(0);
    box.Tabs().SetCurSel(0);
    box.ShowTabPage();
    EXPECT_TRUE(box.Page(PenPageOption).IsWindowVisible());
    // The image hose was selected while another tab was showing; the panel must have noted it all
    // the same.
    EXPECT_EQ(panel->penBoxToolShown, CmdPanelTools::ToolImageHose);
}

// Flat: the caption colour of the state. Gradient: the state's image, from
// the caption colour at the left to the gradient colour at the right, made
// once and again when the system colours change.
TEST_F(PanelWin, CaptionPaintsFlatAndGradient)
{
    // Repaints before each reading and takes the pixel at row 8, halfway down the 16-pixel
    // caption.
    auto strip = [&](int x) {
        panel->RedrawWindow();
        HDC dc = ::GetDC(panel->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, 8);
        ::ReleaseDC(panel->m_hWnd, dc);
        return c;
    };
    // Allows a difference of 2 per channel, because the end columns of a gradient need not hit the
    // end colours exactly. The flat caption is compared without tolerance.
    auto alike = [](COLORREF a, COLORREF b) {
        auto d = [](int x, int y) { return x > y ? x - y : y - x; };
        return d(GetRValue(a), GetRValue(b)) <= 2 && d(GetGValue(a), GetGValue(b)) <= 2 &&
               d(GetBValue(a), GetBValue(b)) <= 2;
    };
    CRect client;
    panel->GetClientRect(&client);
    // The caption fills columns 1 to width - 2, between two columns of button face. The gradient
    // image is therefore width - 2 wide: a client width of 272 would leave 270 columns.
    const int last = client.Width() - 2;
    panel->captionStyle = 0;
    for (int active : {0, 1}) {
        panel->appActive = active;
        const COLORREF want = ::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        EXPECT_EQ(strip(1), want) << active;
        EXPECT_EQ(strip(last), want) << active;
        EXPECT_EQ(strip(0), ::GetSysColor(COLOR_BTNFACE));
        EXPECT_TRUE(fw::test::SaveWindowShot(panel->m_hWnd, active ? "panel-flat-active" : "panel-flat-inactive"));
    }

    panel->captionStyle = 1;
    for (int active : {0, 1}) {
        panel->appActive = active;
        const COLORREF left = ::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        const COLORREF right = ::GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        EXPECT_TRUE(alike(strip(1), left)) << active << ": " << std::hex << strip(1) << " not " << left;
        EXPECT_TRUE(alike(strip(last), right)) << active << ": " << std::hex << strip(last) << " not " << right;
        EXPECT_EQ(strip(0), ::GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(strip(client.Width() - 1), ::GetSysColor(COLOR_BTNFACE));
        EXPECT_TRUE(fw::test::SaveWindowShot(panel->m_hWnd,
                                             active ? "panel-gradient-active" : "panel-gradient-inactive"));
    }
    const QV::FBitmapRGB* image = panel->CaptionBitmap(1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, client.Width() - 2);
    EXPECT_EQ(image->height, client.Height());
    strip(1);
    EXPECT_EQ(panel->CaptionBitmap(1), image) << "made again for a paint";
    panel->SendMessage(WM_SYSCOLORCHANGE);
    // Only its presence is checked: a new image may be given the address of the old one, so
    // comparing pointers would prove nothing.
    EXPECT_NE(panel->CaptionBitmap(1), nullptr);
}

} // namespace panel_win_test
