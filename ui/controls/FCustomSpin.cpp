/*
 * Draws the spin button and hands mouse and timer input to the spin functions, which work on the
 * inherited SpinState and act through SpinWindowSink. A press takes the capture and may start the
 * repeat timer; ticks then go to spin::tick until OnLButtonUp drops the capture, notifies the
 * parent, clears the pressed part and stops the timer. Changes show at once because SetPressedPart
 * paints before it returns.
 */
#include "ui/controls/FCustomSpin.h"

#include "ui/controls/CursorResources.h"

#include <cstdio>
#include <cstring>

namespace {
class SpinWindowSink : public spin::SpinSink {
public:
    explicit SpinWindowSink(FCustomSpin& s) : spin_(s) {}
    void setPressedPart(int32_t part) override { spin_.SetPressedPart(part); }
    void updateBuddy() override { spin_.UpdateBuddy(); }
    void notify(uint32_t code) override { spin_.Notify(code); }
    // Runs until OnLButtonUp kills the timer under the same id.
    void startRepeat() override { spin_.SetTimer(FCustomSpin::kRepeatTimer, FCustomSpin::kRepeatPeriod); }

private:
    FCustomSpin& spin_;
};

void fill(HDC dc, const RECT& r, COLORREF c)
{
    ::SetBkColor(dc, c);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// LineTo leaves out the end point, so a line from 0 to w covers exactly w pixels. Callers pass
// exclusive ends.
void line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, c);
    if (!pen)
        return;
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// WM_TIMER carries no key flags, so a tick has to ask for the key; mouse messages bring MK_SHIFT
// along. The high bit means held down.
bool shiftKeyDown()
{
    return (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
}
} // namespace

FW_MESSAGES(FCustomSpin)
{
    return {
        fw::on<WM_PAINT>(&FCustomSpin::OnPaint),
        fw::on<WM_ERASEBKGND>(&FCustomSpin::OnEraseBkgnd),
        fw::on<WM_LBUTTONDOWN>(&FCustomSpin::OnLButtonDown),
        fw::on<WM_LBUTTONDBLCLK>(&FCustomSpin::OnLButtonDblClk),
        fw::on<WM_MOUSEMOVE>(&FCustomSpin::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&FCustomSpin::OnLButtonUp),
        fw::on<WM_TIMER>(&FCustomSpin::OnTimer),
    };
}

FCustomSpin::~FCustomSpin()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void FCustomSpin::SetPressedPart(int part)
{
    // Without a window the part is still stored, and a later paint shows it.
    pressedPart = part;
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }
}

void FCustomSpin::SetPos(int v)
{
    // In a range of 0 to 100, 120 becomes 100 and -5 becomes 0.
    value = v > rangeMax ? rangeMax : v < rangeMin ? rangeMin : v;
    UpdateBuddy();
    // Passing the current part changes nothing but forces the immediate repaint.
    SetPressedPart(pressedPart);
}

void FCustomSpin::UpdateBuddy()
{
    if (!m_hWnd)
        return;
    HWND buddy = HWND(::SendMessageA(m_hWnd, UDM_GETBUDDY, 0, 0));
    if (!buddy)
        return;
    // The longest 32-bit value, -2147483648, needs 12 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    ::SetWindowTextA(buddy, text);
}

// The parent handles the message before this returns, and n lives no longer than that.
void FCustomSpin::Notify(UINT code)
{
    if (!m_hWnd)
        return;
    SpinNotify n;
    std::memset(&n, 0, sizeof n);
    n.hdr.hwndFrom = m_hWnd;
    n.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    n.hdr.code = code;
    n.value = value;
    n.rangeMin = rangeMin;
    n.rangeMax = rangeMax;
    n.lineSize = lineSize;
    n.pageSize = pageSize;
    ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(n.hdr.idFrom), reinterpret_cast<LPARAM>(&n));
}

SpinParts FCustomSpin::GetParts(const CRect& c) const
{
    return spin::parts({int32_t(c.left), int32_t(c.top), int32_t(c.right), int32_t(c.bottom)});
}

// The raised bottom edge lies on row r.bottom, one below the filled area, so a caller must leave
// that row free. A sunken button has dark top and left edges and no others.
void FCustomSpin::DrawButton(CDC* cdc, const CRect& r, bool sunken)
{
    HDC dc = cdc->m_hDC;
    fill(dc, r, ::GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (sunken) {
        line(dc, r.left, r.top, r.right, r.top, shadow);
        line(dc, r.left, r.top, r.left, r.bottom, shadow);
        return;
    }
    line(dc, r.right - 1, r.top, r.right - 1, r.bottom, shadow);
    line(dc, r.left, r.bottom, r.right, r.bottom, shadow);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    line(dc, r.left, r.top, r.right - 1, r.top, light);
    line(dc, r.left, r.top, r.left, r.bottom, light);
}

void FCustomSpin::Paint(CDC* cdc, const CRect& client)
{
    HDC dc = cdc->m_hDC;
    const int w = client.Width();
    const int h = client.Height();
    const SpinParts p = GetParts(client);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // Black follows shadow, so the top right and bottom left corners end up black.
    line(dc, 0, 0, w, 0, shadow);
    line(dc, 0, 0, 0, h, shadow);
    line(dc, w - 1, 0, w - 1, h, black);
    line(dc, 0, h - 1, w, h - 1, black);
    line(dc, 1, p.divider, w - 1, p.divider, black);
    CRect up(p.up.left + 1, p.up.top + 1, p.up.right - 1, p.up.bottom - 1);
    DrawButton(cdc, up, pressedPart == SpinPartUp);
    CRect down(p.down.left + 1, p.down.top + 1 - 1, p.down.right - 1, p.down.bottom - 1 - 1);
    DrawButton(cdc, down, pressedPart == SpinPartDown);
    const int upW = p.up.right - p.up.left;
    const int upH = p.up.bottom - p.up.top;
    // Centres a five-pixel arrow: a button 17 wide gives x0 = 6 relative to its left edge, so the
    // base covers 6 to 10 around the middle pixel 8.
    const int x0 = p.up.left + (upW - 7) / 2 + 1;
    // Taken from the up button's height and used for both arrows.
    const int c = (upH - 5) / 2;
    {
        // A pressed arrow moves one pixel right and down along with the sunken edges. Its rows are
        // 1, 3 and 5 pixels wide.
        const int d = pressedPart == SpinPartUp ? 1 : 0;
        for (int row = 0; row < 3; ++row)
            line(dc, x0 + 2 - row + d, p.up.top + c + 2 + row + d, x0 + 3 + row + d, p.up.top + c + 2 + row + d, black);
    }
    {
        const int d = pressedPart == SpinPartDown ? 1 : 0;
        const int top = p.down.top + c + 1;
        // The rows shrink from 5 to 3 to 1 pixels, so the tip points down.
        for (int row = 0; row < 3; ++row)
            line(dc, x0 + row + d, top + row + d, x0 + 5 - row + d, top + row + d, black);
    }
    CRect handle(p.handle.left + 1, p.handle.top, p.handle.right - 1, p.handle.bottom - 1);
    fill(dc, handle, ::GetSysColor(pressedPart == SpinPartHandle ? COLOR_BTNSHADOW : COLOR_BTNFACE));
}

void FCustomSpin::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Paint(&dc, client);
}

BOOL FCustomSpin::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void FCustomSpin::OnLButtonDown(UINT flags, CPoint pt)
{
    SetCapture();
    CRect client;
    GetClientRect(&client);
    SpinWindowSink sink(*this);
    spin::press(*this, GetParts(client), pt.x, pt.y, (flags & MK_SHIFT) != 0, sink);
}

void FCustomSpin::OnLButtonDblClk(UINT flags, CPoint pt)
{
    // In a fast series Windows sends the second press as a double click; treating it as a press
    // keeps it from being lost.
    OnLButtonDown(flags, pt);
}

void FCustomSpin::OnMouseMove(UINT flags, CPoint pt)
{
    CRect client;
    GetClientRect(&client);
    const SpinParts p = GetParts(client);
    // A captured move belongs to the press and returns before the cursor is chosen below.
    if (::GetCapture() == m_hWnd) {
        SpinWindowSink sink(*this);
        spin::capturedMove(*this, p, pt.x, pt.y, (flags & MK_SHIFT) != 0, sink);
        return;
    }
    if (p.handle.contains(pt.x, pt.y))
        setCursorResource(kHandleCursor);
    else
        setSystemCursor(IDC_ARROW);
}

void FCustomSpin::OnLButtonUp(UINT, CPoint pt)
{
    // Ignores a release whose press this control did not capture.
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    CRect client;
    GetClientRect(&client);
    if (GetParts(client).handle.contains(pt.x, pt.y))
        setCursorResource(kHandleCursor);
    else
        setSystemCursor(IDC_ARROW);
    // The parent is told while pressedPart still holds the released part; it is cleared only
    // afterwards.
    Notify(SpinReleased);
    SetPressedPart(SpinPartNone);
    KillTimer(kRepeatTimer);
}

void FCustomSpin::OnTimer(UINT_PTR)
{
    // The timer id isn't checked, so any timer of this window counts as a repeat tick.
    SpinWindowSink sink(*this);
    spin::tick(*this, shiftKeyDown(), sink);
}
