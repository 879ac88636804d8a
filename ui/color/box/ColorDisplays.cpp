/*
 * Fills a small window with one colour as the display shows it, and turns clicks on a swatch into
 * callbacks that carry its index. Setting a colour and repainting both end in DrawColor, so a
 * change appears at once and is drawn again from the stored colour later.
 */
#include "ui/color/box/ColorDisplays.h"

#include "engine/host/CacheViewBase.h"
#include "framework/Gdi.h"
#include "ui/color/model/PickerColor.h"

FW_MESSAGES(CColorDispFrame)
{
    return {
        fw::on<WM_PAINT>(&CColorDispFrame::OnPaint),
    };
}

FW_MESSAGES(CSwatchView)
{
    return {
        fw::on<WM_LBUTTONDOWN>(&CSwatchView::OnLButtonDown),
        fw::on<WM_LBUTTONDBLCLK>(&CSwatchView::OnLButtonDblClk),
    };
}

uint32_t CColorDispFrame::ShownColour() const
{
    return QV::FBitmap::CacheViewBase::toDisplayColor(tvcolor::screenColour(colour));
}

void CColorDispFrame::DrawColor(CDC* dc)
{
    if (!m_hWnd)
        return;
    CRect r;
    GetClientRect(&r);
    if (dc) {
        dc->FillSolidRect(r, ShownColour());
        return;
    }
    CClientDC client(this);
    client.FillSolidRect(r, ShownColour());
}

void CColorDispFrame::SetColor(int32_t red, int32_t green, int32_t blue)
{
    // The casts wrap rather than clamp: 65535 stays full intensity, but 65536 becomes 0.
    colour = QV::Color16(static_cast<uint16_t>(red), static_cast<uint16_t>(green), static_cast<uint16_t>(blue), 0xFFFF);
    DrawColor();
}

void CColorDispFrame::OnPaint()
{
    CPaintDC dc(this);
    DrawColor(&dc);
}

void CSwatchView::OnLButtonDown(UINT, CPoint)
{
    // The two swatches overlap: the clicked one comes to the top, in place.
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The callback is optional, and calling an empty std::function would throw.
    if (selectSwatch)
        selectSwatch(which_);
}

void CSwatchView::OnLButtonDblClk(UINT flags, CPoint pt)
{
    // The first click of the pair made the swatch the active one already.
    OnLButtonDown(flags, pt);
    if (chooseColour)
        chooseColour(which_);
}
