/*
 * Shows one layer of a collected list, scaled to the pane over a check pattern, and lets it be
 * dragged out. SetSource builds the list and SetCurrent chooses the page; painting and dropping
 * both check the index themselves. A press captures the mouse, and the release ends in DropAt,
 * which gives a copy to the document view under the pointer or opens a new document when dropped
 * on the MDI client area.
 */
#include "ui/palettes/pens/CCharPenView.h"

#include "document/AppGlobals.h"
#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/host/WDC.h"
#include "engine/tiles/PixBlkRGB.h"
#include "framework/App.h"
#include "framework/Frame.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/pens/LayerCollect.h"

FW_MESSAGES(CCharPenView)
{
    return {
        fw::on<WM_PAINT>(&CCharPenView::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&CCharPenView::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CCharPenView::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CCharPenView::OnLButtonUp),
    };
}

void CCharPenView::SetSource(QV::FBitmap* tree)
{
    pages_.reset();
    // An index into the old list may not exist in the new one.
    current_ = 0;
    if (tree)
        pages_ = pens::collectLayers(tree);
    if (m_hWnd)
        Invalidate(true);
}

void CCharPenView::SetCurrent(int index)
{
    if (!pages_ || index == current_)
        return;
    // The index is stored without a range check, so code that reads pages_ with it must test it
    // first, as OnPaint and DropAt do.
    current_ = index;
    if (m_hWnd)
        Invalidate(true);
}

int CCharPenView::GetCount() const { return pages_ ? pages_->count() : 0; }

void CCharPenView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    ::FillRect(dc.m_hDC, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (!pages_ || current_ < 0 || current_ >= pages_->count())
        return;
    QV::FBitmap* layer = (*pages_)[current_];
    int w = 1, h = 1;
    pens::fitInPane(client.Width(), client.Height(), pages_->width, pages_->height, w, h);
    std::unique_ptr<QV::FBitmap> shown(QV::scaledCopy(layer, w, h, true, 0, nullptr));
    if (!shown)
        return;
    QV::PixBlkRGB backdrop;
    // The fill is the fallback: a plane whose pattern is too short keeps it, as do all three
    // without tools.
    backdrop.setFill(0xFFFF);
    if (tools)
        for (int c = 0; c < 3; ++c) {
            QV::PixBlk16& plane = c == 0 ? backdrop.red : (c == 1 ? backdrop.green : backdrop.blue);
            const std::vector<uint16_t>& pattern = tools->checkPattern[c];
            if (pattern.size() < size_t(CmdPanelTools::kCheckSide * CmdPanelTools::kCheckSide))
                continue;
            if (uint16_t* samples = plane.writableDataExpanded())
                std::copy(pattern.begin(), pattern.begin() + CmdPanelTools::kCheckSide * CmdPanelTools::kCheckSide,
                          samples);
        }
    QV::WDC surface(&dc);
    surface.drawBitmap(QV::Point((client.Width() - w) / 2, (client.Height() - h) / 2), shown.get(), backdrop, w, h, 0,
                       0, 0);
}

void CCharPenView::OnLButtonDown(UINT, CPoint)
{
    if (!pages_)
        return;
    // With the capture held, the button release reaches this view even when the pointer is over
    // another window.
    SetCapture();
    pressed_ = true;
}

void CCharPenView::OnLButtonUp(UINT, CPoint pt)
{
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        ::SetFocus(main->m_hWnd);
    if (!pressed_)
        return;
    pressed_ = false;
    ::ReleaseCapture();
    // DropAt looks up windows by position and needs screen coordinates.
    ClientToScreen(&pt);
    DropAt(pt);
}

void CCharPenView::DropAt(CPoint screen)
{
    if (!pages_ || current_ < 0 || current_ >= pages_->count())
        return;
    std::unique_ptr<QV::FBitmap> copy = pens::copyForDrop((*pages_)[current_]);
    if (!copy)
        return;
    HWND under = ::WindowFromPoint(screen);
    CWnd* main = AfxGetMainWnd();
    // A document view (or a child of one) takes a floating selection.
    for (HWND h = under; h; h = ::GetParent(h)) {
        // Windows without a framework object of their own give null, which dynamic_cast passes on,
        // and the walk continues with the parent.
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        auto* view = dynamic_cast<DocViewHook*>(wnd);
        if (!view)
            continue;
        copy->setOffset(QV::Point(0, 0));
        if (DocImage* image = view->image())
            image->Activate();
        // release() gives up ownership, so nothing here may touch the copy afterwards.
        view->floatBitmapAtCentre(copy.release());
        auto* frame = main ? dynamic_cast<CMDIFrameWnd*>(main) : nullptr;
        if (frame && frame->m_hWndMDIClient)
            if (CFrameWnd* child = wnd->GetParentFrame())
                ::PostMessageA(frame->m_hWndMDIClient, WM_MDIACTIVATE, WPARAM(child->m_hWnd), 0);
        return;
    }
    // A longer class name is cut to fit the buffer and then simply does not match.
    char cls[16] = {};
    if (!under || (main && under == main->m_hWnd) || !::GetClassNameA(under, cls, int(sizeof cls)) ||
        std::string(cls) != "MDIClient")
        return;
    std::unique_ptr<QV::FBitmapRoot> tree = pens::documentFromCopy(std::move(copy));
    if (!tree || !appHooks().newDocument)
        return;
    AppGlobals& g = appGlobals();
    // The tree is offered through the globals while this function still owns it. Whether
    // pendingBitmap has changed after the call decides who frees it.
    g.pendingBitmap = tree.get();
    g.pendingDpi = 72;
    appHooks().newDocument->newDocument();
    // The new document took the tree when it was made; otherwise it is ours.
    if (g.pendingBitmap == tree.get())
        g.pendingBitmap = nullptr;
    else
        tree.release();
    g.pendingDpi = 72;
}
