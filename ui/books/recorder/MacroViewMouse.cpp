// The recorder list's mouse: the two boxes, selection on release, drags of
// tracks and recorders with the drop marker, scrolling while the pointer is
// outside and the right-button menu.
#include <windows.h>

#include "ui/books/recorder/CEleMacroView.h"
#include "ui/books/recorder/TvkEleMacro.h"
#include "ui/controls/PaletteHandlers.h"

namespace {

// Starts zeroed, so a failed call yields an empty area.
RECT clientOf(HWND w)
{
    RECT r{};
    ::GetClientRect(w, &r);
    return r;
}

}   // namespace

void CEleMacroView::OnLButtonDown(UINT, CPoint pt)
{
    const RECT c = clientOf(m_hWnd);
    const RecorderBook::Hit hit = book.hitTest(pt.x, pt.y, c.right, c.bottom);
    switch (hit.part) {
    case RecorderBook::Part::UpperBox: book.toggleEnabled(hit.item); break;
    case RecorderBook::Part::LowerBox: book.toggleShowDialog(hit.item); break;
    case RecorderBook::Part::Body:
        // A press on a row's body selects nothing yet; the release decides between click and drop.
        // Capture keeps moves and the release coming while the pointer is outside, and the timer
        // scrolls even when the pointer rests there and sends no moves.
        if (book.beginDrag(hit.item)) {
            SetCapture();
            ShowDropMarker({});
            SetTimer(kScrollTimer, kScrollPeriod);
        }
        break;
    case RecorderBook::Part::None: break;
    }
}

void CEleMacroView::OnMouseMove(UINT, CPoint pt)
{
    if (!book.dragging())
        return;
    ShowDropMarker(book.dropBoundary(pt.y, ClientHeight()));
}

void CEleMacroView::OnLButtonUp(UINT, CPoint pt)
{
    PaletteOnLButtonUp(this);
    if (!book.dragging())
        return;
    KillTimer(kScrollTimer);
    ::ReleaseCapture();
    ShowDropMarker({});
    const RECT c = clientOf(m_hWnd);
    const RecorderBook::Hit hit = book.hitTest(pt.x, pt.y, c.right, c.bottom);
    // Released on the item it started from, the drag was a plain click and becomes a selection;
    // released elsewhere, the item goes to the boundary nearest the model's reading of pt.y.
    if (hit.part != RecorderBook::Part::None && hit.item == book.dragSource()) {
        book.cancelDrag();
        book.select(hit.item);
    } else {
        book.drop(book.dropBoundary(pt.y, c.bottom));
    }
    refresh();
}

void CEleMacroView::OnRButtonUp(UINT, CPoint pt)
{
    if (!page)
        return;
    POINT screen{pt.x, pt.y};
    ::ClientToScreen(m_hWnd, &screen);
    // The menu is placed in screen coordinates, while the message gives client ones.
    page->TrackMenu(&screen);
    focusMainWindow();
}

void CEleMacroView::OnTimer(UINT_PTR id)
{
    if (id != kScrollTimer || !book.dragging())
        return;
    // A timer message has no pointer position, so it is asked for here.
    POINT p;
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    const RECT c = clientOf(m_hWnd);
    // Scrolling needs the pointer straight above or below the list; off to the side it pauses.
    // Each 150 ms tick moves one row, and upward it ends at row 0.
    if (p.x < 0 || p.x >= c.right)
        return;
    if (p.y < 0 && book.firstVisibleRow() > 0)
        ScrollToRow(book.firstVisibleRow() - 1);
    else if (p.y >= c.bottom)
        ScrollToRow(book.firstVisibleRow() + 1);
}

void CEleMacroView::ShowDropMarker(const RecorderBook::Boundary& b)
{
    if (!dropMarker.m_hWnd)
        return;
    int top = 0;
    if (b.kind == RecorderBook::BoundaryKind::Row) {
        // The marker is three pixels high and straddles the row's upper edge: visible row 2 begins
        // at 74, so it covers 73 to 75.
        top = RecorderBook::kRowHeight * book.visibleRow(b.item) - 1;
    } else if (b.kind == RecorderBook::BoundaryKind::End) {
        // Straddles the last row's lower edge: with 5 rows and row 1 first, 37 * 3 + 36 gives 147,
        // one pixel above the edge at 148.
        top = RecorderBook::kRowHeight * (book.rowCount() - 1 - book.firstVisibleRow()) + 36;
    } else {
        dropMarker.ShowWindow(SW_HIDE);
        return;
    }
    dropMarker.MoveWindow(0, top, 280, 3, true);
    dropMarker.ShowWindow(SW_SHOWNA);
}
