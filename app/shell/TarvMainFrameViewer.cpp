// The main frame's viewer mode and its share of the clipboard: delayed
// rendering of the engine's image and paste to a new document.
#include "document/AppGlobals.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/aids/AidEdit.h"
#include "framework/Doc.h"
#include "resources/TarvResource.h"

int CTarvMainFrame::EnterViewerMode()
{
    // A second entry is refused because it would overwrite viewerSavedRect_ with the
    // desktop-covering rectangle, and leaving could then no longer find the old place.
    if (viewerMode || !GetSafeHwnd())
        return 2;
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    ::GetWindowRect(m_hWnd, &viewerSavedRect_);
    viewerMode = 1;
    // The caption bit goes first, since AdjustWindowRectEx below works out the border from this
    // same style; with the caption still counted, the window would be placed too high.
    const LONG_PTR style = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & ~LONG_PTR(WS_CAPTION);
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, style);
    // The window whose client area covers the desktop: frame and menu go
    // past its edges.
    RECT r = desktop;
    ::AdjustWindowRectEx(&r, DWORD(style), ::GetMenu(m_hWnd) != nullptr,
                         DWORD(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)));
    // Stored before SetWindowPos, because Windows can send WM_GETMINMAXINFO during that call,
    // before the new size is accepted.
    viewerTrack_ = {r.right - r.left, r.bottom - r.top};
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    BOOL maximised = FALSE;
    CMDIChildWnd* child = MDIGetActive(&maximised);
    // Remembered so that leaving restores the child only if it wasn't already maximised on entry.
    viewerChildWasMaximised_ = maximised != FALSE;
    if (child && !maximised)
        ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, WPARAM(child->GetSafeHwnd()), 0);
    return 1;
}

int CTarvMainFrame::LeaveViewerMode()
{
    if (!viewerMode || !GetSafeHwnd())
        return 2;
    // The style comes back before the move: SWP_FRAMECHANGED makes Windows recompute the frame,
    // and the caption must count by then.
    const LONG_PTR style = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE) | WS_CAPTION;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, style);
    const RECT& r = viewerSavedRect_;
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    viewerMode = 0;
    if (CMDIChildWnd* child = MDIGetActive(); child && !viewerChildWasMaximised_)
        ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, WPARAM(child->GetSafeHwnd()), 0);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return 1;
}

void CTarvMainFrame::OnUpdateViewViewer(CCmdUI* ui) { ui->Enable(viewerMode == 0); }

void CTarvMainFrame::OnUpdateViewStandard(CCmdUI* ui) { ui->Enable(viewerMode != 0); }

void CTarvMainFrame::OnRenderFormat(UINT) { engine.renderClipboardFormat(nullptr); }

void CTarvMainFrame::OnRenderAllFormats() { engine.renderAllClipboardFormats(m_hWnd); }

bool CTarvMainFrame::ClipboardImageSize(int& width, int& height, int& dpi, int& bits)
{
    // Set before the query, so the caller has defined values even when it fails: no size and 8
    // bits.
    width = height = dpi = 0;
    bits = 8;
    if (!engine.queryClipboardImage(m_hWnd, &width, &height, &dpi, &bits))
        return false;
    return width > 0 && height > 0;
}

int CTarvMainFrame::PasteToNewDocument()
{
    int width = 0, height = 0, dpi = 0, bits = 8;
    if (!ClipboardImageSize(width, height, dpi, bits))
        return 2;
    CTarvApp* app = getTarvApp();
    if (!app)
        return 2;
    QV::FBitmapRoot* root = nullptr;
    QV::FBitmapRGB* layer = nullptr;
    try {
        // If the layer's creation throws, root is already set and layer still null; the test below
        // then sees a half-built pair and frees what exists.
        root = QV::newDocumentRootTree(width, height);
        // Only a reported depth of exactly 16 gives a 16-bit layer; every other value gives 8.
        layer = QV::FBitmapRGB::create(width, height, false, false, bits == 16 ? 16 : 8);
    } catch (...) {
    }
    // Either alone is of no use.
    if (!root || !layer || root->count() == 0 || !(*root)[0]) {
        delete layer;
        delete root;
        return 2;
    }
    layer->setName("新規ﾚｲﾔ");
    try {
        (*root)[0]->addChild(layer, true);
    } catch (...) {
        // A throw from addChild is taken to mean that the layer isn't in the tree, so layer and
        // root are deleted separately. After success the layer is reached only through root.
        delete layer;
        delete root;
        return 2;
    }
    // A copy, so the application's defaults keep their own size and density. The page takes the
    // clipboard's size but 72 dpi, whatever density the clipboard reported.
    PageProps props = app->defaultPageProps;
    props.width = width;
    props.height = height;
    props.dpi = 72;
    // root is handed over here; no path below deletes it, even when the result isn't 1.
    const int made = app->NewDocumentFrom(root, 72, props, true);
    // The paste goes to whichever document is active now, so it relies on the new one having been
    // activated by the call above.
    CTarvDoc* doc = getActiveDoc();
    if (made != 1 || !doc)
        return 2;
    // Page and image have the same size, so a float at (0, 0) covers the page exactly.
    engine.startAid(new QV::Pinsel::AidEditPaste(&doc->image, QV::TmpPoint<float>(0, 0), false, m_hWnd));
    return 1;
}

void CTarvMainFrame::OnUpdatePasteToNewDocument(CCmdUI* ui)
{
    int width = 0, height = 0, dpi = 0, bits = 8;
    ui->Enable(ClipboardImageSize(width, height, dpi, bits));
}
