#pragma once
// The print preview: a view that takes the main frame's place with a tool
// bar above it, shows one or two pages at three zoom steps and prints or
// closes. CView::DoPrintPreview starts it.
#include "framework/Print.h"
#include "framework/DialogTemplate.h"
#include "framework/ScrollView.h"

#include <memory>

class CDialogBar;

// What the preview changed in the frame, to be put back at its close.
struct CPrintPreviewState {
    CView* pViewActiveOld = nullptr;   // the frame's active view before the preview
    HWND hWndOldPane = nullptr;        // a view that had the pane id and gave it up
};

class CPreviewView : public CScrollView {
    FW_MESSAGE_MAP(CPreviewView, CScrollView);

public:
    enum { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

    CPreviewView();
    ~CPreviewView() override;

    // Prepares printing for the preview (the preview flag set, the print
    // view's OnPreparePrinting) and lays the pages out; false when there is
    // no printer.
    virtual bool SetPrintView(CView* printView);
    // Releases the printer context and the print information and builds
    // them again; the preview closes when that fails.
    bool RebuildPrintState();

    // The status bar's page text.
    virtual void OnDisplayPageNumber(UINT page, UINT pagesDisplayed);
    // num/den in cx/cy: the smaller of the two ratios that fit `actual` into `screen`.
    virtual CSize CalcScaleRatio(CSize screen, CSize actual);
    // Computes m_pageInfo[index].rectScreen, the white page's rectangle in
    // the view's logical coordinates.
    virtual void PositionPage(UINT index);
    void SetZoomState(UINT state, UINT page, CPoint point);
    void SetCurrentPage(UINT page, bool clearRatios);
    UINT GetZoomState() const { return m_nZoomState; }
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetPagesShown() const { return m_nPages; }
    CRect GetPageRect(UINT index) const { return m_pageInfo[index].rectScreen; }
    CView* GetPrintView() const { return m_pPrintView; }
    CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo.get(); }
    CDialogBar* GetToolBar() const { return m_pToolBar; }

    void OnDraw(CDC* dc) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

    void OnPreviewClose();
    void OnNumPageChange();
    void OnNextPage();
    void OnPrevPage();
    void OnPreviewPrint();
    void OnZoomIn();
    void OnZoomOut();
    void OnUpdateNumPageChange(CCmdUI* ui);
    void OnUpdateNextPage(CCmdUI* ui);
    void OnUpdatePrevPage(CCmdUI* ui);
    void OnUpdateZoomIn(CCmdUI* ui);
    void OnUpdateZoomOut(CCmdUI* ui);
    void OnLButtonDown(UINT flags, CPoint pt);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);

protected:
    friend class CView;
    struct PageInfo {
        CRect rectScreen;        // where the white page lies
        CSize sizeScaleRatio;    // num/den of printer pixels to screen pixels
    };
    // Recomputes the ratios and the page rectangles after a change.
    virtual void LayOut();
    // Whether the pages are centred without scrolling (the vertical bar
    // then chooses the page).
    virtual bool CentresPages() const { return m_nZoomState == ZOOM_OUT; }
    // The printer's page in screen pixels at real size (the screen's pixels
    // per inch over the printer's).
    CSize PageSizeOnScreen() const;
    bool TwoPagesFit() const;
    void UpdateVertBarForPages();
    void DrawPageFrame(CDC* dc, const CRect& page);
    void ClosePreview(bool thenPrint);

    CView* m_pPrintView = nullptr;
    CView* m_pOrigView = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    CDialogBar* m_pToolBar = nullptr;
    CPrintPreviewState* m_pPreviewState = nullptr;
    std::unique_ptr<CPrintPreviewState> m_ownedState;   // the default command's state
    std::unique_ptr<CPrintInfo> m_pPreviewInfo;
    CDC m_printerDC;   // not owned: the print information's dialog owns it
    UINT m_nZoomState = ZOOM_OUT;
    UINT m_nPages = 1;
    UINT m_nCurrentPage = 1;
    CSize m_sizePrinterPPI{300, 300};
    CSize m_sizePrinterPage{2480, 3508};   // physical page, printer pixels
    CPoint m_ptPrinterOffset{0, 0};        // printable area's origin on the page
    PageInfo m_pageInfo[2];
    bool m_bClosing = false;
};

namespace fw {
// The template of the default preview tool bar (made in code).
const DialogTemplate& PreviewBarTemplate();
} // namespace fw
