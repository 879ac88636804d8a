/*
 * Lets the user edit tone curves with the mouse and draws the result. Press, move and release go
 * through feed, which converts client pixels to field coordinates, hands the event to the model
 * and then acts on the outcome: cursor, parent notifications, repaint. The setters pass their
 * values to the model and invalidate the window when there is one. The model needs the field's
 * width before it holds curves, so ensureReady sizes it on first use. Painting reads the model's
 * state and does not edit it.
 */
#include "ui/color/adjust/GammaCurveWnd.h"

#include "framework/App.h"

FW_MESSAGES(GammaCurveWnd)
{
    return {
        fw::on<WM_PAINT>(&GammaCurveWnd::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&GammaCurveWnd::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&GammaCurveWnd::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&GammaCurveWnd::OnLButtonUp),
        fw::on<WM_NCHITTEST>(&GammaCurveWnd::OnNcHitTest),
        fw::on<WM_SETCURSOR>(&GammaCurveWnd::OnSetCursor),
    };
}

namespace gamma_curve_wnd {

// Curve pens by channel: composite, red, green, blue.
constexpr COLORREF kPens[4] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

} // namespace gamma_curve_wnd

void GammaCurveWnd::Initialise()
{
    // Without a window a 132-pixel client is assumed, which gives a field 128 wide.
    RECT r{0, 0, 132, 132};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &r);
    // The 4 pixels are a 2-pixel margin on both sides; paintInto insets its drawing by the same
    // amount, so the two must change together.
    model.initialise(r.right - r.left - 4);
}

void GammaCurveWnd::ensureReady()
{
    // Initialise makes fresh curves, so calling it on a ready model would throw away the user's
    // edits.
    if (!model.ready())
        Initialise();
}

void GammaCurveWnd::Reset()
{
    // The client is measured again before the reset, so the new curves fit the window's present
    // size.
    Initialise();
    model.reset();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void GammaCurveWnd::SetChannel(int channel, bool redraw)
{
    // The model receives the redraw wish and its answer decides whether the window is invalidated.
    if (model.setChannel(channel, redraw) && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void GammaCurveWnd::SetEditMode(int mode)
{
    ensureReady();
    if (model.setEditMode(mode) && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void GammaCurveWnd::SetEditModeKeepingCurves(int mode)
{
    // Sizing has to come first: Initialise after the mode was set would replace the curves this
    // call is meant to keep.
    ensureReady();
    if (model.setEditModeKeepingCurves(mode) && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void GammaCurveWnd::SetLevels(int gamma, int inputBlack, int inputWhite, int outputBlack, int outputWhite, bool redraw)
{
    ensureReady();
    model.setLevels(gamma, inputBlack, inputWhite, outputBlack, outputWhite);
    if (redraw && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void GammaCurveWnd::SetHistograms(const int32_t counts[4 * 256])
{
    model.setHistograms(counts);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void GammaCurveWnd::GetCurves(int32_t tables[4][256], int32_t counts[4], float points[4][20][2])
{
    ensureReady();
    model.getCurves(tables, counts, points);
}

void GammaCurveWnd::SetCurves(const int32_t tables[4][256], const int32_t counts[4], const float points[4][20][2])
{
    // The model is sized before it takes the curves, otherwise a later ensureReady would overwrite
    // them with fresh ones.
    ensureReady();
    model.setCurves(tables, counts, points);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void GammaCurveWnd::Smooth()
{
    if (model.smooth() && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void GammaCurveWnd::sendNotify(UINT code)
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    // The parent gets this structure's address as LPARAM and reads it as an NMHDR, so hdr must
    // stay the first member. SendMessage returns after the parent has handled it, which lets the
    // structure live on the stack.
    Notify n{};
    n.hdr.hwndFrom = m_hWnd;
    n.hdr.idFrom = UINT_PTR(::GetDlgCtrlID(m_hWnd));
    n.hdr.code = code;
    n.x = model.pointerX();
    n.y = model.pointerY();
    // Coordinates count from 0, so a width of 128 is reported as a maximum of 127.
    n.maxCoordinate = model.width() - 1;
    ::SendMessageA(parent, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

void GammaCurveWnd::feed(QV::ToneCurveModel::Event event, CPoint pt)
{
    ensureReady();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int x = 0, y = 0;
    // The client height is needed because field y grows upwards while client y grows downwards.
    QV::ToneCurveModel::clientToField(pt.x, pt.y, client.bottom, x, y);
    const QV::ToneCurveModel::Outcome out = model.feed(event, x, y);
    // CursorKeep leaves cursor_ alone, so OnSetCursor goes on showing the last shape chosen here.
    if (out.cursor != QV::ToneCurveModel::CursorKeep) {
        const bool overPoint = out.cursor == QV::ToneCurveModel::CursorOverPoint;
        cursor_ = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(overPoint ? 390 : 391));
        // The system's size or cross cursor stands in when the resource can't be loaded.
        if (!cursor_)
            cursor_ = ::LoadCursor(nullptr, overPoint ? IDC_SIZEALL : IDC_CROSS);
        ::SetCursor(cursor_);
    }
    // The pointer is reported before the curve change, and both before the repaint, so whatever
    // the parent changes in the model while handling them is already in the picture drawn below.
    if (out.pointerMoved)
        sendNotify(PointerMoved);
    if (out.curveChanged)
        sendNotify(CurveChanged);
    // UpdateWindow paints at once; WM_PAINT would otherwise wait behind queued input and the curve
    // would lag behind a drag.
    if (out.repaint) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }
}

void GammaCurveWnd::OnLButtonDown(UINT, CPoint pt)
{
    ::SetCapture(m_hWnd);
    // Capture is taken first, so moves and the release still arrive here when the pointer leaves
    // the window during a drag.
    feed(QV::ToneCurveModel::Press, pt);
}

void GammaCurveWnd::OnMouseMove(UINT, CPoint pt)
{
    // Moves are fed with or without a button down, so the cursor shape and the pointer report can
    // follow plain hovering too.
    feed(QV::ToneCurveModel::Move, pt);
}

void GammaCurveWnd::OnLButtonUp(UINT, CPoint pt)
{
    // A release without capture doesn't belong to a press made here, so the model isn't told.
    // Capture is given up before feed, whose notifications may run parent code.
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    feed(QV::ToneCurveModel::Release, pt);
}

// A static control normally answers HTTRANSPARENT, which sends the mouse to the window below it.
// Answering HTCLIENT inside the client area, compared in screen coordinates, is what lets this
// control receive clicks and moves.
LRESULT GammaCurveWnd::OnNcHitTest(CPoint screen)
{
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    const POINT p{screen.x, screen.y};
    return ::PtInRect(&r, p) ? HTCLIENT : HTNOWHERE;
}

BOOL GammaCurveWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // cursor_ is null until feed has chosen a shape; up to then the default handling applies. TRUE
    // stops further processing, which would put the class cursor back.
    if (hitTest == HTCLIENT && cursor_) {
        ::SetCursor(cursor_);
        return TRUE;
    }
    (void)wnd;
    (void)message;
    return BOOL(Default());
}

// Draws from back to front: background, frame, histogram, grid, curve, then point marks, so later
// layers stay visible over earlier ones.
void GammaCurveWnd::paintInto(HDC dc, const RECT& client)
{
    using namespace gamma_curve_wnd;
    RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // The old pen is kept to be selected back at the end, because GDI can't delete a pen that is
    // still selected.
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::MoveToEx(dc, client.left, client.bottom - 2, nullptr);
    ::LineTo(dc, client.left, client.top);
    ::LineTo(dc, client.right, client.top);
    (void)inner;

    // In a 132-pixel client left is 2, bottom is 130 and w and h are 127. Field x 0..127 then
    // lands on columns 2..129, and y 0..127 on rows 129 up to 2.
    const int left = client.left + 2, bottom = client.bottom - 2;
    const float w = static_cast<float>(client.right - client.left - 4 - 1);
    const float h = static_cast<float>(client.bottom - client.top - 4 - 1);
    const int ch = model.channel();

    const int32_t* hist = model.histogram(ch);
    int32_t largest = 0;
    // Bars are scaled to the channel's own peak, so the fullest level reaches the top of the
    // field.
    for (int i = 0; i < 256; ++i)
        largest = hist[i] > largest ? hist[i] : largest;
    HPEN grey = ::CreatePen(PS_SOLID, 1, RGB(0x7F, 0x7F, 0x7F));
    HPEN grid = ::CreatePen(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
    // An empty histogram is skipped, as its peak of 0 would be a divisor below.
    if (largest > 0) {
        ::SelectObject(dc, grey);
        for (int i = 0; i < 256; ++i) {
            if (hist[i] <= 0)
                continue;
            // Levels 0..255 are squeezed into the field: with w = 127, levels 127 and 128 both
            // fall on column 65 and the taller bar shows.
            const int x = static_cast<int>(w * static_cast<float>(i) / 255.0f + static_cast<float>(left));
            const int top = static_cast<int>(static_cast<float>(bottom) -
                                             h * static_cast<float>(hist[i]) / static_cast<float>(largest) - 1.0f);
            ::MoveToEx(dc, x, top, nullptr);
            ::LineTo(dc, x, bottom);
        }
    }
    ::SelectObject(dc, grid);
    // Seven lines in each direction bound six equal cells, the outer ones lying on the field's
    // edges.
    for (int i = 0; i <= 6; ++i) {
        const int x = static_cast<int>(w * static_cast<float>(i) / 6.0f + static_cast<float>(left));
        ::MoveToEx(dc, x, client.top + 2, nullptr);
        ::LineTo(dc, x, bottom);
        const int y = static_cast<int>(static_cast<float>(bottom) - h * static_cast<float>(i) / 6.0f - 1.0f);
        ::MoveToEx(dc, left, y, nullptr);
        ::LineTo(dc, client.right - 2, y);
    }
    for (const QV::CurvePoint& s : model.shownCurve())
        ::SetPixelV(dc, static_cast<int>(static_cast<float>(left) + s.x),
                    static_cast<int>(static_cast<float>(bottom) - s.y - 1.0f), kPens[ch]);
    if (model.editMode() == QV::ToneCurveModel::PointCurve) {
        for (int k = 0; k < model.pointCount(ch); ++k) {
            const int x = static_cast<int>(static_cast<float>(left) + model.points(ch)[k].x);
            const int y = static_cast<int>(static_cast<float>(bottom) - model.points(ch)[k].y - 1.0f);
            // FillRect leaves out the right and bottom edges, so this is a 3 x 3 black square
            // centred on the point; its middle pixel is then made white.
            RECT mark{x - 1, y - 1, x + 2, y + 2};
            ::FillRect(dc, &mark, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            ::SetPixelV(dc, x, y, RGB(255, 255, 255));
        }
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(grey);
    ::DeleteObject(grid);
}

void GammaCurveWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    ensureReady();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    HDC mem = ::CreateCompatibleDC(dc);
    // The bitmap is made from the window's DC: one compatible with the new memory DC would be
    // monochrome.
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
    // Drawing off screen and copying once avoids flicker. If either object couldn't be made, the
    // field is drawn straight to the window instead.
    if (mem && bitmap) {
        HGDIOBJ old = ::SelectObject(mem, bitmap);
        paintInto(mem, client);
        ::BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
    } else {
        paintInto(dc, client);
    }
    if (bitmap)
        ::DeleteObject(bitmap);
    if (mem)
        ::DeleteDC(mem);
    ::EndPaint(m_hWnd, &ps);
}
