#include "ui/books/undo/CEleUndoView.h"

void CEleUndoView::DrawItem(LPDRAWITEMSTRUCT dis)
{
    ::FillRect(dis->hDC, &dis->rcItem, HBRUSH(::GetStockObject(WHITE_BRUSH)));
}

bool CEleUndoView::IdleUpdate(int budgetMs)
{
    (void)budgetMs;
    return false;
}
