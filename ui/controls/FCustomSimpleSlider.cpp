/*
 * Draws the slider and passes its mouse and key input to the slider functions, which work on the
 * inherited SliderState and get a WindowSink for repainting and notifying. A paint runs from
 * OnPaint to Draw, which stacks body, PaintOverBody and thumbs in an off-screen bitmap and copies
 * it out in one step; a disabled control then gets the veil. Rectangles are computed anew from the
 * current state, so a repaint after a change must name the old place before the state changes and
 * the new one afterwards.
 */
#include "ui/controls/FCustomSimpleSlider.h"

#include <cstring>

namespace {
// The 8 x 8 one-pixel checkerboard of the disabled veil.
constexpr UINT kVeilBitmapId = 189;
constexpr DWORD kRopPatternSelects = 0x00CA0749;   // pattern white: source; black: destination

CtlRect toCtl(const RECT& r)
{
    return {int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
}

CRect toRect(const CtlRect& r)
{
    return CRect(r.left, r.top, r.right, r.bottom);
}

// Made on the stack for one input event; it holds a reference, so it must not outlive the slider.
class WindowSink : public slider::SliderSink {
public:
    explicit WindowSink(FCustomSimpleSlider& s) : slider_(s) {}
    void redrawPart(int part) override { slider_.RedrawPart(part); }
    void notify(int code) override { slider_.Notify(UINT(code)); }

private:
    FCustomSimpleSlider& slider_;
};

// Drawing no characters with ETO_OPAQUE fills the rectangle in the background colour, so no brush
// is needed. That colour stays set on the context afterwards.
void fillRect(HDC dc, const RECT& r, COLORREF c)
{
    ::SetBkColor(dc, c);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void polygonIn(HDC dc, const POINT* pts, int n, COLORREF c)
{
    HBRUSH brush = ::CreateSolidBrush(c);
    if (!brush)
        return;
    // Brush and pen are selected out again before the brush is deleted, since a context must not
    // still hold it then. The null pen leaves the shape without an outline.
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    ::Polygon(dc, pts, n);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(brush);
}

// The caller owns the bitmap from either source and must delete it.
HBITMAP veilBitmap()
{
    if (HBITMAP b = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kVeilBitmapId)))
        return b;
    // CreateBitmap wants scan lines aligned to 16 bits, so each row of eight pixels takes a whole
    // WORD.
    static const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    return ::CreateBitmap(8, 8, 1, 1, rows);
}
} // namespace

FW_MESSAGES(FCustomSimpleSlider)
{
    return {
        fw::on<WM_PAINT>(&FCustomSimpleSlider::OnPaint),
        fw::on<WM_ERASEBKGND>(&FCustomSimpleSlider::OnEraseBkgnd),
        fw::on<WM_LBUTTONDOWN>(&FCustomSimpleSlider::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&FCustomSimpleSlider::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&FCustomSimpleSlider::OnLButtonUp),
        fw::on<WM_KEYDOWN>(&FCustomSimpleSlider::OnKeyDown),
        fw::on<WM_TIMER>(&FCustomSimpleSlider::OnTimer),
        fw::on<WM_CAPTURECHANGED>(&FCustomSimpleSlider::OnCaptureChanged),
    };
}

FCustomSimpleSlider::~FCustomSimpleSlider()
{
    // The window goes while this object's members still exist, because DestroyWindow sends
    // messages that may reach the handlers.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

bool FCustomSimpleSlider::IsVertical() const
{
    return m_hWnd && (GetStyle() & TBS_VERT) != 0;
}

SliderGeometry FCustomSimpleSlider::CalcLayout(const CRect& client) const
{
    // The second argument is what sets this layout apart from the colour slider's, which passes
    // true.
    return slider::layout(*this, false, IsVertical(), toCtl(client));
}

// The answer follows the current positions: asked before a change it gives the old place of a
// thumb, asked afterwards the new one.
CRect FCustomSimpleSlider::PartRect(int part) const
{
    if (part == SliderPartNone || !m_hWnd)
        return CRect(0, 0, 0, 0);
    CRect client;
    GetClientRect(&client);
    int thumb = -1;
    // A thumb code and its mark code lead to the same index: SliderPartThumb0 + 1 and
    // SliderPartThumb0Mark + 1 both give thumb 1. Codes outside both groups leave -1 and so mean
    // the whole client.
    if (part >= SliderPartThumb0 && part <= SliderPartThumb0 + 2)
        thumb = part - SliderPartThumb0;
    else if (part >= SliderPartThumb0Mark && part <= SliderPartThumb0Mark + 2)
        thumb = part - SliderPartThumb0Mark;
    if (thumb < 0)
        return client;
    const SliderGeometry g = CalcLayout(client);
    return toRect(g.thumbs[thumb]);
}

void FCustomSimpleSlider::MoveThumb(int position)
{
    // The mark code adds the old rectangle to the invalid area without painting. It has to come
    // before the assignment, since PartRect reads pos; the second call adds the new rectangle and
    // paints both together. The position is stored as given, with no range check and no
    // notification.
    RedrawPart(SliderPartThumb0Mark);
    pos[0] = position;
    RedrawPart(SliderPartThumb0);
}

// Codes from SliderPartThumb0Mark to SliderPartWholeMark only invalidate; the others also paint
// before returning.
void FCustomSimpleSlider::RedrawPart(int part)
{
    if (!m_hWnd || part == SliderPartNone)
        return;
    HWND parent = ::GetParent(m_hWnd);
    CRect r = PartRect(part);
    if (!parent) {
        ::InvalidateRect(m_hWnd, &r, FALSE);
        if (part < SliderPartThumb0Mark || part > SliderPartWholeMark)
            ::UpdateWindow(m_hWnd);
        return;
    }
    ::MapWindowPoints(m_hWnd, parent, reinterpret_cast<POINT*>(&r), 2);
    // The slider lies under the parent's invalid area, so it paints too.
    ::RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    // Without a rectangle or RDW_INVALIDATE this call adds no area: it paints what is already
    // pending, including areas left by earlier mark calls.
    if (part < SliderPartThumb0Mark || part > SliderPartWholeMark)
        ::RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void FCustomSimpleSlider::SetDragThumb(int n)
{
    // One number serves as drag state and as part code for the repaint. OnMouseMove drags only
    // while it is 1 to 3.
    dragThumb = n;
    RedrawPart(n);
}

// SendMessage returns after the parent has handled the message, so the structure and the pointers
// in it may refer to the caller's locals. The parent must not keep them.
void FCustomSimpleSlider::Notify(UINT code, HDC* paintDC, const RECT* rampRect)
{
    if (!m_hWnd)
        return;
    SliderNotify n;
    // Clearing first leaves rampRect all zero when no ramp is passed.
    std::memset(&n, 0, sizeof n);
    n.hdr.hwndFrom = m_hWnd;
    n.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    n.hdr.code = code;
    n.thumbCount = thumbCount;
    std::memcpy(n.pos, pos, sizeof n.pos);
    n.rangeMin = rangeMin;
    n.rangeMax = rangeMax;
    n.lineSize = lineSize;
    n.pageSize = pageSize;
    n.paintDC = paintDC;
    if (rampRect)
        n.rampRect = *rampRect;
    ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(n.hdr.idFrom), reinterpret_cast<LPARAM>(&n));
}

// Fills the strip band, then draws focus, ticks and channel over it. Pixels outside these keep
// what Draw copied from the screen, so the body does not cover the whole client.
void FCustomSimpleSlider::PaintBody(CDC* mem, const CRect& client, const SliderGeometry& g)
{
    HDC dc = mem->m_hDC;
    const bool vertical = IsVertical();
    const CtlRect& b = g.strip;
    // The thumb strip across the whole control.
    CRect band = vertical ? CRect(b.left, client.top, b.right, client.bottom)
                          : CRect(client.left, b.top, client.right, b.bottom);
    fillRect(dc, band, ::GetSysColor(COLOR_BTNFACE));
    if (::GetFocus() == m_hWnd) {
        // DrawFocusRect inverts pixels, so a second call on the same spot would erase the frame.
        // The band has just been filled, which gives it a clean ground each time.
        CRect f = band;
        if (vertical)
            f.left += 3;
        else
            f.top += 3;
        ::DrawFocusRect(dc, &f);
    }
    if (showTicks == 1) {
        const bool enabled = IsWindowEnabled();
        // The stock pen is shared and is not deleted; a pen from CreatePen is, under the same
        // condition below.
        HPEN pen = TicksAlwaysSolid() ? HPEN(::GetStockObject(BLACK_PEN))
                                      : ::CreatePen(enabled ? PS_SOLID : PS_DOT, 1, RGB(0, 0, 0));
        HGDIOBJ old = ::SelectObject(dc, pen);
        // Right and bottom are exclusive, hence the - 1 for the last tick. A strip from 10 to 110
        // has its ends at 10 and 109 and its middle at 60, or at 59 with the colour slider's
        // MiddleOf.
        int at[3] = {vertical ? b.top : b.left, 0, vertical ? b.bottom - 1 : b.right - 1};
        at[1] = vertical ? MiddleOf(b.top, b.bottom) : MiddleOf(b.left, b.right);
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && !showMiddleTick)
                continue;
            // LineTo leaves out its end point, so a tick covers four pixels, from 7 to 4 before
            // the strip, and three stay free.
            if (vertical) {
                ::MoveToEx(dc, b.left - 7, at[i], nullptr);
                ::LineTo(dc, b.left - 3, at[i]);
            } else {
                ::MoveToEx(dc, at[i], b.top - 7, nullptr);
                ::LineTo(dc, at[i], b.top - 3);
            }
        }
        ::SelectObject(dc, old);
        if (!TicksAlwaysSolid())
            ::DeleteObject(pen);
    }
    // The sunken groove or channel.
    CRect a = toRect(g.channel);
    // The bevel comes from overlapping fills, each leaving an edge of the one before. For a
    // channel from 0 to 10, highlight remains at 9, shadow at 0, light at 8 and black fills 1 to
    // 7; the order can't change.
    fillRect(dc, a, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    a.right -= 1;
    a.bottom -= 1;
    fillRect(dc, a, ::GetSysColor(COLOR_BTNSHADOW));
    a.left += 1;
    a.top += 1;
    fillRect(dc, a, ::GetSysColor(COLOR_3DLIGHT));
    a.right -= 1;
    a.bottom -= 1;
    fillRect(dc, a, RGB(0, 0, 0));
}

void FCustomSimpleSlider::Draw(CDC* dc, const CRect& client)
{
    // One geometry serves the body, the overlay and the strip, so they agree within a paint.
    const SliderGeometry g = CalcLayout(client);
    HDC mem = ::CreateCompatibleDC(dc->m_hDC);
    if (!mem)
        return;
    HBITMAP bmp = ::CreateCompatibleBitmap(dc->m_hDC, client.Width(), client.Height());
    if (!bmp) {
        ::DeleteDC(mem);
        return;
    }
    // The shifted origin lets the drawing code use client coordinates in a bitmap that starts at
    // 0. The screen is copied in first because the body leaves parts of the client unpainted.
    HGDIOBJ oldBmp = ::SelectObject(mem, bmp);
    ::SetViewportOrgEx(mem, -client.left, -client.top, nullptr);
    ::BitBlt(mem, client.left, client.top, client.Width(), client.Height(), dc->m_hDC, client.left, client.top, SRCCOPY);
    CDC* memDC = CDC::FromHandle(mem);
    PaintBody(memDC, client, g);
    PaintOverBody(mem, dc->m_hDC, g);
    const CRect strip = toRect(g.strip);
    // Drawn from the last thumb to the first, so thumb 0 lies on top where they overlap.
    for (int i = slider::shownThumbs(*this) - 1; i >= 0; --i)
        DrawThumb(memDC, strip, i, IsVertical());
    ::BitBlt(dc->m_hDC, client.left, client.top, client.Width(), client.Height(), mem, client.left, client.top, SRCCOPY);
    ::SelectObject(mem, oldBmp);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
}

void FCustomSimpleSlider::DrawThumb(CDC* cdc, const CRect& strip, int index, bool vertical)
{
    if (index < 0 || index > 2)
        return;
    HDC dc = cdc->m_hDC;
    const int count = slider::shownThumbs(*this);
    int faceIndex = COLOR_BTNFACE;
    // Thumbs are told apart by shade, dark to light in index order; a single thumb keeps the
    // button face.
    if (count == 2)
        faceIndex = index == 0 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
    else if (count == 3)
        faceIndex = index == 0 ? COLOR_BTNSHADOW : index == 1 ? COLOR_BTNFACE : COLOR_BTNHIGHLIGHT;
    const COLORREF face = ::GetSysColor(faceIndex);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const CtlRect b{int32_t(strip.left), int32_t(strip.top), int32_t(strip.right), int32_t(strip.bottom)};
    const int p = slider::valuePixel(*this, b, vertical, pos[index]);
    if (!vertical) {
        // The arrow points up with its tip on the strip's top edge. With p = 50 and t = 20 the
        // light edge runs from (50, 20) to (44, 26) and the black one from (51, 20) to (57, 26).
        // Face and shadow go first because the edges overlap them.
        const int t = strip.top;
        const POINT f[] = {{p, t + 1}, {p - 5, t + 6}, {p + 6, t + 6}, {p + 1, t + 1}};
        polygonIn(dc, f, 4, face);
        const POINT s[] = {{p + 1, t + 1}, {p + 6, t + 6}, {p - 5, t + 6}, {p - 5, t + 7},
                           {p + 7, t + 7}, {p + 7, t + 6}, {p + 2, t + 1}};
        polygonIn(dc, s, 7, shadow);
        for (int k = 0; k <= 6; ++k)
            ::SetPixel(dc, p + 1 + k, t + k, RGB(0, 0, 0));
        for (int x = p - 5; x <= p + 7; ++x)
            ::SetPixel(dc, x, t + 7, RGB(0, 0, 0));
        for (int k = 0; k <= 6; ++k)
            ::SetPixel(dc, p - k, t + k, light);
        ::SetPixel(dc, p - 6, t + 7, light);
    } else {
        // The same arrow turned to point left, its tip on the strip's left edge. The black edges
        // are one polygon here, not single pixels.
        const int l = strip.left;
        const int q = p;
        const POINT f[] = {{l + 1, q}, {l + 6, q - 5}, {l + 6, q + 6}, {l + 1, q + 1}};
        polygonIn(dc, f, 4, face);
        const POINT s[] = {{l + 1, q + 1}, {l + 7, q + 7}, {l + 7, q - 5}, {l + 6, q - 5}, {l + 6, q + 5}, {l + 2, q + 1}};
        polygonIn(dc, s, 6, shadow);
        const POINT k[] = {{l, q + 1}, {l + 7, q + 8}, {l + 8, q + 7}, {l + 8, q - 5}, {l + 7, q - 5}, {l + 7, q + 7}, {l + 1, q + 1}};
        polygonIn(dc, k, 7, RGB(0, 0, 0));
        for (int i = 0; i <= 6; ++i)
            ::SetPixel(dc, l + i, q - i, light);
        ::SetPixel(dc, l + 7, q - 6, light);
    }
}

void FCustomSimpleSlider::DrawDisabled(CDC* cdc, const CRect& client)
{
    CRect area = client;
    // With ticks shown, the first six pixels at the left or top stay unveiled.
    if (showTicks == 1) {
        if (IsVertical())
            area.left += 6;
        else
            area.top += 6;
    }
    // The tick offset can use up a small control; leaving here comes before any GDI object exists.
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    HDC dc = cdc->m_hDC;
    HBITMAP pattern = veilBitmap();
    if (!pattern)
        return;
    HBRUSH brush = ::CreatePatternBrush(pattern);
    // Each object is made only if the one before it succeeded, so the cleanup below tests each
    // handle and a failure just leaves out the veil.
    HDC mem = brush ? ::CreateCompatibleDC(dc) : nullptr;
    HBITMAP bmp = mem ? ::CreateCompatibleBitmap(dc, area.Width(), area.Height()) : nullptr;
    if (bmp) {
        HGDIOBJ oldBmp = ::SelectObject(mem, bmp);
        const RECT all{0, 0, area.Width(), area.Height()};
        fillRect(mem, all, ::GetSysColor(COLOR_BTNFACE));
        // A monochrome pattern brush shows its 0 bits in the text colour and its 1 bits in the
        // background colour. Black and white give the raster operation its two cases: white pixels
        // take the button face from mem, black ones keep the drawn slider.
        const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBk = ::SetBkColor(dc, RGB(255, 255, 255));
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        ::BitBlt(dc, area.left, area.top, area.Width(), area.Height(), mem, 0, 0, kRopPatternSelects);
        ::SelectObject(dc, oldBrush);
        ::SetTextColor(dc, oldText);
        ::SetBkColor(dc, oldBk);
        ::SelectObject(mem, oldBmp);
        ::DeleteObject(bmp);
    }
    if (mem)
        ::DeleteDC(mem);
    if (brush)
        ::DeleteObject(brush);
    ::DeleteObject(pattern);
}

void FCustomSimpleSlider::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Draw(&dc, client);
    // The veil goes straight onto the window's context, over the finished picture, so Draw alone
    // never shows the disabled look.
    if (!IsWindowEnabled())
        DrawDisabled(&dc, client);
}

BOOL FCustomSimpleSlider::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so nothing clears the pixels that Draw is about to copy.
    return TRUE;
}

void FCustomSimpleSlider::OnLButtonDown(UINT, CPoint pt)
{
    // Capture keeps moves and the button release coming when the pointer leaves the control.
    SetCapture();
    CRect client;
    GetClientRect(&client);
    WindowSink sink(*this);
    slider::press(*this, CalcLayout(client), IsVertical(), pt.x, pt.y, sink);
}

void FCustomSimpleSlider::OnMouseMove(UINT, CPoint pt)
{
    // Capture alone isn't enough: a press that set no thumb to drag also holds it.
    if (::GetCapture() != m_hWnd || dragThumb < 1 || dragThumb > 3)
        return;
    CRect client;
    GetClientRect(&client);
    WindowSink sink(*this);
    slider::dragStep(*this, CalcLayout(client), IsVertical(), pt.x, pt.y, sink);
}

void FCustomSimpleSlider::OnLButtonUp(UINT, CPoint)
{
    // Without capture there is no press to end. Capture is given up before slider::release runs,
    // so callbacks find the mouse free.
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    WindowSink sink(*this);
    slider::release(*this, sink);
}

void FCustomSimpleSlider::OnKeyDown(UINT ch, UINT, UINT)
{
    WindowSink sink(*this);
    slider::key(*this, ch, sink);
}

void FCustomSimpleSlider::OnTimer(UINT_PTR) {}

void FCustomSimpleSlider::OnCaptureChanged(CWnd*) {}
