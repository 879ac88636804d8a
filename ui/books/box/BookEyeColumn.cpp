/*
 * Flips the visibility of row nodes, by press or by drag, and brings at most one thumbnail up to
 * date per call. The functions keep no state and reach rows only through callbacks. The caller
 * keeps the row a press returns and hands it to the drag as its start.
 */
#include "ui/books/box/BookEyeColumn.h"

#include "engine/host/CacheIcon.h"
#include "ui/books/layers/LayerRows.h"

namespace tv::books {

int PressBookEye(const RowNodeAt& nodeAt, int index, const RowChanged& changed)
{
    QV::FBitmap* n = nodeAt(index);
    if (!n)
        return -1;
    n->setVisibleAll(!n->visible);
    changed(index);
    return index;
}

void DragBookEyes(const RowNodeAt& nodeAt, int start, int under, int count, const RowChanged& changed)
{
    QV::FBitmap* first = nodeAt(start);
    if (!first)
        return;
    const auto range = layers::VisibilityDragRange(start, under, count);
    for (int i = range.first; i <= range.last; ++i) {
        QV::FBitmap* n = nodeAt(i);
        // The start row equals itself and is skipped, as are rows already matching, so moving over
        // the same rows again reports nothing.
        if (!n || n->visible == first->visible)
            continue;
        n->setVisibleAll(first->visible != 0);
        changed(i);
    }
}

bool UpdateBookThumbnail(CWnd& view, int firstRow, int count, int rowHeight, int budgetMs,
                         const std::function<QV::FBitmap::CacheIcon*(int row)>& iconAt,
                         const std::function<void(CDC* dc, int row, int top)>& draw)
{
    CRect client(0, 0, 0, 0);
    if (view.m_hWnd)
        view.GetClientRect(&client);
    for (int i = firstRow; i < count; ++i) {
        const int top = (i - firstRow) * rowHeight;
        // Without a window the client rectangle stays empty, so this limit is not applied and the
        // scan runs to the last row.
        if (view.m_hWnd && top >= client.bottom)
            break;
        QV::FBitmap::CacheIcon* icon = iconAt(i);
        // A result of 0 passes the turn to the next row; the first row that did work ends the
        // call.
        if (!icon || icon->updateTiles(budgetMs) == 0)
            continue;
        if (view.m_hWnd) {
            CClientDC dc(&view);
            draw(&dc, i, top);
        }
        return true;
    }
    return false;
}

}   // namespace tv::books
