// The channel list in its page: rows of the layer the layer list chose,
// rows after the display-mask commands and their undo, row clicks that set
// the edit target, eye clicks and drags, the right-button menu, the
// scroll-bar rule and each row's thumbnail.
#include "document/TvkPinsel.h"
#include "engine/host/CacheIcon.h"
#include "ui/books/box/BookPanel.h"
#include "ui/books/box/TvkEleBox.h"
#include "ui/books/box/tests/BookPageWinFixture.h"
#include "ui/books/box/tests/BookWinFakes.h"

#include "framework/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace channel_view_win_test {

using namespace book_win_fakes;

class ChannelViewWin : public BookPageWin<TvkEleChannel, TvkEleBox::ChannelPage, &TvkEleBox::channelPage> {
protected:
    QV::FBitmap* background() { return (*doc.data)[0]; }
};

TEST_F(ChannelViewWin, RowsFollowTheLayerListAndTheMaskCommands)
{
    ASSERT_EQ(list().node, background());
    EXPECT_EQ(list().Count(), 4);
    EXPECT_EQ(list().selected, 0);
    idle();
    EXPECT_EQ(list().icons.size(), 4u);   // one thumbnail a row
    command(34917);
    EXPECT_EQ(list().Count(), 5);
    EXPECT_EQ(list().selected, 4);
    EXPECT_EQ(doc.image.activeChannel, 4);
    idle();
    EXPECT_EQ(list().icons.size(), 5u);
    // Undo takes the mask away: row 4 and its thumbnail go, the composite is chosen.
    doc.image.undo.Undo();
    EXPECT_EQ(background()->secondary, nullptr);
    EXPECT_EQ(list().selected, 0);
    EXPECT_EQ(doc.image.activeChannel, 0);
    EXPECT_EQ(list().icons.size(), 4u);
    EXPECT_TRUE(list().refreshPending);
    EXPECT_TRUE(list().IdleUpdate(5));
    EXPECT_FALSE(list().refreshPending);
    doc.image.undo.Redo();
    EXPECT_EQ(list().Count(), 5);
    // A group and an adjustment layer have no rows.
    box->layerPage.list.SelectIndex(3);
    EXPECT_EQ(list().Count(), 0);
    EXPECT_TRUE(list().icons.empty());
    box->layerPage.list.SelectIndex(5);
    EXPECT_EQ(list().Count(), 0);
    EXPECT_FALSE(list().IdleUpdate(5));
}

TEST_F(ChannelViewWin, RowClicksChooseTheEditTarget)
{
    const int activations = hooks.frame.activations;
    click(100, 2 * 37 + 10);
    EXPECT_EQ(list().selected, 2);
    EXPECT_EQ(doc.image.activeLayer, 0);
    EXPECT_EQ(doc.image.activeChannel, 2);
    EXPECT_GT(hooks.frame.activations, activations);
    // Released below the last row: the last row. A press there does nothing.
    click(100, 6 * 37);
    EXPECT_EQ(list().selected, 2);
    list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 37 + 5));
    list().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 6 * 37));
    EXPECT_EQ(list().selected, 3);
    EXPECT_EQ(doc.image.activeChannel, 3);
    // The layer list choosing the layer again gives the composite.
    box->layerPage.list.SelectIndex(0);
    EXPECT_EQ(list().selected, 0);
}

TEST_F(ChannelViewWin, EyeClicksAndDragsSetVisibility)
{
    const int modified = doc.owner.modified;
    QV::FBitmap* red = background()->channel(0);
    ASSERT_TRUE(red->visible);
    click(10, 37 + 10);
    EXPECT_FALSE(red->visible);
    EXPECT_FALSE(red->editable);   // a hidden plane is not edited either
    EXPECT_GT(doc.owner.modified, modified);
    EXPECT_EQ(list().selected, 0);   // an eye click selects nothing
    click(10, 37 + 10);
    EXPECT_TRUE(red->visible);
    // From row 0 down to row 3: rows 1 to 3 take row 0's new flag.
    list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_FALSE(background()->visible);
    list().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 3 * 37 + 10));
    list().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 3 * 37 + 10));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(background()->channel(i)->visible) << i;
    EXPECT_EQ(list().selected, 0);
    // Outside the eye column a move changes nothing.
    list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    list().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 2 * 37 + 10));
    list().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 2 * 37 + 10));
    EXPECT_TRUE(background()->visible);
    EXPECT_FALSE(background()->channel(1)->visible);
}

TEST_F(ChannelViewWin, RightButtonSelectsTheRowAndOpensTheListMenu)
{
    command(34917);
    list().SelectChannel(0);
    list().SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 4 * 37 + 5));
    ASSERT_EQ(menus, std::vector<UINT>({TvkEleChannel::kListMenu}));
    EXPECT_EQ(list().selected, 4);
    EXPECT_EQ(greyed, std::vector<UINT>({34917u, 34954u}));
    // Copy from the menu, then paste on another layer.
    command(34953);
    ASSERT_NE(page().held.node(), nullptr);
    box->layerPage.list.SelectIndex(2);
    list().SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 1));
    EXPECT_EQ(greyed, std::vector<UINT>({34952u, 34953u, 34918u}));
    command(34954);
    EXPECT_NE((*doc.data)[2]->secondary, nullptr);
    EXPECT_EQ(list().Count(), 5);
    EXPECT_EQ(list().selected, 4);
}

TEST_F(ChannelViewWin, ScrollBarCountsThirtyNinePixelsARow)
{
    list().MoveWindow(0, 22, 200, 5 * 39 - 1);
    page().UpdateScroll();
    EXPECT_FALSE(page().scrollBar.IsWindowEnabled());   // four rows fit
    command(34917);
    EXPECT_TRUE(page().scrollBar.IsWindowEnabled());   // five rows of 37 would fit, but 194 / 39 < 5
    int lo = 0, hi = 0;
    page().scrollBar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(hi, 4);
    page().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(page().scrollBar.m_hWnd));
    EXPECT_EQ(list().firstRow, 1);
    click(100, 10);   // the first row shown is channel 1
    EXPECT_EQ(list().selected, 1);
    list().MoveWindow(0, 22, 200, 5 * 39);
    list().SetFirstRow(0);
    page().UpdateScroll();
    EXPECT_FALSE(page().scrollBar.IsWindowEnabled());
}

// Each plane's row shows the plane's own picture, as its icon holds it,
// each 2 x 2 block averaged; the painted rows and the idle pass alike.
TEST_F(ChannelViewWin, ThumbnailsShowEachPlane)
{
    QV::FBitmap* layer = background();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            layer->channel(0)->setValueAt(QV::Point(x, y), uint16_t(x * 1024), false);
            layer->channel(1)->setValueAt(QV::Point(x, y), uint16_t(y * 1024), false);
            layer->channel(2)->setValueAt(QV::Point(x, y), uint16_t((x + y) * 512), false);
        }
    list().ReleaseIcons();
    owner.ShowWindow(SW_SHOWNOACTIVATE);
    box->ShowWindow(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(list().IsWindowVisible());
    // The average of a block of the icon's 8-bit plane, as the 16-bit tile
    // the thumbnail is made from carries it.
    auto expected = [](const uint8_t* plane, int x, int y) {
        const uint8_t* p = plane + 2 * y * 64 + 2 * x;
        return uint8_t(((uint32_t(p[0]) + p[1] + p[64] + p[65]) * 257 >> 2) >> 8);
    };
    auto check = [&](const char* pass) {
        HDC dc = ::GetDC(list().m_hWnd);
        for (int row = 1; row <= 3; ++row) {
            const uint8_t* px = list().IconFor(layer->channel(row - 1))->pixels().data();
            int white = 0, wrong = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const COLORREF c = ::GetPixel(dc, 24 + x, row * 37 + 3 + y);
                    white += c == RGB(255, 255, 255);
                    const COLORREF want = RGB(expected(px, x, y), expected(px + 4096, x, y),
                                              expected(px + 8192, x, y));
                    wrong += c != want;
                }
            EXPECT_LT(white, 32 * 32) << pass << " row " << row;
            EXPECT_EQ(wrong, 0) << pass << " row " << row;
        }
        ::ReleaseDC(list().m_hWnd, dc);
    };
    // The idle pass renders the icons and draws each row it rendered.
    list().UpdateWindow();
    idle();
    check("idle");
    list().Invalidate(true);
    list().UpdateWindow();
    pump();
    check("paint");
    owner.ShowWindow(SW_HIDE);
}

}   // namespace channel_view_win_test
