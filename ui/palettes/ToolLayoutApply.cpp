/*
 * Rearranges the live panel to match a layout record. The record is first turned into a plan; then
 * all boxes are hidden, the pages move to their parents, the rows are placed, the book box goes to
 * the panel or its bar, the pen box's tabs are adjusted, and only the planned boxes are shown
 * again. The book-bar mode and saved panel height live in the targets and carry over from one call
 * to the next.
 */
#include "ui/palettes/ToolLayoutApply.h"

#include "ui/books/box/CEleDlgBar.h"

namespace {

CWnd* boxWindow(CTarvCmdPanel& p, toolbox::PanelBox box)
{
    switch (box) {
    case toolbox::BoxColour: return &p.colorBox;
    case toolbox::BoxTool: return &p.toolBox;
    case toolbox::BoxBrush: return &p.brushBox;
    case toolbox::BoxOption: return &p.optionBox;
    case toolbox::BoxPen: return &p.penBox;
    default: return nullptr;
    }
}

void putAt(CWnd& w, int x, int y, int cx, int cy)
{
    ::SetWindowPos(w.m_hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A page moved into another window keeps its object; its tips follow the
// new parent, so they are registered again.
void moveInto(CPaletteDialog& page, CWnd& parent)
{
    // Either window may not have been created yet; the page then stays where it is.
    if (!page.m_hWnd || !parent.m_hWnd)
        return;
    if (::GetParent(page.m_hWnd) != parent.m_hWnd)
        ::SetParent(page.m_hWnd, parent.m_hWnd);
    page.EnableToolTips(true);
}

// Reads the box's current client area, so the box must already have its final size.
void fitToBox(CPaletteDialog& page, CWnd& box)
{
    CRect r;
    box.GetClientRect(&r);
    putAt(page, 0, 0, r.Width(), r.Height());
}

} // namespace

bool applyToolLayout(ToolLayoutTargets& t, const toolbox::ToolBoxLayoutRecord& record)
{
    toolbox::LayoutPlan plan;
    // Both refusals come before the first change, so false means the panel looks as it did.
    if (!toolbox::planLayout(record, plan))
        return false;
    CTarvCmdPanel& p = t.panel;
    if (!p.m_hWnd)
        return false;
    // All five are hidden, not just the planned ones, so a box that the new layout drops stays
    // hidden.
    CWnd* boxes[] = {&p.colorBox, &p.toolBox, &p.penBox, &p.brushBox, &p.optionBox};
    for (CWnd* b : boxes)
        b->ShowWindow(SW_HIDE);

    // Pages: the brush pair and the option page in the pen box's tabs or
    // in their own boxes.
    TvkPenBox& pen = p.penBox;
    CWnd& tabs = pen.Tabs();
    for (PenPage page : {PenPageBrush, PenPageImage}) {
        moveInto(pen.Page(page), plan.brushPagesInPen ? tabs : static_cast<CWnd&>(p.brushBox));
    }
    moveInto(pen.Page(PenPageOption), plan.optionPageInPen ? tabs : static_cast<CWnd&>(p.optionBox));

    for (int i = 0; i < plan.rows; ++i)
        if (CWnd* w = boxWindow(p, plan.row[i].box))
            putAt(*w, toolbox::kBoxX, plan.row[i].y, toolbox::kPanelWidth, plan.row[i].height);
    // Done after the rows are placed, because the pages take their size from the boxes.
    if (!plan.brushPagesInPen) {
        fitToBox(pen.Page(PenPageBrush), p.brushBox);
        fitToBox(pen.Page(PenPageImage), p.brushBox);
    }
    if (!plan.optionPageInPen) {
        fitToBox(pen.Page(PenPageOption), p.optionBox);
        // The option page has its box to itself and is shown at once; the brush pair shares one
        // box, and neither is shown here.
        pen.Page(PenPageOption).ShowWindow(SW_SHOWNOACTIVATE);
    }

    // The book box.
    CRect w;
    p.GetWindowRect(&w);
    // Without a bar the book box stays in the panel.
    const bool separate = record.separateBook != 0 && t.bookBar && t.bookBar->m_hWnd;
    // Works from the panel's height before the resize below, so the order matters. Mode and saved
    // height are stored back for the next call.
    const toolbox::BookPlacement book =
        toolbox::placeBook(plan.end, separate, t.bookBarMode, w.Height(), t.savedPanelHeight);
    t.savedPanelHeight = book.savedPanelHeight;
    t.bookBarMode = book.bookBarMode;
    if (separate) {
        ::SetParent(p.bookBox.m_hWnd, t.bookBar->m_hWnd);
        t.bookBar->hosted = &p.bookBox;
        t.bookBar->FitChild();
        if (t.showBookBar)
            t.showBookBar(true);
    } else {
        ::SetParent(p.bookBox.m_hWnd, p.m_hWnd);
        if (t.bookBar) {
            t.bookBar->hosted = nullptr;
            if (t.showBookBar)
                t.showBookBar(false);
        }
    }
    // SWP_NOMOVE makes the two zeros meaningless: only the size changes.
    p.SetWindowPos(nullptr, 0, 0, toolbox::kPanelWidth, book.panelHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (t.bookBarMode == 0)
        putAt(p.bookBox, toolbox::kBoxX, book.bookY, toolbox::kPanelWidth, book.bookHeight > 0 ? book.bookHeight : 0);

    // The pen box's tabs: "ﾌﾞﾗｼ" and "ｵﾌﾟｼｮﾝ" come and go at the front.
    CTabCtrl& tc = pen.Tabs();
    // Count and selection are taken before any tab changes, since the shift below needs the old
    // numbers.
    const int before = tc.GetItemCount();
    const int selected = tc.GetCurSel();
    // Each branch works from any count of 3 to 5. Going from 3 to 5 inserts the option tab and
    // then the brush tab before it; from 4 only the brush tab is added.
    if (plan.rows == 3) {
        if (tc.GetItemCount() == 3)
            tc.InsertItem(0, "ｵﾌﾟｼｮﾝ");
        if (tc.GetItemCount() == 4)
            tc.InsertItem(0, "ﾌﾞﾗｼ");
    } else if (plan.rows == 4) {
        // The brush tab is the front one of five, so deleting index 0 leaves the option tab first.
        if (tc.GetItemCount() == 5)
            tc.DeleteItem(0);
        if (tc.GetItemCount() == 3)
            tc.InsertItem(0, "ｵﾌﾟｼｮﾝ");
    } else {
        while (tc.GetItemCount() > 3)
            tc.DeleteItem(0);
    }
    const int after = tc.GetItemCount();
    CRect pc;
    pen.GetClientRect(&pc);
    // Changing the tabs sends the pen box no size message, so its layout is run by hand.
    pen.OnSize(0, pc.Width(), pc.Height());
    // With no selection (-1) the first tab is taken; otherwise the same tab stays selected, so
    // index 1 of 3 tabs becomes 3 of 5. SetCurSel sends no change notification, hence the explicit
    // ShowTabPage.
    tc.SetCurSel(selected < 0 ? 0 : toolbox::shiftTabSelection(selected, before, after));
    pen.ShowTabPage();

    pen.SetTool(p.CurrentTool());
    for (int i = 0; i < plan.rows; ++i)
        if (CWnd* b = boxWindow(p, plan.row[i].box))
            b->ShowWindow(SW_SHOWNOACTIVATE);
    if (t.bookBarMode == 0)
        p.bookBox.ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}
