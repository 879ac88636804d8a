#include "ui/books/selections/CEleSelectView.h"

void CEleSelectView::DrawItem(LPDRAWITEMSTRUCT dis)
{
    ::FillRect(dis->hDC, &dis->rcItem, HBRUSH(::GetStockObject(WHITE_BRUSH)));
}

bool CEleSelectView::IdleUpdate(int budgetMs)
{
    (void)budgetMs;
    return false;
}
