#include "ui/controls/FCustomColorSlider.h"

SliderGeometry FCustomColorSlider::CalcLayout(const CRect& client) const
{
    return slider::layout(*this, true, IsVertical(), {int32_t(client.left), int32_t(client.top),
                                                      int32_t(client.right), int32_t(client.bottom)});
}

void FCustomColorSlider::GetRampRect(RECT* out) const
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        GetClientRect(&client);
    const SliderGeometry g = CalcLayout(client);
    *out = {g.channel.left + 2, g.channel.top + 2, g.channel.right - 2, g.channel.bottom - 2};
}

void FCustomColorSlider::Draw(CDC* dc, const CRect& client)
{
    const SliderGeometry g = CalcLayout(client);
    HDC mem = ::CreateCompatibleDC(dc->m_hDC);
    if (!mem)
        return;
    HBITMAP bmp = ::CreateCompatibleBitmap(dc->m_hDC, client.Width(), client.Height());
    if (!bmp) {
        ::DeleteDC(mem);
        return;
    }
    HGDIOBJ oldBmp = ::SelectObject(mem, bmp);
    ::SetViewportOrgEx(mem, -client.left, -client.top, nullptr);
    ::BitBlt(mem, client.left, client.top, client.Width(), client.Height(), dc->m_hDC, client.left, client.top, SRCCOPY);
    CDC* memDC = CDC::FromHandle(mem);
    PaintBody(memDC, client, g);
    RECT ramp{g.channel.left + 2, g.channel.top + 2, g.channel.right - 2, g.channel.bottom - 2};
    if (::RectVisible(dc->m_hDC, &ramp)) {
        HDC target = mem;
        Notify(SliderPaintRamp, &target, &ramp);
    }
    const CRect strip(g.strip.left, g.strip.top, g.strip.right, g.strip.bottom);
    for (int i = slider::shownThumbs(*this) - 1; i >= 0; --i)
        DrawThumb(memDC, strip, i, IsVertical());
    ::BitBlt(dc->m_hDC, client.left, client.top, client.Width(), client.Height(), mem, client.left, client.top, SRCCOPY);
    ::SelectObject(mem, oldBmp);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
}
