#pragma once
// A view with scroll bars over a logical size, in MM_TEXT units.
#include "framework/Doc.h"

class CScrollView : public CView {
    FW_MESSAGE_MAP(CScrollView, CView);

public:
    // The document's size, a page and a line in logical units (pixels here);
    // zero page and line sizes take a tenth and a hundredth of the total.
    void SetScrollSizes(int mapMode, CSize total, CSize page = CSize(0, 0), CSize line = CSize(0, 0));
    CPoint GetScrollPosition() const { return m_pos; }
    void ScrollToPosition(CPoint pt);
    CSize GetTotalSize() const { return m_total; }
    // Shifts the context by the scroll position.
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);

protected:
    // Recomputes the bars from the sizes and the client area, once at a time.
    void UpdateBars();
    // Scrolls one axis; answers whether it moved.
    virtual bool OnScrollBy(CSize by);
    void ScrollAxis(int bar, UINT code);

    int m_nMapMode = MM_TEXT;
    CSize m_total{0, 0};
    CSize m_page{0, 0};
    CSize m_line{0, 0};
    CPoint m_pos{0, 0};
    bool m_bInUpdate = false;
};
