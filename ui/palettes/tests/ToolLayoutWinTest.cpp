// The tool-window layout applied to a live panel: boxes, heights, pages,
// the pen box's tabs and the book box.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/common/testing/PendingMessages.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "ui/palettes/ToolLayoutApply.h"
#include "ui/palettes/tests/PanelWinFixture.h"

namespace tool_layout_win_test {

using namespace toolbox;

using ui_testing::pump;

// Builds a layout choice from its box numbers, with -1 where a row is unused. rowCount is an
// index, not a count: 0 stands for three rows, 1 for four (d given) and 2 for five (e given). In
// the valid layouts below, 0 is the colour box and 1 the tool box, while the pen box takes the
// highest number: 2 of three, 3 of four, 4 of five.
ToolBoxLayoutRecord rows(int a, int b, int c, int d = -1, int e = -1)
{
    ToolBoxLayoutRecord r;
    const int v[5] = {a, b, c, d, e};
    for (int i = 0; i < 5; ++i)
        r.row[i] = v[i];
    r.rowCount = e != -1 ? 2 : d != -1 ? 1 : 0;
    return r;
}

std::string text(const CRect& r)
{
    // Edges in the order left, top, right, bottom. Checks compare these strings instead of the
    // rectangles, so a failure prints both sets of numbers.
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class ToolLayoutWin : public PanelWinFixture {
protected:
    void AfterCreate() override
    {
        // IsWindowVisible is true only when the parents are visible too, so the panel must be
        // shown before a test asks about its boxes.
        panel->ShowPanel(true);
        pump();
    }
    CRect placeOf(CWnd& w) { return placeOf(w.m_hWnd); }
    CRect placeOf(HWND w)
    {
        CRect r;
        ::GetWindowRect(w, &r);
        // GetWindowRect answers in screen coordinates; after this step the result no longer
        // depends on where the panel stands on the screen.
        panel->ScreenToClient(&r);
        return r;
    }
    // The pen box's tabs in the panel's client coordinates.
    std::vector<CRect> tabPlaces()
    {
        std::vector<CRect> places;
        // TCM_GETITEMRECT answers relative to the tab control, so both corners are mapped to the
        // panel, where they can be compared with placeOf.
        CTabCtrl& tc = panel->penBox.Tabs();
        for (int i = 0; i < tc.GetItemCount(); ++i) {
            CRect r;
            ::SendMessageA(tc.m_hWnd, TCM_GETITEMRECT, WPARAM(i), LPARAM(&r));
            ::MapWindowPoints(tc.m_hWnd, panel->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            places.push_back(r);
        }
        return places;
    }
    // The controls a page shows, in the panel's client coordinates.
    std::vector<std::pair<int, CRect>> shownControls(CWnd& page)
    {
        // Looks at the child's own WS_VISIBLE style rather than IsWindowVisible, so the controls
        // of a page that is itself hidden are still listed.
        std::vector<std::pair<int, CRect>> controls;
        for (HWND c = ::GetWindow(page.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (::GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE)
                controls.emplace_back(::GetDlgCtrlID(c), placeOf(c));
        return controls;
    }
    std::string tabText(int i)
    {
        char text[64] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(panel->penBox.Tabs().m_hWnd, TCM_GETITEMA, WPARAM(i), LPARAM(&item));
        return text;
    }
    bool apply(const ToolBoxLayoutRecord& r)
    {
        ToolLayoutTargets t{*panel, nullptr, nullptr, bookBarMode, savedHeight};
        const bool ok = applyToolLayout(t, r);
        pump();
        return ok;
    }

    int bookBarMode = 0;
    // Written by the layout: it starts at 0 and the book box test reads 700 from it. The fixture
    // keeps it between calls, so a second apply in one test starts from the height remembered by
    // the first.
    int savedHeight = 0;
};

// One panel goes from five rows to four to three, so the later steps also have to bring back pages
// that an earlier one moved out.
TEST_F(ToolLayoutWin, ThreeFourAndFiveRows)
{
    struct Row {
        CWnd* box;
        int y, h;
    };
    CTarvCmdPanel& p = *panel;
    // Five rows: every box its own row, three tabs left.
    ASSERT_TRUE(apply(rows(4, 3, 2, 1, 0)));
    // A box's top is the top above it plus the height above it: 16 + 137 = 153, 153 + 116 = 269,
    // 269 + 116 = 385, 385 + 144 = 529.
    const Row five[] = {{&p.penBox, 16, 137}, {&p.optionBox, 153, 116}, {&p.brushBox, 269, 116},
                        {&p.toolBox, 385, 144}, {&p.colorBox, 529, 137}};
    for (const Row& r : five) {
        const CRect at = placeOf(*r.box);
        EXPECT_EQ(at.left, -3);
        EXPECT_EQ(at.top, r.y);
        EXPECT_EQ(at.Width(), 272);
        EXPECT_EQ(at.Height(), r.h);
        EXPECT_TRUE(r.box->IsWindowVisible());
    }
    EXPECT_EQ(::GetParent(p.penBox.Page(PenPageBrush).m_hWnd), p.brushBox.m_hWnd);
    EXPECT_EQ(::GetParent(p.penBox.Page(PenPageImage).m_hWnd), p.brushBox.m_hWnd);
    EXPECT_EQ(::GetParent(p.penBox.Page(PenPageOption).m_hWnd), p.optionBox.m_hWnd);
    EXPECT_EQ(p.penBox.Tabs().GetItemCount(), 3);
    EXPECT_EQ(tabText(0), "ｻﾝﾌﾟﾙ");

    // Four rows: the option page back in the pen box as its first tab.
    ASSERT_TRUE(apply(rows(0, 1, 2, 3)));
    // The heights belong to the boxes, not the rows: the tool box is 144 high here in the second
    // row as it was in the fourth.
    const Row four[] = {{&p.colorBox, 16, 137}, {&p.toolBox, 153, 144}, {&p.brushBox, 297, 116},
                        {&p.penBox, 413, 137}};
    for (const Row& r : four) {
        EXPECT_EQ(placeOf(*r.box).top, r.y);
        EXPECT_EQ(placeOf(*r.box).Height(), r.h);
    }
    EXPECT_FALSE(p.optionBox.IsWindowVisible());
    EXPECT_EQ(::GetParent(p.penBox.Page(PenPageOption).m_hWnd), p.penBox.Tabs().m_hWnd);
    EXPECT_EQ(p.penBox.Tabs().GetItemCount(), 4);
    EXPECT_EQ(tabText(0), "ｵﾌﾟｼｮﾝ");

    // Back to three rows: all five tabs, brush first.
    p.penBox.Tabs().SetCurSel(2);
    ASSERT_TRUE(apply(rows(0, 1, 2)));
    EXPECT_EQ(placeOf(p.penBox).top, 297);
    EXPECT_FALSE(p.brushBox.IsWindowVisible());
    EXPECT_EQ(p.penBox.Tabs().GetItemCount(), 5);
    EXPECT_EQ(tabText(0), "ﾌﾞﾗｼ");
    EXPECT_EQ(tabText(1), "ｵﾌﾟｼｮﾝ");
    // The selection follows the page, not the index: the brush tab comes in at the front, so what
    // was tab 2 of four is now tab 3 of five.
    EXPECT_EQ(p.penBox.Tabs().GetCurSel(), 3);
    EXPECT_EQ(::GetParent(p.penBox.Page(PenPageBrush).m_hWnd), p.penBox.Tabs().m_hWnd);
}

// A page taken out of the pen box fills its own box from the top, with every
// control inside that box and off the pen box's tabs; the pages that stay
// under the tabs keep their place below them.
TEST_F(ToolLayoutWin, PagesInTheirOwnBoxesFitThemAndTabbedPagesSitBelowTheTabs)
{
    CTarvCmdPanel& p = *panel;
    struct Layout {
        const char* name;
        ToolBoxLayoutRecord record;
        std::vector<PenPage> ownBoxPages;
    };
    // The layouts run in this order on the same panel, so the last one starts with three pages out
    // of the pen box and must find them all back under the tabs.
    const Layout layouts[] = {
        {"four rows", rows(0, 1, 2, 3), {PenPageBrush, PenPageImage}},
        {"five rows", rows(0, 1, 2, 3, 4), {PenPageBrush, PenPageImage, PenPageOption}},
        {"five rows, pen box first", rows(4, 3, 2, 1, 0), {PenPageBrush, PenPageImage, PenPageOption}},
        {"three rows", rows(0, 1, 2), {}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(apply(l.record));
        const std::vector<CRect> tabs = tabPlaces();
        // With no tabs, the overlap checks below would pass without having compared anything.
        ASSERT_FALSE(tabs.empty());
        for (PenPage page : l.ownBoxPages) {
            SCOPED_TRACE(int(page));
            CPaletteDialog& pg = p.penBox.Page(page);
            // The brush and image pages share the brush box; of the pages listed here, just the
            // option page goes to the option box.
            CWnd& box = page == PenPageOption ? static_cast<CWnd&>(p.optionBox) : static_cast<CWnd&>(p.brushBox);
            ASSERT_EQ(::GetParent(pg.m_hWnd), box.m_hWnd);
            CRect client, at;
            box.GetClientRect(&client);
            pg.GetWindowRect(&at);
            box.ScreenToClient(&at);
            EXPECT_EQ(text(at), text(client));
            const CRect boxAt = placeOf(box);
            const auto controls = shownControls(pg);
            EXPECT_FALSE(controls.empty());
            for (const auto& [id, c] : controls) {
                EXPECT_GE(c.top, boxAt.top) << "control " << id << " " << text(c);
                EXPECT_LE(c.bottom, boxAt.bottom) << "control " << id << " " << text(c);
                for (const CRect& t : tabs) {
                    // IntersectRect returns false when the common area is empty, so a control that
                    // merely touches a tab's edge passes.
                    CRect both;
                    EXPECT_FALSE(both.IntersectRect(c, t)) << "control " << id << " " << text(c) << " under a tab " << text(t);
                }
            }
        }
        // The pages under the tabs: 2 in and 21 down, below the tab row.
        CRect pen;
        p.penBox.GetClientRect(&pen);
        // The lowest edge of any tab, which also holds if the tabs are stacked in more than one
        // row.
        int tabBottom = 0;
        for (const CRect& t : tabs)
            tabBottom = std::max(tabBottom, int(t.bottom));
        for (int i = PenPageBrush; i <= PenPageTexture; ++i) {
            CPaletteDialog& pg = p.penBox.Page(PenPage(i));
            if (::GetParent(pg.m_hWnd) != p.penBox.Tabs().m_hWnd)
                continue;
            SCOPED_TRACE(i);
            CRect at;
            pg.GetWindowRect(&at);
            p.penBox.Tabs().ScreenToClient(&at);
            // The page is as wide as the pen box's client area, shifted right by 2, and ends at
            // its height: for a client area of 266 x 130 that is (2, 21, 268, 130).
            EXPECT_EQ(text(at), text(CRect(2, 21, 2 + pen.Width(), pen.Height())));
            EXPECT_GE(placeOf(pg.m_hWnd).top, tabBottom);
        }
    }
}

TEST_F(ToolLayoutWin, AnInvalidChoiceChangesNothing)
{
    const CRect pen = placeOf(panel->penBox);
    const int tabs = panel->penBox.Tabs().GetItemCount();
    // In turn: box 0 twice, a number too high for three rows, box 2 twice among four, and five
    // rows with a gap at the fourth. The starting state is compared after each one, so a partly
    // applied choice would show.
    for (const ToolBoxLayoutRecord& r : {rows(0, 0, 2), rows(0, 1, 3), rows(0, 1, 2, 2), rows(0, 1, 2, -1, 3)}) {
        EXPECT_FALSE(apply(r));
        EXPECT_EQ(placeOf(panel->penBox), pen);
        EXPECT_EQ(panel->penBox.Tabs().GetItemCount(), tabs);
    }
}

TEST_F(ToolLayoutWin, BookBoxBelowTheLastRow)
{
    // Four rows end at 550, so a height of 700 leaves room for the book box and the panel keeps
    // its size.
    panel->SetWindowPos(nullptr, 0, 0, 272, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    ASSERT_TRUE(apply(rows(0, 1, 2, 3)));
    CRect w;
    panel->GetWindowRect(&w);
    EXPECT_EQ(savedHeight, 700);
    EXPECT_EQ(w.Height(), 700);
    const CRect book = placeOf(panel->bookBox);
    EXPECT_EQ(book.top, 550);
    EXPECT_EQ(book.left, -3);
    EXPECT_TRUE(panel->bookBox.IsWindowVisible());
    // Five rows need more than the remembered height: the panel grows.
    ASSERT_TRUE(apply(rows(0, 1, 2, 3, 4)));
    panel->GetWindowRect(&w);
    // The fifth row moves the end of the rows to 666, and 666 + 100 is more than the 700
    // remembered.
    EXPECT_EQ(w.Height(), 666 + 100);
    EXPECT_EQ(placeOf(panel->bookBox).top, 666);
    EXPECT_EQ(bookBarMode, 0);
}

} // namespace tool_layout_win_test
