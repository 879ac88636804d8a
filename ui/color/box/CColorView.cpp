/*
 * Shows a two-axis colour field from a cached 24-bit picture and picks colours from it with the
 * mouse. Render rebuilds the picture when told to, when there is none or when the mode has
 * changed, stretches it over the client area and draws the ring on top. A press or drag lets
 * PickAt change the colour and notify the parent, then renders without forcing a rebuild. The
 * press takes the mouse capture and the release gives it back.
 */
#include "ui/color/box/CColorView.h"

#include "engine/host/CacheViewBase.h"
#include "framework/Gdi.h"
#include "ui/color/model/ColorStep.h"
#include "ui/controls/PaletteHandlers.h"

namespace {

// Handed to buildFieldImage, so the finished picture already holds display colours and goes stale
// when the display mapping changes.
uint32_t displayMapping(uint32_t c) { return QV::FBitmap::CacheViewBase::toDisplayColor(c); }

} // namespace

FW_MESSAGES(CColorView)
{
    return {
        fw::on<WM_PAINT>(&CColorView::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&CColorView::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CColorView::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CColorView::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&CColorView::OnRButtonUp),
    };
}

CColorView::~CColorView()
{
    if (image_)
        ::DeleteObject(image_);
}

void CColorView::BuildImage()
{
    if (image_)
        ::DeleteObject(image_);
    // Both members go together, because bits_ points into memory the bitmap owns. If a later step
    // fails they stay null, and the next Render tries again.
    image_ = nullptr;
    bits_ = nullptr;
    const tvcolor::FieldSize size = tvcolor::fieldImageSize(mode);
    if (size.width <= 0)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = size.height;   // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP b = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!b || !bits) {
        if (b)
            ::DeleteObject(b);
        return;
    }
    if (!tvcolor::buildFieldImage(mode, colour, displayMapping, static_cast<uint8_t*>(bits))) {
        ::DeleteObject(b);
        return;
    }
    image_ = b;
    bits_ = static_cast<uint8_t*>(bits);
    // Render compares this with mode, so assigning mode alone is enough to have the picture
    // rebuilt at the next render.
    imageMode_ = mode;
}

void CColorView::Render(CDC* dc, bool rebuild)
{
    if (!m_hWnd)
        return;
    if (rebuild || !image_ || imageMode_ != mode)
        BuildImage();
    CRect client;
    GetClientRect(&client);
    // Only a context fetched here is released at the end; one passed in stays the caller's.
    HDC target = dc ? dc->m_hDC : ::GetDC(m_hWnd);
    if (!target)
        return;
    if (image_) {
        const tvcolor::FieldSize size = tvcolor::fieldImageSize(imageMode_);
        HDC mem = ::CreateCompatibleDC(target);
        HGDIOBJ old = ::SelectObject(mem, image_);
        const int oldMode = ::SetStretchBltMode(target, COLORONCOLOR);
        ::StretchBlt(target, 0, 0, client.Width(), client.Height(), mem, 0, 0, size.width, size.height, SRCCOPY);
        ::SetStretchBltMode(target, oldMode);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    DrawMark(target, client);
    if (!dc)
        ::ReleaseDC(m_hWnd, target);
}

void CColorView::DrawMark(HDC dc, const RECT& client) const
{
    // The ring is 8 pixels across: a mark at (50, 40) gives the box 46 to 54 by 36 to 44. Near an
    // edge it would overhang, hence the clip to the client area.
    const tvcolor::FieldMark m = tvcolor::fieldMark(mode, colour, client.right, client.bottom);
    // One restore undoes the clip, brush and pen together, which matters when the context belongs
    // to the caller.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::SelectObject(dc, ::GetStockObject(m.blackPen ? BLACK_PEN : WHITE_PEN));
    ::Ellipse(dc, m.x - 4, m.y - 4, m.x + 4, m.y + 4);
    ::RestoreDC(dc, saved);
}

void CColorView::SetValues(int red, int green, int blue, int hue, int saturation, int value, int newMode)
{
    // -1 leaves a component as it is.
    const auto given = [](int32_t& component, int v) {
        if (v != -1)
            component = v;
    };
    given(colour.red, red);
    given(colour.green, green);
    given(colour.blue, blue);
    given(colour.hue, hue);
    given(colour.saturation, saturation);
    given(colour.value, value);
    if (newMode != 0)
        mode = newMode;
    // The rebuild is forced because a changed component can alter the picture while the mode stays
    // the same, which Render would not notice.
    Render(nullptr, true);
}

void CColorView::PickAt(int x, int y)
{
    CRect client;
    GetClientRect(&client);
    // A field below 2 x 2 has no axis to divide.
    if (!tvcolor::pickInField(mode, colour, x, y, client.Width(), client.Height()))
        return;
    PaletteNotify(this, GetParent(), 0);
}

void CColorView::OnPaint()
{
    CPaintDC dc(this);
    Render(&dc, false);
}

void CColorView::OnLButtonDown(UINT, CPoint pt)
{
    // With the capture, moves and the release still arrive when the pointer leaves the field, so
    // PickAt can be given points outside the client area.
    SetCapture();
    dragging = 1;
    PickAt(pt.x, pt.y);
    Render(nullptr, false);
}

void CColorView::OnMouseMove(UINT, CPoint pt)
{
    if (!dragging)
        return;
    PickAt(pt.x, pt.y);
    Render(nullptr, false);
}

void CColorView::OnLButtonUp(UINT, CPoint pt)
{
    // Only a release that ends a press in the field is the user's pick.
    const bool pressed = dragging != 0;
    if (pressed) {
        // The release point counts as a last pick, so the colour recorded below is the final one.
        // A drag records one step, not one for each move.
        PickAt(pt.x, pt.y);
        ::ReleaseCapture();
        dragging = 0;
    }
    PaletteOnLButtonUp(this);
    if (pressed)
        tvcolor::recordColourStep(colour.toColor16());
}

void CColorView::OnRButtonUp(UINT, CPoint)
{
    PaletteOnRButtonUp(this);
}
