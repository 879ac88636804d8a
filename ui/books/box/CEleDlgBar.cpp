/*
 * Keeps the hosted window fitted inside the bar's client area, refitting it after the base bar has
 * handled a size change.
 */
#include "ui/books/box/CEleDlgBar.h"

FW_MESSAGES(CEleDlgBar)
{
    return {
        fw::on<WM_SIZE>(&CEleDlgBar::OnSize),
    };
}

void CEleDlgBar::FitChild()
{
    if (!hosted || !hosted->GetSafeHwnd() || !GetSafeHwnd())
        return;
    CRect r;
    GetClientRect(&r);
    r.DeflateRect(kMargin, kMargin);
    hosted->MoveWindow(r, true);
}

void CEleDlgBar::OnSize(UINT type, int cx, int cy)
{
    CSizingControlBar::OnSize(type, cx, cy);
    FitChild();
}
