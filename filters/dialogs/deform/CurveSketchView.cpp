/*
 * Draws the curve sketch in a child window and repeats it on later paints. prepare has to run
 * first, as it measures the window and makes the bitmap; until then only the frame is painted.
 * show keeps the drawing and paints at once, and paintInto goes through the bitmap so that the
 * finished picture appears in one step.
 */
#include "filters/dialogs/deform/CurveSketchView.h"

#include <algorithm>
#include <vector>

#include "framework/Gdi.h"

FW_MESSAGES(CurveSketchView)
{
    return {
        fw::on<WM_PAINT>(&CurveSketchView::OnPaint),
        fw::on<WM_ERASEBKGND>(&CurveSketchView::OnEraseBkgnd),
    };
}

using QV::CurveSketch::kInvalid;
using QV::CurveSketch::Pt;

CurveSketchView::~CurveSketchView() { release(); }

void CurveSketchView::prepare()
{
    // Frees the bitmap of an earlier call, so prepare can be repeated after a change of size.
    release();
    if (!m_hWnd)
        return;
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    width = r.right - r.left;
    height = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    bitmap_ = ::CreateCompatibleBitmap(screen, std::max(width, 1), std::max(height, 1));
    ::ReleaseDC(nullptr, screen);
    // Set even if the bitmap could not be made; paintInto then draws directly on the window.
    prepared_ = true;
}

void CurveSketchView::release()
{
    if (bitmap_)
        ::DeleteObject(bitmap_);
    bitmap_ = nullptr;
    prepared_ = false;
}

void CurveSketchView::show(const QV::CurveSketch::Drawing& d)
{
    // Kept even when nothing can be drawn yet, so that a later paint shows it.
    drawing = d;
    if (!prepared_ || !m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    paintInto(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void CurveSketchView::render(HDC dc) const
{
    ::PatBlt(dc, 0, 0, width, height, WHITENESS);
    if (!drawing.wall.empty()) {
        std::vector<POINT> poly;
        for (const Pt& p : drawing.wall)
            poly.push_back({p.x, p.y});
        HBRUSH grey = ::CreateSolidBrush(RGB(128, 128, 128));
        HGDIOBJ oldBrush = ::SelectObject(dc, grey);
        // The null pen leaves out the outline, so the wall is only its grey filling.
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        ::SetPolyFillMode(dc, WINDING);
        ::Polygon(dc, poly.data(), int(poly.size()));
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(grey);
    }
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    for (const auto& line : drawing.lines)
        for (size_t k = 1; k < line.size(); ++k) {
            const Pt a = line[k - 1], b = line[k];
            // A folded pipe column is left out.
            if (a.x == kInvalid || b.x == kInvalid)
                continue;
            ::MoveToEx(dc, a.x, a.y, nullptr);
            ::LineTo(dc, b.x, b.y);
        }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

void CurveSketchView::paintInto(HDC windowDc) const
{
    // The copy is 6 pixels smaller than the window each way: a width of 100 copies 94 columns, and
    // below 7 none would be left.
    if (width < 7 || height < 7)
        return;
    if (bitmap_) {
        HDC mem = ::CreateCompatibleDC(windowDc);
        HGDIOBJ old = ::SelectObject(mem, bitmap_);
        render(mem);
        ::BitBlt(windowDc, 2, 2, width - 6, height - 6, mem, 1, 1, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        return;
    }
    // No bitmap: straight onto the window, clipped to the inside.
    const int saved = ::SaveDC(windowDc);
    ::IntersectClipRect(windowDc, 2, 2, width - 4, height - 4);
    render(windowDc);
    ::RestoreDC(windowDc, saved);
}

void CurveSketchView::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    ::DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    if (prepared_)
        paintInto(dc);
    ::EndPaint(m_hWnd, &ps);
}

// render whitens the inside itself, so erasing first would only make it flicker.
BOOL CurveSketchView::OnEraseBkgnd(CDC*) { return TRUE; }
