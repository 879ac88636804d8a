#pragma once
// The print preview in the main window's place: one sheet of a split print
// at a time, or the whole split area with the sheet boundaries dotted in,
// at a zoom picked from the tool bar's list. Placement is the printer's
// layout, so the preview shows what the paper gets.
#include "document/PageProps.h"
#include "document/print/PreviewZoom.h"
#include "document/print/PrintLayout.h"
#include "framework/Preview.h"

#include <memory>

class CTarvView;

class FTarvPreviewView : public CPreviewView {
    FW_MESSAGE_MAP(FTarvPreviewView, CPreviewView);

public:
    static constexpr UINT kToolBar = 147;
    // The zoom state of the tool bar's list, beside the framework's 0..2.
    static constexpr UINT kZoomByList = 3;
    enum : UINT {
        kZoomList = 1710,
        kPrevSheet = 1711,
        kToggleArea = 1712,
        kPageSetup = 1713,
        kHelp = 1714,
        kNextSheet = 1715,
    };
    enum : UINT {
        kIconNext = 404,
        kIconWholeArea = 405,
        kIconPrev = 406,
        kIconPrint = 411,
        kIconOneSheet = 412,
    };
    static constexpr int kIconSide = 18;

    FTarvPreviewView();
    ~FTarvPreviewView() override;

    // The preview's state, kept for the close; owned from a successful start.
    void TakeState(std::unique_ptr<CPrintPreviewState> state) { m_ownedState = std::move(state); }

    bool SetPrintView(CView* printView) override;
    void OnDisplayPageNumber(UINT page, UINT pagesDisplayed) override;
    void PositionPage(UINT index) override;
    void OnDraw(CDC* dc) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

    // The tool bar's commands.
    void OnZoomListChanged();
    void OnPrevSheet();
    void OnNextSheet();
    void OnToggleArea();
    void OnPageSetup();
    void OnHelpButton();
    void OnPrintButton();
    void OnUpdatePrevSheet(CCmdUI* ui);
    void OnUpdateNextSheet(CCmdUI* ui);
    void OnUpdateToggleArea(CCmdUI* ui);
    void OnUpdatePrintButton(CCmdUI* ui);
    void OnUpdateFramePageSetup(CCmdUI* ui);
    void OnUpdateZoomOutStep(CCmdUI* ui);

    void OnLButtonDownHere(UINT flags, CPoint pt);
    void OnHScrollHere(UINT code, UINT pos, CScrollBar* bar);
    void OnVScrollHere(UINT code, UINT pos, CScrollBar* bar);

    // What the tests and the tool bar read.
    int32_t ZoomKind() const { return m_zoomKind; }
    bool SingleSheet() const { return m_singleSheet != 0; }
    int64_t CurrentSheet() const { return m_currentSheet; }
    int64_t SheetCount() const;
    const PageProps& Props() const { return m_props; }
    CSize PrinterResolution() const { return m_printerPPI; }
    // The printer pixels shown: one sheet, or the whole split area.
    printlayout::Size LogicalPage() const;
    // That page at real size on the screen.
    CSize PageOnScreen() const;
    // The client area less the bars and the inset, at least 1 a side.
    CSize DisplayArea() const;
    // The ratio of the zoom list's kind, reduced to the scroll limit.
    previewzoom::Ratio ListRatio(bool* reduced = nullptr) const;
    // Applies the zoom kind (after a list change, a toggle or a page setup);
    // a zoom past the scroll limit is reduced with a message.
    void ApplyZoom();
    // The pages laid out again at the chosen zoom and repainted.
    void LayOutAfresh();

protected:
    void LayOut() override;
    bool CentresPages() const override;

private:
    CTarvView* TarvPrintView() const;
    void FillToolBar();
    void SetToggleIcon();
    void TakePageProps();
    void SetSheet(int64_t sheet);
    // The layout of the sheet shown, in printer pixels; false when the
    // page cannot be laid out.
    bool Layout(printlayout::Rect& image, printlayout::Rect& clip) const;
    void DrawSheetLines(CDC* dc, const CRect& page);
    void DrawCross(CDC* dc, const CRect& page);
    // Printer pixels of the logical page onto the page's screen rectangle.
    int64_t MapX(int64_t x, const CRect& page) const;
    int64_t MapY(int64_t y, const CRect& page) const;

    int32_t m_zoomKind = previewzoom::kWholePage;
    int m_singleSheet = 1;
    int64_t m_currentSheet = 0;
    PageProps m_props;
    CSize m_printerPPI{300, 300};
    bool m_barFilled = false;
    bool m_started = false;
};
