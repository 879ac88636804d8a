/*
 * Shows a document's printed pages inside the main frame, drawn by the print view itself through a
 * mapping from printer units to screen pixels. DoPrintPreview hides the frame's bars, puts a
 * button bar and the preview view in their place, and SetPrintView then obtains the printer
 * context and page range. Paging and zooming change the current page, page count or zoom state,
 * and LayOut turns these into the page rectangles that OnDraw and the mouse handler use.
 * ClosePreview undoes the set-up in a fixed order and ends by destroying the view.
 */
#include "framework/Preview.h"

#include "framework/App.h"
#include "framework/Bars.h"
#include "framework/Frame.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int kMargin = 8;       // around the pages in the view
constexpr int kFrame = 2;        // the page's frame
constexpr int kShadow = 3;       // the shadow on the right and bottom
constexpr UINT kPaneSaved = 0xEA21;   // the pane id of a view the preview covers

// num/den brought below 2^20 so products stay in range.
CSize Reduced(int64_t num, int64_t den)
{
    // Both terms are halved together, so the ratio stays nearly the same: 3000000/2000000 becomes
    // 1500000/1000000 and then 750000/500000, where both are below the limit.
    while (num > (1 << 20) || den > (1 << 20)) {
        num /= 2;
        den /= 2;
    }
    // A very uneven ratio can halve one term down to 0; the floor of 1 keeps the denominator
    // usable for division.
    return CSize(int(std::max<int64_t>(num, 1)), int(std::max<int64_t>(den, 1)));
}
} // namespace

namespace fw {
// The template is built at the first call and kept, so the separate Data() and Size() calls in
// DoPrintPreview describe the same object.
const DialogTemplate& PreviewBarTemplate()
{
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.Dialog(WS_CHILD | DS_CONTROL, 380, 16, "", 7);
        struct Button {
            UINT id;
            const char* text;
        };
        const Button buttons[] = {
            {ID_PREVIEW_PRINT, "印刷(&P)..."}, {ID_PREVIEW_NEXT, "次ﾍﾟｰｼﾞ(&N)"}, {ID_PREVIEW_PREV, "前ﾍﾟｰｼﾞ(&V)"},
            {ID_PREVIEW_NUMPAGE, "2 ﾍﾟｰｼﾞ(&T)"}, {ID_PREVIEW_ZOOMIN, "拡大(&I)"}, {ID_PREVIEW_ZOOMOUT, "縮小(&O)"},
            {ID_PREVIEW_CLOSE, "閉じる(&C)"},
        };
        // Buttons are 50 units wide and start 54 apart. The seventh starts at 2 + 6 * 54 = 326 and
        // ends at 376, inside the bar's 380 units; another button needs a wider dialog.
        short x = 2;
        for (const Button& b : buttons) {
            d.Item(BS_PUSHBUTTON | WS_TABSTOP, x, 2, 50, 12, WORD(b.id), DialogTemplate::kButton, b.text);
            x += 54;
        }
        return d;
    }();
    return t;
}
} // namespace fw

// Close and print have no update entry. The other five commands each pair with an update handler
// that enables the button by the current page and zoom state.
FW_MESSAGES(CPreviewView)
{
    return {
        fw::command(fw::ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose),
        fw::command(fw::ID_PREVIEW_NUMPAGE, &CPreviewView::OnNumPageChange),
        fw::command(fw::ID_PREVIEW_NEXT, &CPreviewView::OnNextPage),
        fw::command(fw::ID_PREVIEW_PREV, &CPreviewView::OnPrevPage),
        fw::command(fw::ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint),
        fw::command(fw::ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn),
        fw::command(fw::ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut),
        fw::update(fw::ID_PREVIEW_NUMPAGE, &CPreviewView::OnUpdateNumPageChange),
        fw::update(fw::ID_PREVIEW_NEXT, &CPreviewView::OnUpdateNextPage),
        fw::update(fw::ID_PREVIEW_PREV, &CPreviewView::OnUpdatePrevPage),
        fw::update(fw::ID_PREVIEW_ZOOMIN, &CPreviewView::OnUpdateZoomIn),
        fw::update(fw::ID_PREVIEW_ZOOMOUT, &CPreviewView::OnUpdateZoomOut),
        fw::on<WM_LBUTTONDOWN>(&CPreviewView::OnLButtonDown),
        fw::on<WM_ERASEBKGND>(&CPreviewView::OnEraseBkgnd),
        fw::on<WM_SIZE>(&CPreviewView::OnSize),
        fw::on<WM_VSCROLL>(&CPreviewView::OnVScroll),
    };
}

CPreviewView::CPreviewView() = default;

// The handle is borrowed from the print dialog in m_pPreviewInfo, which deletes it, so m_printerDC
// must let go of it first.
CPreviewView::~CPreviewView() { m_printerDC.m_hDC = nullptr; }

// Prepares the print view for previewing, then reads the page size, resolution and page range from
// the printer context. The new info replaces m_pPreviewInfo only after preparation has succeeded
// and a context exists, so false leaves the old info in place. Success always returns to the
// whole-page state.
bool CPreviewView::SetPrintView(CView* printView)
{
    m_pPrintView = printView;
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = true;
    // The preview asks no dialog: the setup flag set, no context from the system.
    info->m_pPD->m_pd.Flags = (info->m_pPD->m_pd.Flags | PD_PRINTSETUP) & ~DWORD(PD_RETURNDC);
    // The order matters: the context is asked for after OnPreparePrinting, which gets the chance
    // to set up the dialog that supplies it.
    if (!printView || !printView->OnPreparePrinting(info.get()) || !info->m_pPD->GetPrinterDC())
        return false;
    m_pPreviewInfo = std::move(info);
    m_printerDC.m_hDC = m_pPreviewInfo->m_pPD->GetPrinterDC();
    m_printerDC.m_bPrinting = true;
    // These values are divisors in PageSizeOnScreen, so a device that reports 0 is given 1.
    m_sizePrinterPPI = CSize(std::max(1, m_printerDC.GetDeviceCaps(LOGPIXELSX)),
                             std::max(1, m_printerDC.GetDeviceCaps(LOGPIXELSY)));
    int width = m_printerDC.GetDeviceCaps(PHYSICALWIDTH), height = m_printerDC.GetDeviceCaps(PHYSICALHEIGHT);
    if (width <= 0 || height <= 0) {
        // A context without a physical page (not a printer): its drawable area.
        width = m_printerDC.GetDeviceCaps(HORZRES);
        height = m_printerDC.GetDeviceCaps(VERTRES);
        m_ptPrinterOffset = CPoint(0, 0);
    } else {
        // The distance from the paper's edge to the printable area, in printer pixels. OnDraw
        // shifts its origin by it so that the unprintable margin shows in the preview.
        m_ptPrinterOffset = CPoint(m_printerDC.GetDeviceCaps(PHYSICALOFFSETX), m_printerDC.GetDeviceCaps(PHYSICALOFFSETY));
    }
    m_sizePrinterPage = CSize(std::max(1, width), std::max(1, height));
    CPrintInfo* pi = m_pPreviewInfo.get();
    // A count of 0 means the print view made no choice, and the application's remembered one
    // applies. Whatever the number, only 2 gives two pages.
    if (pi->m_nNumPreviewPages == 0 && AfxGetApp())
        pi->m_nNumPreviewPages = AfxGetApp()->m_nNumPreviewPages;
    m_nPages = pi->m_nNumPreviewPages == 2 ? 2 : 1;
    // A maximum of 0xFFFF stands for an unknown end, so it does not count as a single page here.
    if (pi->GetMaxPage() != 0xFFFF && pi->GetMaxPage() <= pi->GetMinPage())
        m_nPages = 1;
    // Needs a minimum no greater than the maximum. With pages 2 to 5, a start page of 1 becomes 2.
    m_nCurrentPage = std::clamp(pi->m_nCurPage, pi->GetMinPage(), pi->GetMaxPage());
    m_nZoomState = ZOOM_OUT;
    LayOut();
    return true;
}

// Makes the print info and printer context anew and returns to the page that was shown. When it
// returns false, ClosePreview has destroyed this view, so the caller must not touch it again.
bool CPreviewView::RebuildPrintState()
{
    // Saved first because SetPrintView sets m_nCurrentPage from the new info.
    UINT page = m_nCurrentPage;
    m_printerDC.m_hDC = nullptr;
    m_pPreviewInfo.reset();   // deletes the printer context with its dialog
    if (!SetPrintView(m_pPrintView)) {
        ClosePreview(false);
        return false;
    }
    SetCurrentPage(page, true);
    return true;
}

// The paper's real size in screen pixels. A page 2480 pixels wide at 300 per inch, on a screen
// with 96 per inch, gives 2480 * 96 / 300, rounded to 794.
CSize CPreviewView::PageSizeOnScreen() const
{
    CClientDC screen(nullptr);
    int sx = screen.GetDeviceCaps(LOGPIXELSX), sy = screen.GetDeviceCaps(LOGPIXELSY);
    return CSize(MulDiv(m_sizePrinterPage.cx, sx, m_sizePrinterPPI.cx),
                 MulDiv(m_sizePrinterPage.cy, sy, m_sizePrinterPPI.cy));
}

// The result is a fraction, cx over cy, not a size. The two fits are compared by cross-multiplying
// in 64 bits, which avoids rounding and overflow. For a 400 x 600 area and a 794 x 1123 page, 400
// * 1123 is less than 600 * 794, so width is the limit and the ratio is 400/794.
CSize CPreviewView::CalcScaleRatio(CSize screen, CSize actual)
{
    // The smaller of the two fits: screen.cx/actual.cx or screen.cy/actual.cy.
    if (actual.cx <= 0 || actual.cy <= 0)
        return CSize(1, 1);
    if (int64_t(screen.cx) * actual.cy < int64_t(screen.cy) * actual.cx)
        return CSize(std::max(1, int(screen.cx)), actual.cx);
    return CSize(std::max(1, int(screen.cy)), actual.cy);
}

bool CPreviewView::TwoPagesFit() const
{
    // Two pages fit when side by side each keeps at least half the one-page scale.
    CRect client;
    GetClientRect(&client);
    CSize page = PageSizeOnScreen();
    CSize area(std::max(1, client.Width() - 2 * kMargin), std::max(1, client.Height() - 2 * kMargin));
    CPreviewView* self = const_cast<CPreviewView*>(this);
    CSize one = self->CalcScaleRatio(area, page);
    CSize two = self->CalcScaleRatio(CSize(std::max(1, (int(area.cx) - kMargin) / 2), area.cy), page);
    // The test two >= one / 2, cross-multiplied. With a 794 x 1123 page, an 800 x 600 area gives
    // one = 600/1123 and two = 396/794, which passes. A 400 x 1000 area gives 400/794 and 196/794,
    // which fails because the margin between the pages costs more than half.
    return int64_t(two.cx) * one.cy * 2 >= int64_t(one.cx) * two.cy;
}

// Computes one page's rectangle from its ratio, so LayOut must have set sizeScaleRatio, m_nPages
// and the zoom state before. The rectangle is the white paper only; frame and shadow lie outside
// it.
void CPreviewView::PositionPage(UINT index)
{
    CRect client;
    GetClientRect(&client);
    CSize page = PageSizeOnScreen();
    PageInfo& info = m_pageInfo[index];
    CSize ratio = info.sizeScaleRatio;
    // The page at this zoom, in screen pixels (ratio is over the real size).
    CSize size(std::max(1, MulDiv(page.cx, ratio.cx, ratio.cy)), std::max(1, MulDiv(page.cy, ratio.cx, ratio.cy)));
    if (m_nZoomState == ZOOM_OUT) {
        // Each page centred in its share of the window.
        int slotWidth = (client.Width() - kMargin) / int(m_nPages);
        // With a client width of 808 and two pages the share is 400. A page 300 wide is set in by
        // (400 - 300 - 4 - 3) / 2 + 2 = 48, so the pages start at 52 and 452.
        int left = kMargin / 2 + slotWidth * int(index) + (slotWidth - size.cx - kFrame * 2 - kShadow) / 2 + kFrame;
        int top = (client.Height() - size.cy - kFrame * 2 - kShadow) / 2 + kFrame;
        info.rectScreen = CRect(left, top, left + size.cx, top + size.cy);
    } else {
        // These are positions in the scrolled content, not in the window; the scroll position
        // m_pos must be subtracted to compare them with a mouse point.
        int left = kMargin + kFrame + int(index) * (size.cx + kMargin + 2 * kFrame + kShadow);
        info.rectScreen = CRect(left, kMargin + kFrame, left + size.cx, kMargin + kFrame + size.cy);
    }
}

// Recomputes ratios, rectangles and scroll bars from the window size, page count and zoom state.
// It does nothing until both the window and the print info exist, so early size messages do no
// harm.
void CPreviewView::LayOut()
{
    if (!m_hWnd || !m_pPreviewInfo)
        return;
    CRect client;
    GetClientRect(&client);
    CSize page = PageSizeOnScreen();
    CSize area(std::max(1, client.Width() - 2 * kMargin - 2 * kFrame - kShadow),
               std::max(1, client.Height() - 2 * kMargin - 2 * kFrame - kShadow));
    // The second page brings its own margin, frame and shadow; what is left is shared equally.
    if (m_nPages == 2)
        area.cx = std::max(1, (int(area.cx) - kMargin - 2 * kFrame - kShadow) / 2);
    CSize fit = CalcScaleRatio(area, page);
    // Ratios are cx over cy, so 1/1 is real size. From a fit of 600/1123 the middle state gets
    // 1723/2246, about 0.77, midway between 0.53 and 1.
    CSize real(1, 1);
    CSize ratio = fit;
    if (m_nZoomState == ZOOM_IN)
        ratio = real;
    else if (m_nZoomState == ZOOM_MIDDLE)   // halfway between the two
        ratio = Reduced(int64_t(fit.cx) * real.cy + int64_t(real.cx) * fit.cy, int64_t(2) * fit.cy * real.cy);
    for (UINT i = 0; i < 2; ++i)
        m_pageInfo[i].sizeScaleRatio = ratio;
    for (UINT i = 0; i < m_nPages; ++i)
        PositionPage(i);
    if (CentresPages()) {
        // A scroll position left from a zoomed state would shift the hit test in OnLButtonDown, so
        // it is cleared with the content size.
        m_total = CSize(0, 0);
        m_pos = CPoint(0, 0);
        ::ShowScrollBar(m_hWnd, SB_HORZ, FALSE);
        UpdateVertBarForPages();
    } else {
        // Pages run left to right at equal height, so the last one bounds the whole content.
        CRect last = m_pageInfo[m_nPages - 1].rectScreen;
        SetScrollSizes(MM_TEXT, CSize(last.right + kShadow + kMargin, last.bottom + kShadow + kMargin));
    }
    Invalidate(true);
}

void CPreviewView::UpdateVertBarForPages()
{
    // In the whole-page state the vertical bar chooses the page.
    CPrintInfo* pi = m_pPreviewInfo.get();
    UINT minPage = pi->GetMinPage(), maxPage = pi->GetMaxPage();
    // The bar is hidden when the end is unknown, when there is one page, or when the last page is
    // above 32767.
    bool show = maxPage != 0xFFFF && maxPage > minPage && maxPage <= 32767;
    ::ShowScrollBar(m_hWnd, SB_VERT, show);
    if (show) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        si.nMin = int(minPage);
        si.nMax = int(maxPage);
        // Windows lets the thumb reach nMax - nPage + 1, so a page size of 1 makes the last page
        // reachable.
        si.nPage = 1;
        si.nPos = int(m_nCurrentPage);
        ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    }
}

// Changes the zoom and the current page together and, for the zoomed states, scrolls so that the
// spot under `point`, in window coordinates, stays where it was. States above ZOOM_IN are ignored.
void CPreviewView::SetZoomState(UINT state, UINT page, CPoint point)
{
    if (state > ZOOM_IN)
        return;
    UINT old = m_nZoomState;
    m_nZoomState = state;
    // A zoomed state shows a single page. Coming back to whole pages restores two if that was the
    // user's choice and they still fit; a call that stays in the whole-page state keeps the count.
    if (state != ZOOM_OUT)
        m_nPages = 1;
    else if (old != ZOOM_OUT)
        m_nPages = m_pPreviewInfo && m_pPreviewInfo->m_nNumPreviewPages == 2 && TwoPagesFit() ? 2 : 1;
    if (page != m_nCurrentPage)
        m_nCurrentPage = page;
    // The point on the page keeps its place on the screen when zooming in.
    CRect before = m_pageInfo[0].rectScreen;
    // The old rectangle is moved into window coordinates while m_pos still holds the old scroll
    // position; the next lines overwrite both.
    before.OffsetRect(-m_pos.x, -m_pos.y);
    m_pos = CPoint(0, 0);
    LayOut();
    if (state != ZOOM_OUT && before.Width() > 0 && before.Height() > 0) {
        CRect after = m_pageInfo[0].rectScreen;
        // If the page was at 100 with width 300 and is now at 10 with width 600, a click at x =
        // 250 maps to 10 + 150 * 600 / 300 = 310. Scrolling by 310 - 250 = 60 puts it under the
        // mouse again. Negative results become 0.
        CPoint target(after.left + MulDiv(point.x - before.left, after.Width(), before.Width()),
                      after.top + MulDiv(point.y - before.top, after.Height(), before.Height()));
        ScrollToPosition(CPoint(std::max(0, int(target.x - point.x)), std::max(0, int(target.y - point.y))));
    }
    OnDisplayPageNumber(m_nCurrentPage, m_nPages);
}

// The page is clamped to the document's range, so callers may pass one beyond either end. With
// clearRatios the whole layout is redone; without it the sizes stay and at most the scroll bar
// moves.
void CPreviewView::SetCurrentPage(UINT page, bool clearRatios)
{
    CPrintInfo* pi = m_pPreviewInfo.get();
    if (!pi)
        return;
    UINT last = pi->GetMaxPage();
    page = std::clamp(page, pi->GetMinPage(), last);
    m_nCurrentPage = page;
    if (clearRatios)
        LayOut();
    else if (CentresPages())
        UpdateVertBarForPages();
    Invalidate(true);
    OnDisplayPageNumber(m_nCurrentPage, m_nPages);
}

void CPreviewView::OnDisplayPageNumber(UINT page, UINT pagesDisplayed)
{
    CString format, text;
    CPrintInfo* pi = m_pPreviewInfo.get();
    // The two-page text needs a second page to exist: at page 5 of 5 with two displayed, the text
    // for one page is used.
    bool two = pagesDisplayed == 2 && pi && page < pi->GetMaxPage();
    fw::LoadFrameworkString(two ? fw::IDS_PREVIEW_PAGES : fw::IDS_PREVIEW_PAGE, format);
    if (two)
        text.Format(format, page, page + 1);
    else
        text.Format(format, page);
    if (m_pFrame)
        m_pFrame->SetMessageText(text);
}

void CPreviewView::DrawPageFrame(CDC* dc, const CRect& page)
{
    // For a page from x = 100 to 200 the frame spans 98 to 202 and the shadow runs on to 205. The
    // four frame strips do not overlap; the shadow starts 3 pixels in from the top and left, which
    // makes it look cast.
    CRect outer(page.left - kFrame, page.top - kFrame, page.right + kFrame, page.bottom + kFrame);
    COLORREF frame = ::GetSysColor(COLOR_WINDOWFRAME), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    dc->FillSolidRect(CRect(outer.left, outer.top, outer.right, page.top), frame);
    dc->FillSolidRect(CRect(outer.left, page.bottom, outer.right, outer.bottom), frame);
    dc->FillSolidRect(CRect(outer.left, page.top, page.left, page.bottom), frame);
    dc->FillSolidRect(CRect(page.right, page.top, outer.right, page.bottom), frame);
    dc->FillSolidRect(CRect(outer.right, outer.top + kShadow, outer.right + kShadow, outer.bottom + kShadow), shadow);
    dc->FillSolidRect(CRect(outer.left + kShadow, outer.bottom, outer.right, outer.bottom + kShadow), shadow);
    dc->FillSolidRect(page, RGB(255, 255, 255));
}

void CPreviewView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    // Zoomed in, the scroll view's offset; the whole-page state does not scroll.
    if (m_nZoomState == ZOOM_OUT)
        CView::OnPrepareDC(dc, info);
    else
        CScrollView::OnPrepareDC(dc, info);
}

// Draws each visible page by letting the print view print into a screen context that is mapped to
// the printer's page. The device state is saved and restored per page, so one page's clip and
// mapping do not reach the next.
void CPreviewView::OnDraw(CDC* dc)
{
    CPrintInfo* pi = m_pPreviewInfo.get();
    if (!pi || !m_pPrintView)
        return;
    for (UINT i = 0; i < m_nPages; ++i) {
        UINT page = m_nCurrentPage + i;
        if (page > pi->GetMaxPage())
            break;
        const CRect& r = m_pageInfo[i].rectScreen;
        DrawPageFrame(dc, r);
        // The printer's page mapped onto the white page; the print view draws
        // it as it would on paper.
        int saved = dc->SaveDC();
        // The flag belongs to the CDC object and not to the device state that SaveDC keeps, so it
        // is put back by hand.
        bool wasPrinting = dc->m_bPrinting;
        dc->m_bPrinting = true;
        pi->m_nCurPage = page;
        // Set again for each page, because the print view may clear it in OnPrepareDC. The page
        // then stays blank, as OnPrint is skipped.
        pi->m_bContinuePrinting = true;
        m_pPrintView->OnPrepareDC(dc, pi);
        POINT org{};
        ::GetViewportOrgEx(*dc, &org);
        // The clip is set before the mapping below, under which the same numbers would be read as
        // printer units. The mapping scales the whole paper into r, and the negative window origin
        // moves the print view's 0,0 in by the unprintable margin: with a 2480 pixel page shown
        // 620 wide, an offset of 60 becomes 15 screen pixels.
        dc->IntersectClipRect(r.left, r.top, r.right, r.bottom);
        ::SetMapMode(*dc, MM_ANISOTROPIC);
        ::SetWindowExtEx(*dc, m_sizePrinterPage.cx, m_sizePrinterPage.cy, nullptr);
        ::SetWindowOrgEx(*dc, -m_ptPrinterOffset.x, -m_ptPrinterOffset.y, nullptr);
        ::SetViewportExtEx(*dc, r.Width(), r.Height(), nullptr);
        ::SetViewportOrgEx(*dc, org.x + r.left, org.y + r.top, nullptr);
        pi->m_rectDraw = CRect(0, 0, m_sizePrinterPage.cx, m_sizePrinterPage.cy);
        if (pi->m_bContinuePrinting)
            m_pPrintView->OnPrint(dc, pi);
        dc->m_bPrinting = wasPrinting;
        dc->RestoreDC(saved);
    }
    // The loop leaves the last drawn page here; the info is set back to the first visible one.
    pi->m_nCurPage = m_nCurrentPage;
}

// Paints the workspace colour over the whole client area, and TRUE tells Windows that no further
// erasing is needed.
BOOL CPreviewView::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillRect(client, ::GetSysColorBrush(COLOR_APPWORKSPACE));
    return TRUE;
}

void CPreviewView::OnSize(UINT, int, int)
{
    Default();
    if (m_pPreviewInfo)
        LayOut();
}

// The bar has two meanings: it scrolls the content when zoomed, and picks the page when whole
// pages are centred. Line and page steps at either end leave the page unchanged, so nothing is
// redrawn.
void CPreviewView::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!CentresPages()) {
        CScrollView::OnVScroll(code, pos, bar);
        return;
    }
    CPrintInfo* pi = m_pPreviewInfo.get();
    if (!pi)
        return;
    UINT page = m_nCurrentPage;
    switch (code) {
    case SB_LINEUP: case SB_PAGEUP: page = page > pi->GetMinPage() ? page - 1 : page; break;
    case SB_LINEDOWN: case SB_PAGEDOWN: page = page < pi->GetMaxPage() ? page + 1 : page; break;
    case SB_TOP: page = pi->GetMinPage(); break;
    case SB_BOTTOM: page = pi->GetMaxPage(); break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        // The thumb position is asked from the bar itself, since the message carries only 16 bits
        // of it. A negative value becomes 0, and SetCurrentPage clamps the rest.
        si.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(m_hWnd, SB_VERT, &si);
        page = UINT(std::max(0, si.nTrackPos));
        break;
    }
    default: return;
    }
    if (page != m_nCurrentPage)
        SetCurrentPage(page, false);
}

void CPreviewView::OnLButtonDown(UINT, CPoint pt)
{
    // A click on a page zooms in there.
    for (UINT i = 0; i < m_nPages; ++i) {
        CRect r = m_pageInfo[i].rectScreen;
        r.OffsetRect(-m_pos.x, -m_pos.y);
        if (r.PtInRect(pt)) {
            // Each click goes one zoom state further, and at the last one it does nothing. Zooming
            // leaves one page, so a click on the right-hand page of 4 and 5 makes 5 the current
            // page.
            if (m_nZoomState < ZOOM_IN)
                SetZoomState(m_nZoomState + 1, m_nCurrentPage + i, pt);
            return;
        }
    }
}

void CPreviewView::OnActivateView(bool activate, CView* activated, CView* deactivated)
{
    CView::OnActivateView(activate, activated, deactivated);
    if (activate && m_hWnd)
        ::SetFocus(m_hWnd);
}

// The choice is stored three times: in the application for the next preview, in the profile for
// later runs, and in the print info, where SetZoomState looks when it returns to whole pages.
void CPreviewView::OnNumPageChange()
{
    m_nPages = m_nPages == 2 ? 1 : 2;
    if (CWinApp* app = AfxGetApp()) {
        app->m_nNumPreviewPages = m_nPages;
        app->WriteProfileInt("Settings", "PreviewPages", int(m_nPages));
    }
    if (m_pPreviewInfo)
        m_pPreviewInfo->m_nNumPreviewPages = m_nPages;
    LayOut();
    OnDisplayPageNumber(m_nCurrentPage, m_nPages);
}

// Moves by one page even when two are shown, so 1 and 2 become 2 and 3. SetCurrentPage stops it at
// the last page.
void CPreviewView::OnNextPage() { SetCurrentPage(m_nCurrentPage + 1, true); }

void CPreviewView::OnPrevPage()
{
    // The page number is unsigned: 0 - 1 would wrap to a huge value, which the clamp would turn
    // into the last page.
    if (m_nCurrentPage > 1)
        SetCurrentPage(m_nCurrentPage - 1, true);
}

void CPreviewView::OnZoomIn()
{
    // The bar's buttons have no mouse point, so the window's top left corner is the spot to hold.
    if (m_nZoomState < ZOOM_IN)
        SetZoomState(m_nZoomState + 1, m_nCurrentPage, CPoint(0, 0));
}

void CPreviewView::OnZoomOut()
{
    if (m_nZoomState > ZOOM_OUT)
        SetZoomState(m_nZoomState - 1, m_nCurrentPage, CPoint(0, 0));
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* ui)
{
    CPrintInfo* pi = m_pPreviewInfo.get();
    bool several = pi && pi->GetMaxPage() > pi->GetMinPage();
    ui->Enable(m_nZoomState == ZOOM_OUT && several && TwoPagesFit());
    // The text names what the next click will do, not the present state.
    ui->SetText(m_nPages == 2 ? "1 ﾍﾟｰｼﾞ(&O)" : "2 ﾍﾟｰｼﾞ(&T)");
}

void CPreviewView::OnUpdateNextPage(CCmdUI* ui)
{
    CPrintInfo* pi = m_pPreviewInfo.get();
    // Compares the last visible page with the end: two pages from page 4 of 5 give 4 + 2 - 1 = 5,
    // so the button is disabled.
    ui->Enable(pi && m_nCurrentPage + m_nPages - 1 < pi->GetMaxPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* ui)
{
    CPrintInfo* pi = m_pPreviewInfo.get();
    ui->Enable(pi && m_nCurrentPage > pi->GetMinPage());
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* ui) { ui->Enable(m_nZoomState < ZOOM_IN); }

void CPreviewView::OnUpdateZoomOut(CCmdUI* ui) { ui->Enable(m_nZoomState > ZOOM_OUT); }

void CPreviewView::OnPreviewClose() { ClosePreview(false); }

void CPreviewView::OnPreviewPrint() { ClosePreview(true); }

// Takes the preview down and gives the frame its old state back. The view is deleted on the way,
// so everything needed later is first moved or copied into locals. With thenPrint the print
// command follows once the preview is gone.
void CPreviewView::ClosePreview(bool thenPrint)
{
    // Closing activates views, moves the focus and calls the print view, and these can lead back
    // here; the second call must do nothing.
    if (m_bClosing)
        return;
    m_bClosing = true;
    CFrameWnd* frame = m_pFrame;
    CView* printView = m_pPrintView;
    CPrintPreviewState* state = m_pPreviewState;
    // Keeps the object behind `state` alive to the end of this function when the view owned it.
    std::unique_ptr<CPrintPreviewState> ownedState = std::move(m_ownedState);
    std::unique_ptr<CPrintInfo> info = std::move(m_pPreviewInfo);
    // Lets the print view see in OnEndPrintPreview which page was being looked at.
    if (info)
        info->m_nCurPage = m_nCurrentPage;
    // The context passes to a local object, so the print view can still use it for its clean-up
    // after this view has let go of it.
    CDC printerDC;
    printerDC.m_hDC = m_printerDC.m_hDC;
    printerDC.m_bPrinting = true;
    m_printerDC.m_hDC = nullptr;
    if (m_pToolBar && m_pToolBar->m_hWnd)
        m_pToolBar->DestroyWindow();
    m_pToolBar = nullptr;
    if (frame) {
        auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame);
        // The frame must not keep a pointer to a view that is about to be deleted.
        if (mdi && mdi->GetActiveViewSlot() == this)
            mdi->SetActiveViewSlot(nullptr);
        if (frame->m_pViewActive == this)
            frame->SetActiveView(nullptr, false);
        // The covered pane gets its usual id back before the frame restores its client area. The
        // window is checked because it may have been destroyed during the preview.
        if (state && state->hWndOldPane && ::IsWindow(state->hWndOldPane))
            ::SetWindowLongPtrA(state->hWndOldPane, GWLP_ID, fw::AFX_IDW_PANE_FIRST);
    }
    // Hidden now but destroyed last, because OnEndPrintPreview below still receives this view. The
    // handle is kept to test later whether the window still exists.
    HWND self = m_hWnd;
    if (self)
        ::ShowWindow(self, SW_HIDE);
    if (frame) {
        frame->RestoreBarsAndClient();
        if (state && state->pViewActiveOld && !dynamic_cast<CMDIFrameWnd*>(frame))
            frame->SetActiveView(state->pViewActiveOld);
        if (state && state->pViewActiveOld && state->pViewActiveOld->m_hWnd)
            ::SetFocus(state->pViewActiveOld->m_hWnd);
        frame->SetMessageText(fw::IDS_IDLEMESSAGE);
    }
    if (printView)
        printView->OnEndPrintPreview(&printerDC, info.get(), CPoint(0, 0), this);
    // Resetting the info deletes the context with its dialog, so the local CDC gives up the handle
    // first.
    printerDC.m_hDC = nullptr;
    info.reset();
    CWnd* main = AfxGetMainWnd();
    HWND mainWnd = main ? main->m_hWnd : nullptr;
    if (self && ::IsWindow(self))
        DestroyWindow();   // deletes this view
    // Posted and not sent, so the print command runs from the message loop after this function has
    // returned.
    if (thenPrint && mainWnd)
        ::PostMessageA(mainWnd, WM_COMMAND, fw::ID_FILE_PRINT, 0);
}

// ---- the view's side ----

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView*) { OnEndPrinting(dc, info); }

// The state stays owned here while DoPrintPreview works with a bare pointer to it. On success the
// view takes it over and it lives until the preview closes; on failure it is freed on return,
// after the undo steps have used it.
void CView::OnFilePrintPreview()
{
    auto state = std::make_unique<CPrintPreviewState>();
    CPrintPreviewState* raw = state.get();
    CPreviewView* made = nullptr;
    auto make = [&made] { return made = new CPreviewView; };
    if (!DoPrintPreview(0, this, make, raw)) {
        AfxMessageBox(fw::IDS_COMMAND_FAILED);
        return;
    }
    made->m_ownedState = std::move(state);
}

// Sets the preview up in the main frame and returns true once the view is ready to draw. A false
// return after the bars are hidden comes with the frame restored. The caller keeps `state` alive
// for as long as the preview is open.
bool CView::DoPrintPreview(UINT toolBarId, CView* printView, std::function<CPreviewView*()> makeView,
                           CPrintPreviewState* state)
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame || !frame->m_hWnd || !state || !printView)
        return false;
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame);
    // Recorded before the preview becomes the active view, as ClosePreview and undo go back to it.
    state->pViewActiveOld = frame->GetActiveView();
    state->hWndOldPane = nullptr;
    CPreviewView* view = makeView ? makeView() : new CPreviewView;
    if (!view)
        return false;
    view->m_pFrame = frame;
    view->m_pPreviewState = state;
    view->m_pOrigView = this;
    CWnd* status = frame->GetMessageBar();
    // Read before the bars are hidden, otherwise the answer would be no every time.
    bool statusShown = status && status->IsWindowVisible();
    frame->HideBarsAndClient();
    // The status bar stays: it shows the page numbers.
    if (statusShown)
        status->ShowWindow(SW_SHOWNA);
    // A view that holds the pane id (a single-document frame) gives it up meanwhile.
    if (HWND pane = ::GetDlgItem(frame->m_hWnd, fw::AFX_IDW_PANE_FIRST)) {
        // The preview view is created with this same pane id, so the old holder carries kPaneSaved
        // until the end.
        state->hWndOldPane = pane;
        ::SetWindowLongPtrA(pane, GWLP_ID, kPaneSaved);
    }
    // Takes back the steps so far. Pointers to the view are removed from the frame before the view
    // goes. A view with a window is deleted through DestroyWindow and one without needs delete;
    // doing both would free it twice.
    auto undo = [&](bool viewHasWindow) {
        if (view->m_pToolBar && view->m_pToolBar->m_hWnd)
            view->m_pToolBar->DestroyWindow();
        view->m_pToolBar = nullptr;
        if (state->hWndOldPane && ::IsWindow(state->hWndOldPane))
            ::SetWindowLongPtrA(state->hWndOldPane, GWLP_ID, fw::AFX_IDW_PANE_FIRST);
        if (mdi && mdi->GetActiveViewSlot() == view)
            mdi->SetActiveViewSlot(nullptr);
        if (frame->m_pViewActive == view)
            frame->m_pViewActive = state->pViewActiveOld;
        if (viewHasWindow)
            view->DestroyWindow();   // deletes the view
        else
            delete view;
        frame->RestoreBarsAndClient();
        frame->SetMessageText(fw::IDS_IDLEMESSAGE);
    };
    auto* bar = new CDialogBar;
    bar->m_bAutoDelete = true;
    // A nonzero id names a dialog resource of the caller's; 0 takes the built-in template.
    bool barMade = toolBarId ? bar->Create(frame, toolBarId, WS_CHILD | WS_VISIBLE | CBRS_TOP, fw::ID_PREVIEW_BAR)
                             : bar->CreateIndirect(frame, fw::PreviewBarTemplate().Data(),
                                                   fw::PreviewBarTemplate().Size(),
                                                   WS_CHILD | WS_VISIBLE | CBRS_TOP, fw::ID_PREVIEW_BAR);
    if (!barMade) {
        // The same rule as for the view: a bar with a window goes through DestroyWindow, one
        // without is deleted directly.
        if (bar->m_hWnd)
            bar->DestroyWindow();
        else
            delete bar;
        undo(false);
        return false;
    }
    view->m_pToolBar = bar;
    CCreateContext context;
    context.m_pCurrentFrame = frame;
    CRect r;
    frame->GetClientRect(&r);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r, frame, fw::AFX_IDW_PANE_FIRST,
                      &context)) {
        // A view that failed after getting a window has deleted itself.
        view = nullptr;
        // undo reads the view's members, so it cannot serve here; the same steps are done without
        // touching the view.
        if (bar->m_hWnd)
            bar->DestroyWindow();
        if (state->hWndOldPane && ::IsWindow(state->hWndOldPane))
            ::SetWindowLongPtrA(state->hWndOldPane, GWLP_ID, fw::AFX_IDW_PANE_FIRST);
        frame->RestoreBarsAndClient();
        return false;
    }
    if (mdi)
        mdi->SetActiveViewSlot(view);
    else
        frame->SetActiveView(view, false);
    // The layout comes before SetPrintView, whose LayOut measures the client area to fit the
    // pages.
    frame->RecalcLayout();
    // Fails when the print view declines to prepare or no printer context can be had; the view has
    // its window by now, hence true.
    if (!view->SetPrintView(printView)) {
        undo(true);
        return false;
    }
    // Activation waits for a successful SetPrintView, so a preview that is undone does not take
    // the focus here.
    view->OnActivateView(true, view, state->pViewActiveOld);
    view->OnDisplayPageNumber(view->m_nCurrentPage, view->m_nPages);
    return true;
}
