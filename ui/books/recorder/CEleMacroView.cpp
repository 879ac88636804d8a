#include "ui/books/recorder/CEleMacroView.h"

void CEleMacroView::DrawItem(LPDRAWITEMSTRUCT dis)
{
    ::FillRect(dis->hDC, &dis->rcItem, HBRUSH(::GetStockObject(WHITE_BRUSH)));
}

bool CEleMacroView::IdleUpdate(int budgetMs)
{
    (void)budgetMs;
    return false;
}
