/*
 * Shows the current brush in a 64-pixel square and lets the mouse change its aspect and angle or
 * drag it to the list. The press decides which of the two a drag is, the moves update the overlay
 * or notify the list, and the release commits the result. During a handle drag the changing values
 * live in the overlay while the brush members keep the old ones; SetBrush takes them over on
 * release, and the page is then told to read them.
 */
#include "ui/palettes/brushes/CBrushView.h"

#include <cstdio>
#include <string>

#include "document/win/WinBitmaps.h"
#include "framework/App.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/brushes/CBrushListView.h"

FW_MESSAGES(CBrushView)
{
    return {
        fw::on<WM_PAINT>(&CBrushView::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&CBrushView::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CBrushView::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CBrushView::OnLButtonUp),
    };
}

namespace {

constexpr int kPreviewSide = 64;
// Larger brushes are drawn at this diameter while the number shows the real one: 120 appears as a
// 44-pixel brush marked 120.
constexpr float kLargestShown = 44.0f;

// Lets the overlay draw its ellipse through GDI without knowing about device contexts. The DC is
// borrowed and must outlive the sink.
class DcSink : public brushes::OverlaySink {
public:
    explicit DcSink(HDC dc) : dc_(dc) {}
    void line(int x0, int y0, int x1, int y1) override
    {
        ::MoveToEx(dc_, x0, y0, nullptr);
        ::LineTo(dc_, x1, y1);
    }

private:
    HDC dc_;
};

void drawOverlay(HDC dc, const brushes::TransformOverlay& o)
{
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    DcSink sink(dc);
    o.DrawEllipse(sink);
    sink.line(o.axis[0][0], o.axis[0][1], o.axis[1][0], o.axis[1][1]);
    sink.line(o.axis[2][0], o.axis[2][1], o.axis[3][0], o.axis[3][1]);
    // The remainder closes the outline: the edges run 0 to 1, 1 to 2 and 2 to 0.
    for (int i = 0; i < 3; ++i)
        sink.line(o.triangle[i][0], o.triangle[i][1], o.triangle[(i + 1) % 3][0], o.triangle[(i + 1) % 3][1]);
    // The points are fixed-point numbers with 16 fraction bits, so 2097152 becomes pixel 32.
    const int hx = o.points[0][0] >> 16, hy = o.points[0][1] >> 16;
    const int h = brushes::TransformOverlay::kHandleHalf;
    ::Rectangle(dc, hx - h, hy - h, hx + h, hy + h);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
}

} // namespace

CBrushView::~CBrushView()
{
    if (preview_)
        ::DeleteObject(preview_);
}

// Replaces the cached bitmap and redraws at once if there is a window. It doesn't notify the page,
// so the page can call it while handling a notice without a loop.
void CBrushView::SetBrush(float d, float dens, float asp, float ang)
{
    diameter = d;
    density = dens;
    aspect = asp;
    angle = ang;
    if (preview_)
        ::DeleteObject(preview_);
    preview_ = createBrushPreviewDib(d > kLargestShown ? kLargestShown : d, dens, asp, ang, kPreviewSide);
    if (m_hWnd) {
        CClientDC dc(this);
        DrawPreview(dc.m_hDC);
    }
}

void CBrushView::SetShowTransform(bool show)
{
    // showOverlay is an int, so it is reduced to a truth value before comparing; an unchanged
    // state causes no repaint.
    if ((showOverlay != 0) == show)
        return;
    showOverlay = show ? 1 : 0;
    if (m_hWnd)
        Invalidate(true);
}

// Composes picture and overlay in an off-screen bitmap and copies it over in one step, which
// avoids flicker while a handle is dragged. The number is drawn afterwards, directly on the
// target.
void CBrushView::DrawPreview(HDC target, bool withNumber)
{
    // Makes the bitmap on the first paint if SetBrush hasn't run yet.
    if (!preview_)
        preview_ = createBrushPreviewDib(diameter > kLargestShown ? kLargestShown : diameter, density, aspect, angle,
                                         kPreviewSide);
    HDC mem = ::CreateCompatibleDC(target);
    HBITMAP picture = ::CreateCompatibleBitmap(target, kPreviewSide, kPreviewSide);
    HGDIOBJ oldPicture = ::SelectObject(mem, picture);
    RECT all{0, 0, kPreviewSide, kPreviewSide};
    ::FillRect(mem, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    if (preview_) {
        HDC src = ::CreateCompatibleDC(target);
        HGDIOBJ old = ::SelectObject(src, preview_);
        ::BitBlt(mem, 0, 1, kPreviewSide, kPreviewSide, src, 0, 0, SRCCOPY);
        ::SelectObject(src, old);
        ::DeleteDC(src);
    }
    if (!lineMode && showOverlay) {
        // Setup starts from the stored aspect and angle, which stay old until the release. Calling
        // it while tracking would throw away the dragged values.
        if (!tracking)
            overlay.Setup(kPreviewSide, kPreviewSide, aspect, angle);
        overlay.UpdateMinorRadius();
        overlay.ComputePoints();
        drawOverlay(mem, overlay);
    }
    ::SetStretchBltMode(target, COLORONCOLOR);
    ::BitBlt(target, 0, 0, kPreviewSide, kPreviewSide, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldPicture);
    ::DeleteObject(picture);
    ::DeleteDC(mem);
    // Handle drags pass withNumber as false, and a diameter of zero shows no number either.
    if (!withNumber || diameter == 0.0f)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%3d", int(diameter));
    const int dpi = ::GetDeviceCaps(target, LOGPIXELSX);
    LOGFONTA lf{};
    lf.lfHeight = -::MulDiv(dpi > 0 ? 6912 / dpi : 72, ::GetDeviceCaps(target, LOGPIXELSY), 720);
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "ＭＳ Ｐゴシック");
    HFONT font = ::CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = ::SelectObject(target, font);
    const int oldMode = ::SetBkMode(target, TRANSPARENT);
    ::TextOutA(target, 40, 55, text, int(std::string(text).size()));
    ::SetBkMode(target, oldMode);
    ::SelectObject(target, oldFont);
    ::DeleteObject(font);
}

void CBrushView::OnPaint()
{
    CPaintDC dc(this);
    DrawPreview(dc.m_hDC);
}

void CBrushView::OnLButtonDown(UINT, CPoint pt)
{
    // The overlay is brought up to date before the hit tests, because they depend on its computed
    // points.
    overlay.Setup(kPreviewSide, kPreviewSide, aspect, angle);
    overlay.UpdateMinorRadius();
    overlay.ComputePoints();
    // A press counts as dragging the brush out unless a handle is hit. The rotation handle is
    // tested first and wins where the two overlap.
    dragOut = 1;
    if (!lineMode && showOverlay) {
        if (overlay.InRotationBox(pt.x, pt.y)) {
            handle = 0;
            dragOut = 0;
        } else if (overlay.InAspectBox(pt.x, pt.y)) {
            handle = 1;
            dragOut = 0;
        }
    }
    // With the capture, moves and the release still arrive once the cursor has left the preview,
    // as it must on the way to the list.
    SetCapture();
    tracking = 1;
}

void CBrushView::OnMouseMove(UINT, CPoint pt)
{
    if (!tracking)
        return;
    if (dragOut) {
        // No position is sent; the list reads the cursor itself.
        NotifyList(CBrushListView::DragMoved);
        return;
    }
    if (handle == 0) {
        overlay.rotationX = pt.x;
        overlay.rotationY = pt.y;
        overlay.UpdateAngle();
    } else {
        // Just the position is stored here; DrawPreview turns it into the new minor radius through
        // UpdateMinorRadius.
        overlay.aspectX = pt.x;
        overlay.aspectY = pt.y;
    }
    CClientDC dc(this);
    DrawPreview(dc.m_hDC, false);
}

void CBrushView::OnLButtonUp(UINT, CPoint)
{
    if (tracking) {
        ::ReleaseCapture();
        // Tracking ends before SetBrush so that its redraw sets the overlay up from the new
        // values.
        tracking = 0;
        if (dragOut) {
            dragOut = 0;
            NotifyList(CBrushListView::DragEnded);
        } else {
            overlay.UpdateMinorRadius();
            // Both results are copied out of the overlay first, since the redraw inside SetBrush
            // runs Setup on it again.
            const float newAngle = overlay.angle;
            const float newAspect = float(overlay.ReleasedAspect());
            SetBrush(diameter, density, newAspect, newAngle);
            // Code 0 tells the page to fetch the values from this view's members, so they must be
            // set by now.
            PaletteNotify(this, GetParent(), 0);
        }
    }
    // The floating panel gives the keyboard back to the main window.
    HWND focus = ::GetFocus();
    // This applies only when the panel's top-level window itself has the focus; an edit field
    // being typed in keeps it.
    if (focus && focus == ::GetAncestor(m_hWnd, GA_ROOT) && AfxGetMainWnd() && AfxGetMainWnd()->m_hWnd != focus)
        ::SetFocus(AfxGetMainWnd()->m_hWnd);
}

void CBrushView::NotifyList(UINT code)
{
    if (!list || !list->m_hWnd)
        return;
    PaletteNotify(this, list, code);
}
