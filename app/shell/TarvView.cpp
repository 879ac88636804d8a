#include "app/shell/TarvView.h"

#include "app/shell/TarvDoc.h"
#include "framework/Gdi.h"

FW_MESSAGES(CTarvView)
{
    return {};
}

CTarvDoc* CTarvView::GetDocument() const
{
    return static_cast<CTarvDoc*>(CView::GetDocument());
}

void CTarvView::OnDraw(CDC* dc)
{
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(r, ::GetSysColor(COLOR_APPWORKSPACE));
}

bool CTarvView::RedrawStep(int, bool)
{
    return false;
}
