/*
 * Keeps one paint source and draws it whenever the window is painted. Show takes ownership and
 * destroys the previous source, and it asks for a repaint only if the window exists, so it can be
 * called earlier.
 */
#include "ui/color/pages/CSourceView.h"

#include "framework/Gdi.h"
#include "ui/controls/PaletteHandlers.h"

FW_MESSAGES(CSourceView)
{
    return {
        fw::on<WM_PAINT>(&CSourceView::OnPaint),
        fw::on<WM_LBUTTONUP>(&CSourceView::OnLButtonUp),
    };
}

void CSourceView::Show(std::unique_ptr<tvcolor::CColorBase> source)
{
    source_ = std::move(source);
    if (m_hWnd)
        Invalidate(true);
}

void CSourceView::OnPaint()
{
    CPaintDC dc(this);
    if (!source_)
        return;
    CRect client;
    GetClientRect(&client);
    source_->Draw(&dc, &client);
}

void CSourceView::OnLButtonUp(UINT, CPoint)
{
    Default();
    PaletteOnLButtonUp(this);
}
