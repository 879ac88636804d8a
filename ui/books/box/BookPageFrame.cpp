/*
 * Sets up and lays out the controls the book pages share, turns scroll messages into row numbers
 * and runs the pages' popup menus. A page binds its controls first, then places them and refreshes
 * the bar on each size change. The range set by that refresh is the one later scroll requests are
 * clamped to.
 */
#include "ui/books/box/BookPageFrame.h"

#include "framework/Globals.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/controls/ScrollStep.h"

namespace tv::books {

bool InitBookPage(CDialog& page, CMenuButton& button, UINT buttonId, int buttonWidth, CScrollBar& bar,
                  UINT barId)
{
    // Only the menu button is required: if the scroll bar cannot be bound, the page still counts
    // as set up.
    if (!button.SubclassDlgItem(buttonId, &page))
        return false;
    if (HFONT font = CPaletteDialog::PaletteFont())
        button.SetFont(font, false);
    button.MoveWindow(7, 2, buttonWidth, 18);
    if (bar.SubclassDlgItem(barId, &page)) {
        bar.SetScrollRange(0, 0);
        bar.SetScrollPos(0);
    }
    return true;
}

void PlaceBookPageList(CWnd& list, CScrollBar& bar, int cx, int cy)
{
    // Each control is tested by itself, as a size may come before it is bound. For cx 200 and cy
    // 300 the list is 180 wide and 276 high, and the bar spans x 182 to 198.
    if (list.GetSafeHwnd())
        list.MoveWindow(0, kPageListTop, cx - 20, cy - 24);
    if (bar.GetSafeHwnd())
        bar.MoveWindow(cx - 18, kPageListTop, kPageScrollWidth, cy - 24);
}

int ScrolledBookRow(const CScrollBar& bar, UINT code, UINT pos)
{
    int lo = 0, hi = 0;
    bar.GetScrollRange(&lo, &hi);
    const int p = scrollStep(int(code), bar.GetScrollPos(), int(pos), hi);
    // With a range of 0 to 7, a step to 9 gives 7 and a step to -1 gives 0.
    return p < lo ? lo : p > hi ? hi : p;
}

int ScrollBookBar(CScrollBar& bar, UINT code, UINT pos)
{
    const int p = ScrolledBookRow(bar, code, pos);
    bar.SetScrollPos(p);
    return p;
}

void ShowBookListScroll(CScrollBar& bar, CWnd& list, int count, int firstRow)
{
    if (!bar.m_hWnd)
        return;
    CRect lr(0, 0, 0, 0);
    if (list.m_hWnd)
        list.GetClientRect(&lr);
    const auto s = layers::LayerScrollState(count, firstRow, lr.Height());
    if (s.enabled) {
        bar.EnableWindow(true);
        // The range goes before the position, because Windows limits a position to the range in
        // force.
        bar.SetScrollRange(0, s.maximum, false);
        bar.SetScrollPos(s.position);
    } else {
        bar.SetScrollRange(0, 0, false);
        bar.SetScrollPos(0);
        bar.EnableWindow(false);
    }
}

void TrackBookMenu(CWnd& owner, UINT menuId, const POINT* at, const std::function<void(HMENU sub)>& grey,
                   const std::function<void(UINT menuId, HMENU sub)>& hook)
{
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuId));
    if (!menu)
        return;
    HMENU sub = ::GetSubMenu(menu, 0);
    // Greying comes before the branch, so a hook sees the same item states a user would. The
    // handle is valid only until the menu is destroyed below.
    grey(sub);
    if (hook) {
        hook(menuId, sub);
    } else {
        // The point is in screen coordinates. The chosen command reaches the owner as WM_COMMAND,
        // since no return flag is passed.
        POINT p{};
        if (at)
            p = *at;
        else
            ::GetCursorPos(&p);
        ::TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_LEFTBUTTON, p.x, p.y, 0, owner.m_hWnd, nullptr);
    }
    ::DestroyMenu(menu);
}

void TrackBookMenu(CWnd& owner, UINT menuId, const POINT* at, const std::function<void(HMENU sub)>& grey,
                   const std::function<void(HMENU sub)>& hook)
{
    std::function<void(UINT, HMENU)> withId;
    // Without a hook the wrapper must stay empty, or the other overload would take it for a hook
    // and show no menu.
    if (hook)
        withId = [&hook](UINT, HMENU sub) { hook(sub); };
    TrackBookMenu(owner, menuId, at, grey, withId);
}

void OnBookMenuButton(CWnd& page, const CMenuButton& button, const std::function<void(POINT at)>& track)
{
    CRect r;
    button.GetWindowRect(&r);
    track(POINT{r.left, r.bottom + 1});
    PaletteOnLButtonUp(&page);
}

}   // namespace tv::books
