#pragma once
// What every book page shares: its menu button at the top left, its list
// under it and its vertical scroll bar at the right.
#include <functional>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "ui/controls/CMenuButton.h"

namespace tv::books {

constexpr int kPageListTop = 22;
constexpr int kPageScrollWidth = 16;

// Binds the menu button and places it at (7, 2) with the given width, in
// the palette font; empties the scroll bar's range.
bool InitBookPage(CDialog& page, CMenuButton& button, UINT buttonId, int buttonWidth, CScrollBar& bar,
                  UINT barId);
// The list at (0, 22, cx - 20, cy - 24), the scroll bar at (cx - 18, 22, 16, cy - 24).
void PlaceBookPageList(CWnd& list, CScrollBar& bar, int cx, int cy);
// The row the page's scroll bar asks for: a line is one row, a page two,
// kept inside the bar's range.
int ScrolledBookRow(const CScrollBar& bar, UINT code, UINT pos);
// The same row, set on the bar.
int ScrollBookBar(CScrollBar& bar, UINT code, UINT pos);
// The scroll bar of a list showing count rows from firstRow: its range
// while the rows overrun the list, else empty and disabled.
void ShowBookListScroll(CScrollBar& bar, CWnd& list, int count, int firstRow);
// Loads menu `menuId`, greys its first popup and tracks it for `owner` at
// `at` (the cursor when null); a test's hook, when set, sees it instead.
void TrackBookMenu(CWnd& owner, UINT menuId, const POINT* at, const std::function<void(HMENU sub)>& grey,
                   const std::function<void(UINT menuId, HMENU sub)>& hook);
void TrackBookMenu(CWnd& owner, UINT menuId, const POINT* at, const std::function<void(HMENU sub)>& grey,
                   const std::function<void(HMENU sub)>& hook);
// A press of the page's menu button: `track` shows the page's menu just
// under the button, then the focus goes back to the document.
void OnBookMenuButton(CWnd& page, const CMenuButton& button, const std::function<void(POINT at)>& track);

}   // namespace tv::books
