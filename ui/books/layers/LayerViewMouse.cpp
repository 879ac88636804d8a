// The layer list's mouse: selection, the eye and mask cells, the visibility
// drag, row drags with their insertion line and group frame, scrolling
// while dragging outside, opening a group and the right-button menu.

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/aids/AidTree.h"
#include "framework/App.h"
#include "ui/books/layers/CEleLayerView.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/books/layers/TvkEleLayer.h"
#include "ui/controls/PaletteHandlers.h"

namespace rows = tv::books::layers;

namespace {

// Indexes into markers. The four sides of the group frame follow one another, so ShowGroupFrame
// can loop from FrameTop to FrameRight; a new marker must not go between them.
enum Marker { InsertLine = 0, FrameTop, FrameBottom, FrameLeft, FrameRight };

}   // namespace

void CEleLayerView::HideMarkers()
{
    ShowInsertLine(-1);
    ShowGroupFrame(-1);
}

// Takes a child index, not a row, and a negative index hides the line. lineShownAt remembers what
// is on screen, so repeated mouse moves shift the window without showing it again.
void CEleLayerView::ShowInsertLine(int index)
{
    CStatic& line = markers[InsertLine];
    if (!line.m_hWnd)
        return;
    if (index < 0) {
        if (lineShownAt != -1)
            line.ShowWindow(SW_HIDE);
        lineShownAt = -1;
        return;
    }
    const int count = rows::ChildCount(group);
    // Index count is the top: the line goes above the first row.
    const int row = rows::RowForChildIndex(index, count, firstRow);
    // The line starts 36 pixels below the row's top, on its lower edge, because the dragged layer
    // lands beneath the row with this index.
    line.MoveWindow(0, row * rows::kRowHeight + 36, kBarWidth, 3);
    if (lineShownAt == -1)
        line.ShowWindow(SW_SHOWNA);
    lineShownAt = index;
}

// Frames the group that would receive the dragged layer, using four thin windows as its sides. As
// with the insertion line, a negative index hides it and frameShownAt saves needless show and hide
// calls.
void CEleLayerView::ShowGroupFrame(int index)
{
    if (!markers[FrameTop].m_hWnd)
        return;
    if (index < 0) {
        if (frameShownAt != -1)
            for (int i = FrameTop; i <= FrameRight; ++i)
                markers[i].ShowWindow(SW_HIDE);
        frameShownAt = -1;
        return;
    }
    const int r = rows::RowForChildIndex(index, rows::ChildCount(group), firstRow);
    const int y = r * rows::kRowHeight - 1;
    markers[FrameTop].MoveWindow(0, y, kBarWidth, 3);
    markers[FrameBottom].MoveWindow(0, r * rows::kRowHeight + 36, kBarWidth, 3);
    markers[FrameLeft].MoveWindow(0, y, 3, 39);
    markers[FrameRight].MoveWindow(276, y, 3, 39);
    // SW_SHOWNA shows the sides without activating them, so a drag in progress does not lose the
    // active window.
    if (frameShownAt == -1)
        for (int i = FrameTop; i <= FrameRight; ++i)
            markers[i].ShowWindow(SW_SHOWNA);
    frameShownAt = index;
}

// The part of the row that was hit decides what the drag will be. Nothing is selected here: a
// press on the body only notes the source, and OnLButtonUp decides between a click and a move.
void CEleLayerView::OnLButtonDown(UINT, CPoint pt)
{
    if (!group)
        return;
    const int count = group->count();
    const int row = rows::RowAtY(pt.y);
    const int index = rows::ChildIndexForRow(row, count, firstRow);
    QV::FBitmap* child = ChildAt(group, index);
    if (!child)
        return;
    const int top = row * rows::kRowHeight;
    switch (rows::HitRowPart(pt.x, pt.y - top)) {
    case rows::RowPart::EyeCell: {
        child->setVisibleAll(!child->visible);
        MarkModified();
        CRect cell(0, top, 22, top + 19);
        InvalidateRect(&cell, false);
        // The pressed layer has already changed its state, and OnMouseMove copies that new state
        // to the other rows the drag takes in.
        visibilityDrag = index;
        break;
    }
    case rows::RowPart::MaskCell:
        if (child->mask) {
            child->mask->setEditable(!child->mask->editable);
            MarkModified();
            CRect cell(0, top + 18, 22, top + 37);
            InvalidateRect(&cell, false);
        }
        // The mask cell answers to the click alone. Leaving here skips the capture and the timer,
        // so no drag starts.
        return;
    case rows::RowPart::Body:
        dragSource = index;
        break;
    case rows::RowPart::None:
        return;
    }
    dragging = true;
    // With the capture, moves and the release arrive even outside the list. The timer is needed as
    // well, since a pointer resting outside sends no moves and the list should still scroll.
    SetCapture();
    SetTimer(kScrollTimer, kScrollPeriod);
    HideMarkers();
}

// Runs one of two drags: a visibility drag spreads the first layer's state over the eye cells,
// while a row drag only moves the markers and leaves the tree alone until the button comes up.
void CEleLayerView::OnMouseMove(UINT, CPoint pt)
{
    if (!dragging || !group)
        return;
    const int count = group->count();
    const int row = rows::RowAtY(pt.y);
    const int under = rows::ChildIndexForRow(row, count, firstRow);
    if (visibilityDrag >= 0) {
        QV::FBitmap* start = ChildAt(group, visibilityDrag);
        if (!start || !ChildAt(group, under))
            return;
        if (rows::HitRowPart(pt.x, pt.y - row * rows::kRowHeight) != rows::RowPart::EyeCell)
            return;
        // A range from the start is handled, not just the row under the pointer. Layers that
        // already agree with the start are passed over, so moving back and forth does not mark the
        // document again.
        const rows::IndexRange range = rows::VisibilityDragRange(visibilityDrag, under, count);
        for (int i = range.first; i <= range.last; ++i) {
            QV::FBitmap* c = ChildAt(group, i);
            if (!c || c->visible == start->visible)
                continue;
            c->setVisibleAll(start->visible != 0);
            MarkModified();
            const int r = rows::RowForChildIndex(i, count, firstRow);
            CRect cell(0, r * rows::kRowHeight, 22, r * rows::kRowHeight + 19);
            InvalidateRect(&cell, false);
        }
        return;
    }
    // Dropping into a group is tried before inserting between rows. OnLButtonUp asks in the same
    // order with the same arguments, so the marker on screen matches what the release will do;
    // keep the two in step.
    const int drop = rows::GroupDropIndex(pt.y, count, firstRow, dragSource);
    QV::FBitmap* target = ChildAt(group, drop);
    if (target && target->type() == QV::FBitmap::TypeGroup) {
        ShowInsertLine(-1);
        ShowGroupFrame(drop);
        return;
    }
    ShowGroupFrame(-1);
    // InsertIndex can answer a negative value for no valid place, which also hides the line.
    ShowInsertLine(rows::InsertIndex(pt.y, count, firstRow, dragSource));
}

// Clears dragging before it releases the capture: the release calls OnCaptureChanged, which must
// then find no drag. dragSource and visibilityDrag are left as they are for the caller to read and
// reset.
void CEleLayerView::EndDrag()
{
    dragging = false;
    KillTimer(kScrollTimer);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    HideMarkers();
}

// Another window took the mouse (a menu, a box) before the button came up:
// the drag ends where it is, and no later release moves a layer.
void CEleLayerView::OnCaptureChanged(CWnd* taker)
{
    if (!dragging || (taker && taker->m_hWnd == m_hWnd))
        return;
    EndDrag();
    dragSource = -1;
    visibilityDrag = -1;
}

// Finishes a press in one of four ways: the end of a visibility drag, a click that selects, a drop
// into a group, or a reorder within the shown group.
void CEleLayerView::OnLButtonUp(UINT, CPoint pt)
{
    PaletteOnLButtonUp(this);
    if (!dragging)
        return;
    EndDrag();
    if (visibilityDrag >= 0) {
        visibilityDrag = -1;
        return;
    }
    if (!group)
        return;
    const int count = group->count();
    const int source = dragSource;
    // Reset before the work starts, so none of the exits below leaves an old source behind.
    dragSource = -1;
    const int row = rows::RowAtY(pt.y);
    // A release on the row where the press began is a click. The test for y keeps a release above
    // the list from counting as one.
    if (pt.y >= 0 && rows::ChildIndexForRow(row, count, firstRow) == source) {
        if (source == selected)
            return;
        if (QV::FBitmap* child = ChildAt(group, source)) {
            // Selecting a hidden layer shows it; only that changes the document.
            if (!child->visible) {
                child->setVisibleAll(true);
                MarkModified();
            }
            ChangeSelection(source);
        }
        return;
    }
    QV::FBitmap* moved = ChildAt(group, source);
    if (!moved)
        return;
    // Remembered as a node because the move can shift indexes. If layer 1 of the group leaves
    // while 3 is selected, the same node is found again at 2.
    QV::FBitmap* before = SelectedChild();
    const int into = rows::GroupDropIndex(pt.y, count, firstRow, source);
    QV::FBitmap* target = ChildAt(group, into);
    if (target && target->type() == QV::FBitmap::TypeGroup) {
        if (!MoveChild(source, rows::IndexInDropGroup(target->count()), target))
            return;
        // A layer dropped into a group is no longer in the shown list, so if it was the selected
        // one the receiving group takes over the selection.
        QV::FBitmap* keep = moved == before ? target : before;
        const int at = rows::IndexOfChild(group, keep);
        SelectIndex(at >= 0 ? at : 0);
        return;
    }
    const int b = rows::InsertIndex(pt.y, count, firstRow, source);
    if (b < 0)
        return;
    // An index equal to count means the place above the top row and is passed on as -1. With four
    // children, 4 becomes -1 while 2 stays 2.
    if (!MoveChild(source, b < count ? b : -1, group))
        return;
    // Otherwise the insert and remove events keep the selection.
    if (moved == before)
        SelectIndex(rows::SelectionAfterReorder(source, b, count));
}

// Moves a child through the engine's tool and answers whether it really went elsewhere. That is
// read from the tree afterwards, by parent and index, not from the tool.
bool CEleLayerView::MoveChild(int source, int to, QV::FBitmap* into)
{
    auto* engine = dynamic_cast<QV::Pinsel*>(appHooks().engine);
    if (!engine || !document || !group)
        return false;
    QV::FBitmap* moved = ChildAt(group, source);
    // An adjustment layer's target leaves the engine without a node: the
    // move then works in the shown document's root. Nodes of another
    // document are refused by the engine.
    QV::FBitmapRoot* fallback = engine->fallbackRoot;
    if (!engine->target)
        engine->fallbackRoot = document->root;
    // The engine's former fallback root is put back on both ways out. Without the catch, an
    // exception would leave the engine working on this document's root.
    try {
        engine->startAid(new QV::Pinsel::AidTreeMoveSingle(document, group, source, to, into));
    } catch (...) {
        engine->fallbackRoot = fallback;
        throw;
    }
    engine->fallbackRoot = fallback;
    return moved && (moved->parent != group || rows::IndexOfChild(group, moved) != source);
}

// Scrolls one row per tick while a drag is held above or below the list. A timer message has no
// position, so the cursor is asked for directly; a pointer off to the side scrolls nothing.
void CEleLayerView::OnTimer(UINT_PTR id)
{
    if (id != kScrollTimer) {
        Default();
        return;
    }
    if (!dragging || !group)
        return;
    POINT p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    CRect client;
    GetClientRect(&client);
    if (p.x < client.left || p.x >= client.right)
        return;
    const int count = group->count();
    // firstRow stays between 0 and count - 1: with five children it stops at 4, which leaves the
    // last row in view.
    if (p.y < client.top && firstRow > 0)
        SetFirstRow(firstRow - 1);
    else if (p.y >= client.bottom && firstRow < count - 1)
        SetFirstRow(firstRow + 1);
    else
        return;
    RefreshPage();
}

// The row under the pointer only has to hold a child; the group that opens is the selected one,
// normally set by the release of the first click.
void CEleLayerView::OnLButtonDblClk(UINT, CPoint pt)
{
    if (!group)
        return;
    const int count = group->count();
    const int row = rows::RowAtY(pt.y);
    if (!ChildAt(group, rows::ChildIndexForRow(row, count, firstRow)))
        return;
    QV::FBitmap* sel = SelectedChild();
    if (!sel || sel->type() != QV::FBitmap::TypeGroup)
        return;
    // Tested before the picture area, so an empty group gives the message wherever in the row the
    // double click falls.
    if (sel->count() == 0) {
        AfxMessageBox("ﾚｲﾔがないﾌｫﾙﾀﾞには移動できません", MB_OK | MB_ICONSTOP);
        return;
    }
    if (rows::InPictureRect(pt.x, pt.y - row * rows::kRowHeight))
        EnterGroup(sel, nullptr);
}

void CEleLayerView::OnRButtonUp(UINT, CPoint)
{
    if (page)
        page->TrackMenu(TvkEleLayer::kListMenu, nullptr);
    ActivateMain();
}

LRESULT CEleLayerView::OnHelpHitTest(WPARAM, LPARAM)
{
    return 0x10000 + kControlId;
}

bool CEleLayerView::OnToolTipText(NMHDR* nm, LRESULT* result)
{
    return showStringTableTip(nm, result);
}
