/*
 * Builds toolbars that hold a ruler and a thin black marker following the pointer. Create makes
 * the ruler inside the bar, the marker inside the ruler, then the extras of the derived bar; until
 * ruler and marker exist, TrackCursor does nothing. The horizontal and vertical bars differ in
 * layout and in how they place the marker.
 */
#include "ui/controls/GaugeBars.h"

#include "framework/Frame.h"

namespace {
constexpr UINT kStaticId = 0xFFFF;

bool createStatic(CWnd& w, DWORD exStyle, DWORD kind, const RECT& r, HWND parent)
{
    HWND h = ::CreateWindowExA(exStyle, "STATIC", "", WS_CHILD | WS_VISIBLE | kind, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, parent,
                               reinterpret_cast<HMENU>(UINT_PTR(kStaticId)), ::GetModuleHandleA(nullptr), nullptr);
    return h && w.Attach(h);
}

CSize parentFrameClient(CWnd* bar)
{
    // Stays empty without a parent frame, which gives a bar of length 0.
    CRect r(0, 0, 0, 0);
    if (CFrameWnd* f = bar->GetParentFrame())
        f->GetClientRect(&r);
    return CSize(r.Width(), r.Height());
}
} // namespace

bool PlainGaugeRuler::CreateRuler(CWnd* parent, const RECT& rect)
{
    return createStatic(window_, WS_EX_CLIENTEDGE, SS_WHITERECT, rect, parent->m_hWnd);
}

void PlainGaugeRuler::SetScale(int a, int b, int c, int d, int e)
{
    const int v[5] = {a, b, c, d, e};
    bool changed = false;
    for (int i = 0; i < 5; ++i) {
        // Compares before storing and keeps looping after a difference, so all five values are
        // stored and an unchanged scale causes no repaint.
        changed |= scale[i] != v[i];
        scale[i] = v[i];
    }
    if (changed && window_.m_hWnd)
        window_.Invalidate(false);
}

FW_MESSAGES(CGaugeBar)
{
    return {fw::on<WM_PAINT>(&CGaugeBar::OnPaint)};
}

CGaugeBar::CGaugeBar(std::unique_ptr<GaugeRuler> ruler)
    : ruler_(ruler ? std::move(ruler) : std::make_unique<PlainGaugeRuler>())
{
}

CGaugeBar::~CGaugeBar()
{
    if (marker_.m_hWnd)
        marker_.Detach();
    // A ruler handle still in the permanent map is left alone.
    if (CWnd* r = ruler_->RulerWindow(); r && r->m_hWnd && !CWnd::FromHandlePermanent(r->m_hWnd))
        r->Detach();
}

bool CGaugeBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!CToolBar::Create(parent, style | WS_CHILD | 0x0004 /* no resize */, id))
        return false;
    SetBorders(0, 0, 0, 0);
    const RECT r{0, 0, 10, 10};
    if (!ruler_->CreateRuler(this, r))
        return false;
    CWnd* ruler = ruler_->RulerWindow();
    // As a child of the ruler, the marker is placed in the ruler's client coordinates, the ones
    // TrackCursor passes.
    if (!createStatic(marker_, 0, SS_BLACKRECT, r, ruler->m_hWnd))
        return false;
    return CreateExtras();
}

void CGaugeBar::SetScale(int a, int b, int c, int d, int e)
{
    ruler_->SetScale(a, b, c, d, e);
}

void CGaugeBar::OnPaint()
{
    // Marks the area as painted without drawing; otherwise Windows would keep sending WM_PAINT.
    ValidateRect(nullptr);
}

void CGaugeBar::TrackCursor()
{
    CWnd* r = ruler_->RulerWindow();
    if (!r || !r->m_hWnd || !marker_.m_hWnd)
        return;
    POINT p;
    ::GetCursorPos(&p);
    r->ScreenToClient(&p);
    PlaceMarker(p);
    // Repaints at once the strip the marker has just uncovered.
    r->UpdateWindow();
}

FW_MESSAGES(CGaugeH)
{
    return {fw::on<WM_SIZE>(&CGaugeH::OnSize)};
}

CSize CGaugeH::CalcFixedLayout(bool, bool)
{
    // Both arguments are ignored: the thickness is fixed and the length follows the frame.
    return CSize(parentFrameClient(this).cx, 20);
}

void CGaugeH::OnSize(UINT, int cx, int cy)
{
    // Leaves two pixels free above and below: a height of 20 gives a ruler of 16.
    if (CWnd* r = ruler_->RulerWindow(); r && r->m_hWnd)
        r->MoveWindow(0, 2, cx, cy - 4);
}

FW_MESSAGES(CGaugeV)
{
    return {fw::on<WM_SIZE>(&CGaugeV::OnSize)};
}

bool CGaugeV::CreateExtras()
{
    return createStatic(corner_, WS_EX_CLIENTEDGE, SS_WHITERECT, RECT{18, 2, 25, 16}, m_hWnd);
}

CSize CGaugeV::CalcFixedLayout(bool, bool)
{
    return CSize(20, parentFrameClient(this).cy);
}

void CGaugeV::OnSize(UINT, int cx, int cy)
{
    // Starts at 20, below the corner box, which ends at 18.
    if (CWnd* r = ruler_->RulerWindow(); r && r->m_hWnd)
        r->MoveWindow(2, 20, cx - 4, cy - 18);
    if (corner_.m_hWnd)
        corner_.MoveWindow(20, 2, 23, 16);
}
