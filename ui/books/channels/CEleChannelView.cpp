#include "ui/books/channels/CEleChannelView.h"

void CEleChannelView::DrawItem(LPDRAWITEMSTRUCT dis)
{
    ::FillRect(dis->hDC, &dis->rcItem, HBRUSH(::GetStockObject(WHITE_BRUSH)));
}

bool CEleChannelView::IdleUpdate(int budgetMs)
{
    (void)budgetMs;
    return false;
}
