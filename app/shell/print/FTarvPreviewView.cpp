/*
 * Shows a document image as it will fall on printed sheets, either one sheet at a time or the
 * whole split area with its dividing lines. SetPrintView takes the page settings and printer
 * resolution; from these PageOnScreen derives the page's size in screen pixels, PositionPage
 * places it under the current zoom, and OnDraw maps the print layout into that rectangle. Commands
 * change m_currentSheet, m_singleSheet, m_zoomKind or m_props and then lay out or repaint again.
 * Sheets are counted here from 0, apart from the framework's own page number.
 */
#include "app/shell/print/FTarvPreviewView.h"

#include <algorithm>

#include "document/DocImage.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvView.h"
#include "app/shell/print/PagePropDlg.h"
#include "engine/bitmap/FBitmap.h"
#include "framework/App.h"
#include "framework/Bars.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"

namespace {

// The position of a text is its zoom kind: FillToolBar selects by m_zoomKind, and
// OnZoomListChanged turns the selection back into a kind. The order must therefore follow the
// previewzoom constants.
const char* const kPreviewZoomTexts[previewzoom::kKinds] = {
    "200%", "150%", "100%", "75%", "50%", "25%", "10%", "ﾍﾟｰｼﾞ幅を基準に", "ﾍﾟｰｼﾞ高さを基準に", "ﾍﾟｰｼﾞ全体を表示",
};

// Brings a 64-bit position into GDI's 32-bit range, so 3000000000 becomes 2147483647 instead of
// wrapping to a negative coordinate. The lower limit is one above INT32_MIN, so its negation still
// fits.
int32_t previewCoord(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN + 1, INT32_MAX)); }

} // namespace

FW_MESSAGES(FTarvPreviewView)
{
    return {
        fw::control(CBN_SELCHANGE, kZoomList, &FTarvPreviewView::OnZoomListChanged),
        fw::command(kPrevSheet, &FTarvPreviewView::OnPrevSheet),
        fw::command(kNextSheet, &FTarvPreviewView::OnNextSheet),
        fw::command(kToggleArea, &FTarvPreviewView::OnToggleArea),
        fw::command(kPageSetup, &FTarvPreviewView::OnPageSetup),
        fw::command(kHelp, &FTarvPreviewView::OnHelpButton),
        fw::command(fw::ID_PREVIEW_PRINT, &FTarvPreviewView::OnPrintButton),
        fw::update(kPrevSheet, &FTarvPreviewView::OnUpdatePrevSheet),
        fw::update(kNextSheet, &FTarvPreviewView::OnUpdateNextSheet),
        fw::update(kToggleArea, &FTarvPreviewView::OnUpdateToggleArea),
        fw::update(fw::ID_PREVIEW_PRINT, &FTarvPreviewView::OnUpdatePrintButton),
        fw::update(fw::ID_FILE_PAGE_SETUP, &FTarvPreviewView::OnUpdateFramePageSetup),
        fw::update(fw::ID_PREVIEW_ZOOMOUT, &FTarvPreviewView::OnUpdateZoomOutStep),
        fw::on<WM_LBUTTONDOWN>(&FTarvPreviewView::OnLButtonDownHere),
        fw::on<WM_HSCROLL>(&FTarvPreviewView::OnHScrollHere),
        fw::on<WM_VSCROLL>(&FTarvPreviewView::OnVScrollHere),
    };
}

FTarvPreviewView::FTarvPreviewView() { m_nZoomState = kZoomByList; }

FTarvPreviewView::~FTarvPreviewView() = default;

// Null when there is no print view or it is of another class, so callers test the result before
// using it.
CTarvView* FTarvPreviewView::TarvPrintView() const { return dynamic_cast<CTarvView*>(GetPrintView()); }

int64_t FTarvPreviewView::SheetCount() const { return printlayout::sheetCount(m_props); }

// Works on a copy of the document's page settings and leaves the document unchanged. Without an
// image the earlier m_props stay in force.
void FTarvPreviewView::TakePageProps()
{
    CTarvView* view = TarvPrintView();
    DocImage* image = view ? view->GetDocImage() : nullptr;
    if (!image)
        return;
    PageProps p = image->page;
    // The layer group's present size replaces the stored one, so the layout follows the image as
    // it is now.
    if (QV::FBitmap* group = image->layerGroup()) {
        p.width = group->width;
        p.height = group->height;
    }
    m_props = printlayout::preparedPageProps(p);
}

bool FTarvPreviewView::SetPrintView(CView* printView)
{
    FillToolBar();
    // Read before the base call, whose own zoom setup must not decide the state. The first call
    // starts with the list's zoom, while later ones, as after a rebuild of the print state, keep
    // what the user had.
    const UINT zoomState = m_started ? m_nZoomState : kZoomByList;
    m_pPrintView = printView;
    TakePageProps();
    if (!CPreviewView::SetPrintView(printView))
        return false;
    m_printerPPI = m_sizePrinterPPI;
    // Sheets are this view's pages; the framework's page steps see one.
    m_nPages = 1;
    m_nZoomState = zoomState;
    m_started = true;
    // The sheet count can have shrunk since the last call: sheet 5 of a layout that now has 4
    // sheets becomes 3. A count of 0 gives sheet 0.
    m_currentSheet = std::clamp<int64_t>(m_currentSheet, 0, std::max<int64_t>(SheetCount() - 1, 0));
    LayOut();
    return true;
}

void FTarvPreviewView::FillToolBar()
{
    CDialogBar* bar = GetToolBar();
    if (m_barFilled || !bar || !bar->m_hWnd)
        return;
    // Set only once the bar has a window, so a call that comes too early leaves the filling to a
    // later one, and repeated calls don't reset the list.
    m_barFilled = true;
    const struct {
        UINT button, icon;
    } icons[] = {{kPrevSheet, kIconPrev}, {kNextSheet, kIconNext}, {kToggleArea, kIconOneSheet},
                 {fw::ID_PREVIEW_PRINT, kIconPrint}};
    for (const auto& i : icons) {
        // LR_SHARED leaves the icon's ownership with the system, so nothing here destroys it.
        HANDLE icon = ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(i.icon), IMAGE_ICON, kIconSide, kIconSide,
                                   LR_DEFAULTCOLOR | LR_SHARED);
        if (icon)
            ::SendDlgItemMessageA(bar->m_hWnd, int(i.button), BM_SETIMAGE, IMAGE_ICON, LPARAM(icon));
    }
    HWND list = ::GetDlgItem(bar->m_hWnd, kZoomList);
    if (list) {
        ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
        for (const char* text : kPreviewZoomTexts)
            ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(text));
        ::SendMessageA(list, CB_SETCURSEL, WPARAM(m_zoomKind), 0);
    }
}

void FTarvPreviewView::SetToggleIcon()
{
    CDialogBar* bar = GetToolBar();
    if (!bar || !bar->m_hWnd)
        return;
    const UINT id = m_singleSheet ? kIconOneSheet : kIconWholeArea;
    if (HANDLE icon = ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, kIconSide, kIconSide,
                                   LR_DEFAULTCOLOR | LR_SHARED))
        ::SendDlgItemMessageA(bar->m_hWnd, int(kToggleArea), BM_SETIMAGE, IMAGE_ICON, LPARAM(icon));
}

// The size, in printer dots, that the page rectangle on screen stands for: one printer page, or
// the whole split area when all sheets are shown. If that area can't be computed, one page serves
// instead, so later divisions still have a size to work with.
printlayout::Size FTarvPreviewView::LogicalPage() const
{
    const printlayout::Size sheet{int32_t(m_sizePrinterPage.cx), int32_t(m_sizePrinterPage.cy)};
    if (m_singleSheet)
        return sheet;
    printlayout::Size total;
    if (printlayout::computeSplitArea(m_props, false, sheet, {int32_t(m_printerPPI.cx), int32_t(m_printerPPI.cy)},
                                      total))
        return total;
    return sheet;
}

CSize FTarvPreviewView::PageOnScreen() const
{
    CClientDC screen(nullptr);
    const int sx = screen.GetDeviceCaps(LOGPIXELSX), sy = screen.GetDeviceCaps(LOGPIXELSY);
    const printlayout::Size page = LogicalPage();
    // Turns printer dots into screen pixels at 100%: 4800 dots at 600 per inch on a 96 dpi screen
    // give 768. A resolution of 0 is raised to 1 to avoid dividing by zero.
    const auto w = printlayout::mulDiv32(page.cx, sx, std::max<LONG>(m_printerPPI.cx, 1));
    const auto h = printlayout::mulDiv32(page.cy, sy, std::max<LONG>(m_printerPPI.cy, 1));
    // A result that doesn't fit becomes the largest int, and neither side falls below 1, so the
    // zoom ratios never get an empty page.
    return CSize(std::max(1, w.value_or(INT32_MAX)), std::max(1, h.value_or(INT32_MAX)));
}

CSize FTarvPreviewView::DisplayArea() const
{
    CRect client(0, 0, 1, 1);
    if (m_hWnd)
        GetClientRect(&client);
    // The area as if no bar were shown, then less the vertical bar where
    // the zoom keeps it.
    const LONG_PTR style = m_hWnd ? ::GetWindowLongPtrA(m_hWnd, GWL_STYLE) : 0;
    // Adding back the visible bars makes the answer independent of whether they are shown at the
    // moment. Otherwise showing a bar would change the fit, and the changed fit could remove the
    // bar again. With a 17-pixel bar, a client width of 783 counts as 800.
    int width = client.Width() + ((style & WS_VSCROLL) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    int height = client.Height() + ((style & WS_HSCROLL) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
    if (m_nZoomState == kZoomByList && m_zoomKind == previewzoom::kFitWidth)
        width -= ::GetSystemMetrics(SM_CXVSCROLL);
    return CSize(std::max(1, width - previewzoom::kDisplayInset), std::max(1, height - previewzoom::kDisplayInset));
}

previewzoom::Ratio FTarvPreviewView::ListRatio(bool* reduced) const
{
    const CSize page = PageOnScreen(), display = DisplayArea();
    const printlayout::Size p{int32_t(page.cx), int32_t(page.cy)};
    // The cast is needed because CalcScaleRatio isn't const. Its result is the ratio that fits the
    // whole page, handed to ratioFor along with the sizes.
    const CSize whole = const_cast<FTarvPreviewView*>(this)->CalcScaleRatio(display, page);
    previewzoom::Ratio r = previewzoom::ratioFor(m_zoomKind, p, {int32_t(display.cx), int32_t(display.cy)},
                                                 {whole.cx, whole.cy});
    // The answer goes out through reduced, and ApplyZoom uses it to decide on its message. Callers
    // that need just the ratio pass nothing.
    const bool cut = previewzoom::fitScroll(p, r);
    if (reduced)
        *reduced = cut;
    return r;
}

// True for the two states in which the entire page is fitted into the window. PositionPage,
// LayOut, OnPrepareDC and OnDraw all rely on this one test, so that placement and scroll offset
// agree.
bool FTarvPreviewView::CentresPages() const
{
    return m_nZoomState == ZOOM_OUT || (m_nZoomState == kZoomByList && m_zoomKind == previewzoom::kWholePage);
}

void FTarvPreviewView::PositionPage(UINT index)
{
    // Indexes above 1 share the second entry, which keeps the access within the first two page
    // records.
    PageInfo& info = m_pageInfo[std::min<UINT>(index, 1)];
    const CSize page = PageOnScreen();
    if (CentresPages()) {
        CRect client;
        GetClientRect(&client);
        const CSize ratio = CalcScaleRatio(DisplayArea(), page);
        info.sizeScaleRatio = ratio;
        // The ratio's cx and cy are numerator and denominator of a single scale, not one scale per
        // axis. A page of 800 by 1000 at 1:2 becomes 400 by 500, and in a 600 by 600 client it
        // starts at 100, 50.
        const int w = std::max(1, MulDiv(page.cx, ratio.cx, ratio.cy));
        const int h = std::max(1, MulDiv(page.cy, ratio.cx, ratio.cy));
        const int left = (client.Width() - w) / 2, top = (client.Height() - h) / 2;
        info.rectScreen = CRect(left, top, left + w, top + h);
        return;
    }
    // Under a zoom state other than the list's, the ratio already stored in the page record
    // applies.
    previewzoom::Ratio r{info.sizeScaleRatio.cx, info.sizeScaleRatio.cy};
    if (m_nZoomState == kZoomByList)
        r = ListRatio();
    printlayout::Rect out;
    // When no rectangle can be computed, a single pixel at the page origin keeps the later mapping
    // from working on an empty page.
    if (!previewzoom::pageRect({int32_t(page.cx), int32_t(page.cy)}, r, out))
        out = printlayout::Rect{previewzoom::kPageOrigin, previewzoom::kPageOrigin, previewzoom::kPageOrigin + 1,
                   previewzoom::kPageOrigin + 1};
    info.rectScreen = CRect(out.left, out.top, out.right, out.bottom);
}

void FTarvPreviewView::LayOut()
{
    if (!m_hWnd || !GetPrintInfo())
        return;
    // Only the scrolling zooms from the list are laid out here. The framework's zoom states and
    // the centred whole page go through the base class.
    if (m_nZoomState != kZoomByList || CentresPages()) {
        CPreviewView::LayOut();
        return;
    }
    PositionPage(0);
    const CRect r = m_pageInfo[0].rectScreen;
    const printlayout::Size total = previewzoom::scrollTotal({int32_t(r.left), int32_t(r.top), int32_t(r.right),
                                                              int32_t(r.bottom)});
    const bool fit = m_zoomKind == previewzoom::kFitWidth || m_zoomKind == previewzoom::kFitHeight;
    const CSize extent(r.right - previewzoom::kPageOrigin + previewzoom::kShadow,
                       r.bottom - previewzoom::kPageOrigin + previewzoom::kShadow);
    // This is the distance of one page scroll. When a side is fitted it exceeds the page with its
    // shadow by 8 pixels; otherwise it is the visible area.
    const CSize pageSize = fit ? CSize(extent.cx + 8, extent.cy + 8) : DisplayArea();
    SetScrollSizes(MM_TEXT, CSize(total.cx, total.cy), pageSize);
    // The bar along the fitted side is hidden after SetScrollSizes, because that call works out
    // the bars anew and could bring it back.
    if (m_zoomKind == previewzoom::kFitWidth)
        ::ShowScrollBar(m_hWnd, SB_HORZ, FALSE);
    if (m_zoomKind == previewzoom::kFitHeight)
        ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    Invalidate(true);
}

void FTarvPreviewView::ApplyZoom()
{
    bool reduced = false;
    if (m_nZoomState == kZoomByList && !CentresPages())
        ListRatio(&reduced);
    // Returns to the top left before the new sizes are set, so an offset from a larger page
    // doesn't carry over to a smaller one.
    ScrollToPosition(CPoint(0, 0));
    LayOut();
    if (reduced) {
        CString text;
        text.Format("表示ｻｲｽﾞが大きため\n倍率[ %d%% ]で表示します", int(previewzoom::percent(ListRatio())));
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        // Selecting -1 leaves the list blank, since the percentage in use no longer matches the
        // chosen entry. m_zoomKind itself keeps the choice.
        if (CDialogBar* bar = GetToolBar(); bar && bar->m_hWnd)
            ::SendDlgItemMessageA(bar->m_hWnd, kZoomList, CB_SETCURSEL, WPARAM(-1), 0);
        Invalidate(true);
    }
    OnDisplayPageNumber(m_nCurrentPage, m_nPages);
}

void FTarvPreviewView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    // A centred page is placed in client coordinates, so the scroll offset must stay out of the
    // device context. In the other case CScrollView shifts the origin by the scroll position.
    if (CentresPages())
        CView::OnPrepareDC(dc, info);
    else
        CScrollView::OnPrepareDC(dc, info);
}

void FTarvPreviewView::OnDisplayPageNumber(UINT, UINT)
{
    // The framework's page arguments are ignored, as they describe its single page. With 3 sheets
    // across, 2 down and a count of 6, m_currentSheet 4 is shown as sheet 5 of 6.
    const int64_t sheets = SheetCount();
    CString text;
    if (sheets <= 1)
        text.Format("%uﾍﾟｰｼﾞ", unsigned(m_currentSheet + 1));
    else if (m_singleSheet)
        text.Format("横[%u] × 縦[%u] : %uﾍﾟｰｼﾞ目 / %uﾍﾟｰｼﾞ中", unsigned(m_props.sheetsAcross),
                    unsigned(m_props.sheetsDown), unsigned(m_currentSheet + 1), unsigned(sheets));
    else
        text.Format("横[%u] × 縦[%u] : 全体表示", unsigned(m_props.sheetsAcross), unsigned(m_props.sheetsDown));
    if (m_pFrame)
        m_pFrame->SetMessageText(text);
}

// Computes in printer dots where the image lies and which part of the area may show it; OnDraw
// maps both to the screen. On false, clip is left untouched and neither rectangle is meant for
// use.
bool FTarvPreviewView::Layout(printlayout::Rect& image, printlayout::Rect& clip) const
{
    const printlayout::Size sheet{int32_t(m_sizePrinterPage.cx), int32_t(m_sizePrinterPage.cy)};
    printlayout::Point tl, br;
    if (!printlayout::computePrintLayout(
            m_props, m_singleSheet ? printlayout::LayoutMode::OneSheet : printlayout::LayoutMode::WholeArea, sheet,
            {int32_t(m_printerPPI.cx), int32_t(m_printerPPI.cy)}, {int32_t(m_ptPrinterOffset.x), int32_t(m_ptPrinterOffset.y)},
            m_currentSheet, image, tl, br))
        return false;
    clip = printlayout::Rect{tl.x, tl.y, br.x, br.y};
    return true;
}

int64_t FTarvPreviewView::MapX(int64_t x, const CRect& page) const
{
    // Scales a printer position into the page rectangle: with a logical width of 4800 and a page
    // 480 wide starting at 20, x = 2400 lands on 260. If the product can't be computed, the
    // position falls on the page's left edge.
    const printlayout::Size logical = LogicalPage();
    return page.left + printlayout::mulDiv64(x, page.Width(), std::max(logical.cx, 1)).value_or(0);
}

int64_t FTarvPreviewView::MapY(int64_t y, const CRect& page) const
{
    const printlayout::Size logical = LogicalPage();
    return page.top + printlayout::mulDiv64(y, page.Height(), std::max(logical.cy, 1)).value_or(0);
}

void FTarvPreviewView::DrawSheetLines(CDC* dc, const CRect& page)
{
    const printlayout::Size sheet{int32_t(m_sizePrinterPage.cx), int32_t(m_sizePrinterPage.cy)};
    const printlayout::Size ppi{int32_t(m_printerPPI.cx), int32_t(m_printerPPI.cy)};
    printlayout::Size total;
    if (!printlayout::computeSplitArea(m_props, false, sheet, ppi, total))
        return;
    HPEN pen = ::CreatePen(PS_DOT, 1, RGB(127, 127, 127));
    HGDIOBJ old = ::SelectObject(*dc, pen);
    const int oldBk = ::SetBkMode(*dc, TRANSPARENT);
    printlayout::Point pt;
    // Lines run only between sheets, so 3 sheets across give two of them, for c = 0 and 1. A
    // single column gives none.
    for (int64_t c = 0; c + 1 < m_props.sheetsAcross; ++c) {
        if (!printlayout::splitLinePosition(m_props, false, sheet, ppi, c, pt))
            continue;
        const int x = previewCoord(MapX(pt.x, page));
        ::MoveToEx(*dc, x, page.top, nullptr);
        ::LineTo(*dc, x, page.bottom);
    }
    for (int64_t r = 0; r + 1 < m_props.sheetsDown; ++r) {
        // The index is that of the first sheet in the row: with 3 across, row 1 asks for sheet 3.
        // Only the y of the answer is used here, as only the x was for the columns.
        if (!printlayout::splitLinePosition(m_props, false, sheet, ppi, r * m_props.sheetsAcross, pt))
            continue;
        const int y = previewCoord(MapY(pt.y, page));
        ::MoveToEx(*dc, page.left, y, nullptr);
        ::LineTo(*dc, page.right, y);
    }
    ::SetBkMode(*dc, oldBk);
    ::SelectObject(*dc, old);
    ::DeleteObject(pen);
}

// Stands in for the image when Layout fails, so a page that can't be laid out is told apart from
// an empty one.
void FTarvPreviewView::DrawCross(CDC* dc, const CRect& page)
{
    HPEN pen = ::CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
    HGDIOBJ old = ::SelectObject(*dc, pen);
    ::MoveToEx(*dc, page.left, page.top, nullptr);
    ::LineTo(*dc, page.right, page.bottom);
    ::MoveToEx(*dc, page.right, page.top, nullptr);
    ::LineTo(*dc, page.left, page.bottom);
    ::SelectObject(*dc, old);
    ::DeleteObject(pen);
}

void FTarvPreviewView::OnDraw(CDC* dc)
{
    CTarvView* view = TarvPrintView();
    if (!GetPrintInfo() || !view)
        return;
    const CRect page = m_pageInfo[0].rectScreen;
    DrawPageFrame(dc, page);
    OnDisplayPageNumber(m_nCurrentPage, m_nPages);
    if (!m_singleSheet)
        DrawSheetLines(dc, page);
    printlayout::Rect image, clip;
    if (!Layout(image, clip)) {
        DrawCross(dc, page);
        return;
    }
    DocImage* doc = view->GetDocImage();
    QV::FBitmap* group = doc ? doc->layerGroup() : nullptr;
    if (!group)
        return;
    // The image may reach beyond the page, and dest keeps its full extent so that the scale stays
    // right. Only shownClip is cut down, first to the page and, in the whole-area view, also to
    // the visible client area.
    const printlayout::Rect dest{previewCoord(MapX(image.left, page)), previewCoord(MapY(image.top, page)), previewCoord(MapX(image.right, page)),
                    previewCoord(MapY(image.bottom, page))};
    printlayout::Rect shownClip{previewCoord(MapX(clip.left, page)), previewCoord(MapY(clip.top, page)), previewCoord(MapX(clip.right, page)),
                   previewCoord(MapY(clip.bottom, page))};
    shownClip = printlayout::intersect(shownClip, printlayout::Rect{int32_t(page.left), int32_t(page.top), int32_t(page.right),
                                                       int32_t(page.bottom)});
    if (!m_singleSheet) {
        // Only the visible part of the client area is drawn.
        CRect client;
        GetClientRect(&client);
        // The device context is shifted by the scroll position, so the visible area starts there:
        // scrolled to 0, 300 with an 800 by 600 client, it spans 0 to 800 and 300 to 900. Centred
        // pages have no such shift.
        const CPoint pos = CentresPages() ? CPoint(0, 0) : GetScrollPosition();
        shownClip = printlayout::intersect(shownClip, printlayout::Rect{int32_t(pos.x), int32_t(pos.y),
                                                           int32_t(pos.x + client.Width()),
                                                           int32_t(pos.y + client.Height())});
    }
    if (shownClip.empty())
        return;
    const printlayout::Rect source{0, 0, m_props.width, m_props.height};
    printlayout::Rect clippedDest, clippedSource;
    // Yields the matching parts of destination and source, so the drawing can be limited to the
    // pixels that show. No usable overlap means nothing to draw.
    if (!printlayout::clipAndScaleRects(shownClip, dest, source, clippedDest, clippedSource))
        return;
    // Saving the context confines the narrowed clip region to this one drawing call.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(shownClip.left, shownClip.top, shownClip.right, shownClip.bottom);
    view->DrawImageBanded(*dc, shownClip, dest, source, clippedDest, clippedSource);
    dc->RestoreDC(saved);
}

void FTarvPreviewView::OnActivateView(bool activate, CView* activated, CView* deactivated)
{
    // Calls CView directly and so passes over the preview base class's own handling, because the
    // focus is decided below.
    CView::OnActivateView(activate, activated, deactivated);
    if (!activate || !m_hWnd)
        return;
    CDialogBar* bar = GetToolBar();
    HWND focus = ::GetFocus();
    // Focus already inside the bar stays there, so activating the view doesn't take the user out
    // of the zoom list. In other cases it goes to the print button, or to the view if there is
    // none.
    if (bar && bar->m_hWnd && focus && (focus == bar->m_hWnd || ::IsChild(bar->m_hWnd, focus)))
        return;
    HWND print = bar && bar->m_hWnd ? ::GetDlgItem(bar->m_hWnd, fw::ID_PREVIEW_PRINT) : nullptr;
    ::SetFocus(print ? print : m_hWnd);
}

// Accepts any number and limits it to the existing sheets. The layout stays as it is, since a
// change of sheet alters what is drawn but not the page's size on screen.
void FTarvPreviewView::SetSheet(int64_t sheet)
{
    m_currentSheet = std::clamp<int64_t>(sheet, 0, std::max<int64_t>(SheetCount() - 1, 0));
    Invalidate(true);
    OnDisplayPageNumber(m_nCurrentPage, m_nPages);
}

void FTarvPreviewView::OnZoomListChanged()
{
    CDialogBar* bar = GetToolBar();
    // A missing bar counts as CB_ERR, the same value an empty selection gives, and
    // kindFromSelection handles both.
    const LRESULT sel =
        bar && bar->m_hWnd ? ::SendDlgItemMessageA(bar->m_hWnd, kZoomList, CB_GETCURSEL, 0, 0) : LRESULT(CB_ERR);
    m_zoomKind = previewzoom::kindFromSelection(sel);
    m_nZoomState = kZoomByList;
    ApplyZoom();
}

void FTarvPreviewView::OnPrevSheet()
{
    if (m_currentSheet > 0)
        SetSheet(m_currentSheet - 1);
}

void FTarvPreviewView::OnNextSheet()
{
    if (m_currentSheet < SheetCount() - 1)
        SetSheet(m_currentSheet + 1);
}

void FTarvPreviewView::OnToggleArea()
{
    if (m_singleSheet) {
        // The whole area is offered only from two sheets up, while the way back to a single sheet
        // is open at any count.
        if (SheetCount() < 2)
            return;
        m_singleSheet = 0;
    } else {
        m_singleSheet = 1;
    }
    m_currentSheet = std::clamp<int64_t>(m_currentSheet, 0, std::max<int64_t>(SheetCount() - 1, 0));
    SetToggleIcon();
    LayOutAfresh();
}

void FTarvPreviewView::LayOutAfresh()
{
    // Laid out once fitting the height, so the bars of the old page go.
    const int32_t kind = m_zoomKind;
    m_zoomKind = previewzoom::kFitHeight;
    LayOut();
    m_zoomKind = kind;
    // m_zoomKind holds the user's choice again by now, which matters because ApplyZoom takes its
    // ratio, scroll sizes and message from it.
    ApplyZoom();
    Invalidate(true);
}

void FTarvPreviewView::OnPageSetup()
{
    CTarvView* view = TarvPrintView();
    CTarvDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return;
    TakePageProps();
    PagePropDlg dlg(AfxGetMainWnd());
    dlg.props = m_props;
    dlg.printView = view;
    dlg.printTarget = m_hWnd;
    dlg.printCommand = fw::ID_PREVIEW_PRINT;
    // The dialog edits its own copy, so cancelling leaves the document's page settings as they
    // were.
    if (dlg.DoModal() != IDOK)
        return;
    doc->image.page = dlg.props;
    // m_props is rebuilt instead of copied from the dialog, so the size again comes from the layer
    // group and the values are prepared as at the start.
    TakePageProps();
    // With one sheet there is nothing to split and the toggle is disabled, so the view must return
    // to single-sheet mode here or it would be stuck in the other.
    if (SheetCount() <= 1) {
        m_singleSheet = 1;
        m_currentSheet = 0;
        SetToggleIcon();
    }
    m_currentSheet = std::clamp<int64_t>(m_currentSheet, 0, std::max<int64_t>(SheetCount() - 1, 0));
    // The printer may have changed with the paper: its context, the print
    // information and the page sizes again. A failure closes the preview.
    if (!RebuildPrintState())
        return;
    LayOutAfresh();
}

void FTarvPreviewView::OnHelpButton() { AfxMessageBox("「HELP」ﾎﾞﾀﾝが選択されました。", MB_OK | MB_ICONINFORMATION); }

void FTarvPreviewView::OnPrintButton() { OnPreviewPrint(); }

void FTarvPreviewView::OnUpdatePrevSheet(CCmdUI* ui)
{
    // Stepping is offered only while single sheets are shown, since in the whole-area view the
    // current sheet makes no visible difference.
    ui->Enable(m_singleSheet && SheetCount() > 1 && m_currentSheet > 0);
}

void FTarvPreviewView::OnUpdateNextSheet(CCmdUI* ui)
{
    ui->Enable(m_singleSheet && SheetCount() > 1 && m_currentSheet < SheetCount() - 1);
}

void FTarvPreviewView::OnUpdateToggleArea(CCmdUI* ui) { ui->Enable(SheetCount() > 1); }

void FTarvPreviewView::OnUpdatePrintButton(CCmdUI* ui) { ui->Enable(true); }

// The frame's page setup command is kept off during the preview; the bar's own button leads to
// OnPageSetup, which also rebuilds the print state.
void FTarvPreviewView::OnUpdateFramePageSetup(CCmdUI* ui) { ui->Enable(false); }

void FTarvPreviewView::OnUpdateZoomOutStep(CCmdUI* ui)
{
    // The comparison relies on the fitting kinds being numbered from kFitWidth upwards, after the
    // fixed percentages. A new percentage has to go before them.
    ui->Enable(m_nZoomState != ZOOM_OUT && !(m_nZoomState == kZoomByList && m_zoomKind >= previewzoom::kFitWidth));
}

// Takes the click and does nothing, so the base class's click handling doesn't change the zoom.
void FTarvPreviewView::OnLButtonDownHere(UINT, CPoint) {}

void FTarvPreviewView::OnHScrollHere(UINT code, UINT pos, CScrollBar* bar)
{
    // Scroll messages can arrive without a visible bar, so they are dropped when the width is
    // fitted or the whole page is shown. Fitting the height still allows sideways scrolling.
    if (m_nZoomState == ZOOM_OUT ||
        (m_nZoomState == kZoomByList && (m_zoomKind == previewzoom::kFitWidth || m_zoomKind == previewzoom::kWholePage)))
        return;
    CScrollView::OnHScroll(code, pos, bar);
}

void FTarvPreviewView::OnVScrollHere(UINT code, UINT pos, CScrollBar* bar)
{
    // The vertical counterpart: here fitting the height blocks the movement, and fitting the width
    // leaves it free.
    if (m_nZoomState == ZOOM_OUT ||
        (m_nZoomState == kZoomByList &&
         (m_zoomKind == previewzoom::kFitHeight || m_zoomKind == previewzoom::kWholePage)))
        return;
    CScrollView::OnVScroll(code, pos, bar);
}
