#include "app/shell/TarvView.h"

#include "filters/runner/FilterBase.h"
#include "document/DocImage.h"
#include "app/shell/RecordedCommand.h"
#include "app/shell/TarvChildFrame.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/ViewLayerCache.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/WDC.h"
#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "resources/TarvResource.h"

#include <algorithm>
#include <mutex>
#include <cstdio>

namespace {
int panelPathMode()
{
    CTarvCmdPanel* panel = getCmdPanel();
    return panel ? panel->pathMode : 0;
}
} // namespace

FW_MESSAGES(CTarvView)
{
    return {
        fw::on<WM_ERASEBKGND>(&CTarvView::OnEraseBkgnd),
        fw::on<WM_SIZE>(&CTarvView::OnSize),
        fw::on<WM_HSCROLL>(&CTarvView::OnHScroll),
        fw::on<WM_VSCROLL>(&CTarvView::OnVScroll),
        fw::on<WM_DESTROY>(&CTarvView::OnDestroy),
        fw::on<WM_LBUTTONDOWN>(&CTarvView::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CTarvView::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CTarvView::OnLButtonUp),
        fw::on<WM_LBUTTONDBLCLK>(&CTarvView::OnLButtonDblClk),
        fw::on<WM_RBUTTONDOWN>(&CTarvView::OnRButtonDown),
        fw::on<WM_RBUTTONUP>(&CTarvView::OnRButtonUp),
        fw::on<WM_KEYDOWN>(&CTarvView::OnKeyDown),
        fw::on<WM_KEYUP>(&CTarvView::OnKeyUp),
        fw::on<WM_MOUSEWHEEL>(&CTarvView::OnMouseWheel),
        fw::on<WM_SETCURSOR>(&CTarvView::OnSetCursor),
        fw::on<WM_TIMER>(&CTarvView::OnTimer),
        fw::on<WM_RENDERFORMAT>(&CTarvView::OnRenderFormat),
        fw::on<WM_RENDERALLFORMATS>(&CTarvView::OnRenderAllFormats),
        fw::command(ID_EDIT_UNDO_VIEW, &CTarvView::OnUndo),
        fw::command(ID_EDIT_REDO_VIEW, &CTarvView::OnRedo),
        fw::command(ID_VIEW_ZOOMIN, &CTarvView::OnZoomIn),
        fw::command(ID_VIEW_ZOOMOUT, &CTarvView::OnZoomOut),
        recordedCommand(ID_VIEW_FITWIDTH, &CTarvView::DoFitWidth),
        recordedCommand(ID_VIEW_FITHEIGHT, &CTarvView::DoFitHeight),
        recordedCommand(ID_VIEW_FITWINDOW, &CTarvView::DoFitWindow),
        fw::update(ID_EDIT_UNDO_VIEW, &CTarvView::OnUpdateUndo),
        fw::update(ID_EDIT_REDO_VIEW, &CTarvView::OnUpdateRedo),
        fw::update(ID_VIEW_ZOOMIN, &CTarvView::OnUpdateZoomIn),
        fw::update(ID_VIEW_ZOOMOUT, &CTarvView::OnUpdateZoomOut),
        fw::update(ID_VIEW_FITWINDOW, &CTarvView::OnUpdateFitWindow),
        recordedCommand(ID_VIEW_SELECTION_BORDER, &CTarvView::DoToggleSelectionBorder),
        fw::command(ID_VIEW_GRID, &CTarvView::OnGrid),
        recordedCommand(ID_VIEW_SNAP, &CTarvView::DoToggleSnap),
        fw::update(ID_VIEW_SELECTION_BORDER, &CTarvView::OnUpdateSelectionBorder),
        fw::update(ID_VIEW_SNAP, &CTarvView::OnUpdateSnap),
        fw::command(fw::ID_FILE_PRINT, &CTarvView::OnFilePrint),
        fw::command(fw::ID_FILE_PRINT_DIRECT, &CTarvView::OnFilePrint),
        fw::update(fw::ID_FILE_PRINT, &CTarvView::OnUpdateFilePrint),
        fw::command(fw::ID_FILE_PRINT_PREVIEW, &CTarvView::OnFilePrintPreview),
        fw::update(fw::ID_FILE_PRINT_PREVIEW, &CTarvView::OnUpdateFilePrintPreview),
    };
}

CTarvView::CTarvView() = default;

CTarvView::~CTarvView()
{
    delete runningFilter;
}

void CTarvView::OnDestroy()
{
    // A render in the background never outlives its view: cancelled, its
    // pixels restored, no record.
    CancelBackgroundFilter();
    // The engine and the document stop pointing at a view that goes.
    if (DocImage* image = GetDocImage(); image && image->activeView == this)
        image->activeView = nullptr;
    if (lastActivatedView == GetSafeHwnd())
        lastActivatedView = nullptr;
    tablet.close();
    // While the document's tree still lives.
    DetachLayerCache();
    CView::OnDestroy();
}

CTarvDoc* CTarvView::GetDocument() const
{
    return static_cast<CTarvDoc*>(CView::GetDocument());
}

DocImage* CTarvView::GetDocImage() const
{
    CTarvDoc* doc = GetDocument();
    return doc ? &doc->image : nullptr;
}

bool CTarvView::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    // No class cursor: the view sets the pointer shape itself.
    if (!cs.lpszClass)
        cs.lpszClass = fw::RegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr,
                                            static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    return CView::PreCreateWindow(cs);
}

QV::Point CTarvView::ImageSize() const
{
    DocImage* image = GetDocImage();
    if (!image || !image->root)
        return QV::Point(0, 0);
    return QV::Point(image->root->width, image->root->height);
}

QV::Point CTarvView::ClientSize() const
{
    CRect r;
    GetClientRect(&r);
    return QV::Point(r.Width(), r.Height());
}

void CTarvView::OnInitialUpdate()
{
    DocImage* image = GetDocImage();
    if (image && image->layerGroup()) {
        AttachLayerCache(image->layerGroup());
        // The first zoom shows the whole image in the room the main window
        // has for documents.
        const QV::Point size = ImageSize(), area = FreeArea();
        double z = 1.0;
        if (area.x > 0 && area.y > 0 && (size.x > area.x || size.y > area.y)) {
            const double q = std::max(double(size.x) / area.x, double(size.y) / area.y);
            z = 1.0 / std::min(int(q + 1), 16);
        }
        map.zoom = z;
        layerCache->setZoom(z);
        PlaceNewFrame(area);
    }
    UpdateScrollBars();
    UpdateTitle();
    // The frame repaints and ticks while a document is shown.
    if (CTarvMainFrame* frame = getMainFrame())
        frame->StartTicking();
    CView::OnInitialUpdate();
}

void CTarvView::PlaceNewFrame(const QV::Point& area)
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !frame->GetSafeHwnd() || frame->IsIconic() || frame->IsZoomed() || area.x <= 0 || area.y <= 0)
        return;
    // The zoomed image with a 2-pixel margin, centred; an axis that does
    // not fit takes the whole room.
    const QV::Point size = map.imageToViewSize(ImageSize());
    const QV::Point window = FrameSizeForClient(size.x + 4, size.y + 4);
    int x = (area.x - window.x) / 2, y = (area.y - window.y) / 2, w = window.x, h = window.y;
    if (x < 0) {
        x = 0;
        w = area.x;
    }
    if (y < 0) {
        y = 0;
        h = area.y;
    }
    // Bars shown for the default size would take their room from the new
    // client; the caller lays them out again.
    layoutGuard_ = true;
    ::ShowScrollBar(GetSafeHwnd(), SB_BOTH, FALSE);
    frame->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    layoutGuard_ = false;
}

QV::Point CTarvView::FrameSizeForClient(int width, int height) const
{
    // Scroll bars do not count: they go when the image fits.
    RECT want{0, 0, width, height};
    ::AdjustWindowRectEx(&want, DWORD(GetStyle() & ~(WS_HSCROLL | WS_VSCROLL)), FALSE, DWORD(GetExStyle()));
    if (CFrameWnd* frame = GetParentFrame())
        ::AdjustWindowRectEx(&want, DWORD(frame->GetStyle()), FALSE, DWORD(frame->GetExStyle()));
    return QV::Point(want.right - want.left, want.bottom - want.top);
}

QV::Point CTarvView::FreeArea()
{
    CTarvMainFrame* main = getMainFrame();
    if (!main || !main->GetSafeHwnd())
        return QV::Point(0, 0);
    CRect client;
    main->GetClientRect(&client);
    QV::Point area(client.Width(), client.Height());
    if (CControlBar* books = main->GetControlBar(ID_VIEW_BOOKBAR);
        books && books->GetSafeHwnd() && books->IsWindowVisible() && !books->IsFloating()) {
        CRect r;
        books->GetWindowRect(&r);
        area.x -= r.Width();
    }
    return area;
}

void CTarvView::AttachLayerCache(QV::FBitmap* group)
{
    layerCache.reset();
    if (group) {
        layerCache = std::make_unique<ViewLayerCache>(group);
        layerCache->setPathHighlight(panelPathMode() != 0);
        ApplyViewOptions(layerCache.get());
    }
}

void CTarvView::SetToolFlag(int pathMode)
{
    if (layerCache)
        layerCache->setPathHighlight(pathMode != 0);
    if (maskCache)
        maskCache->setPathHighlight(pathMode != 0);
}

void CTarvView::DetachLayerCache()
{
    maskCache.reset();
    maskNode = nullptr;
    layerCache.reset();
}

void CTarvView::OnUpdate(CView*, LPARAM, void*)
{
    MarkAllAndClearWindow();
}

void CTarvView::MarkAllAndClearWindow()
{
    if (QV::FBitmap::CacheView* cache = ViewCache())
        cache->markAll(true);
    if (GetSafeHwnd())
        Invalidate(false);
}

void CTarvView::MarkAllOverShownPicture()
{
    if (QV::FBitmap::CacheView* cache = ViewCache())
        cache->markAll(true);
    if (CTarvMainFrame* frame = getMainFrame())
        frame->StartTicking();
}

namespace {
bool viewerModeOn()
{
    const CTarvMainFrame* main = getMainFrame();
    return main && main->viewerMode == 1;
}

// Black around the image in the full-screen viewer, light grey otherwise.
HBRUSH viewBackground()
{
    return viewerModeOn() ? static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))
                          : static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
}
} // namespace

BOOL CTarvView::OnEraseBkgnd(CDC* dc)
{
    CRect clip;
    HDC hdc = dc->GetSafeHdc();
    ::GetClipBox(hdc, &clip);
    ::FillRect(hdc, &clip, viewBackground());
    return TRUE;
}

void CTarvView::OnDraw(CDC* dc)
{
    // Painting only marks: the main frame's timer draws within its budget.
    // A printer's or the preview's context is the print routines' alone.
    if (memoryWarningActive || dc->IsPrinting())
        return;
    CRect clip;
    ::GetClipBox(dc->GetSafeHdc(), &clip);
    DrawImageFrame(dc);
    if (!ViewCache())
        return;
    QV::Point a = map.clientToImage(QV::Point(clip.left, clip.top));
    QV::Point b = map.clientToImage(QV::Point(clip.right, clip.bottom));
    QV::Rect r;
    r.set(a.x - 1, a.y - 1, b.x + 1, b.y + 1, true);
    ViewCache()->markScreenPixelRect(r, true);
    if (CTarvMainFrame* main = getMainFrame())
        main->ArmIdleCompression(false);
}

void CTarvView::DrawImageFrame(CDC* dc)
{
    // A black line one pixel outside the image, white within until its
    // tiles are drawn; a band around the window bounds the coordinates.
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    QV::Rect around;
    around.set(client.left - w, client.top - h, client.right + w, client.bottom + h, false);
    QV::Rect image = map.clientRectToImage(around, true);
    const QV::Point size = ImageSize();
    framedSize = size;
    image.set(std::max(image.left, 0), std::max(image.top, 0), std::min(image.right, size.x),
              std::min(image.bottom, size.y), false);
    HDC hdc = dc->GetSafeHdc();
    CRect clip;
    if (image.left >= image.right || image.top >= image.bottom) {
        ::GetClipBox(hdc, &clip);
        ::FillRect(hdc, &clip, viewBackground());
        return;
    }
    const QV::Rect frame = map.imageRectToClient(image, true);
    // Outside the frame is background: a zoom or scroll that makes the
    // picture smaller leaves none of its old pixels there, whether or not
    // the invalidation asked for an erase.
    const int saved = ::SaveDC(hdc);
    ::ExcludeClipRect(hdc, frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1);
    ::GetClipBox(hdc, &clip);
    ::FillRect(hdc, &clip, viewBackground());
    ::RestoreDC(hdc, saved);
    HGDIOBJ brush = ::SelectObject(hdc, ::GetStockObject(WHITE_BRUSH));
    HGDIOBJ pen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
    ::Rectangle(hdc, frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1);
    ::SelectObject(hdc, pen);
    ::SelectObject(hdc, brush);
}

bool CTarvView::RedrawStep(int budgetMs, bool force)
{
    if (!ViewCache() || !GetSafeHwnd() || (memoryWarningActive && !force) || printing)
        return false;
    // The timer's tick on a view with nothing to draw costs nothing.
    if (!force && !ViewCache()->hasDrawingToDo())
        return false;
    // A filter worker writing the pixels holds the lock: skip this round.
    DocImage* image = GetDocImage();
    std::unique_lock<std::mutex> pixels;
    if (image) {
        pixels = std::unique_lock<std::mutex>(image->pixelLock, std::try_to_lock);
        if (!pixels.owns_lock())
            return false;
    }
    ++paintPasses_;
    HDC hdc = ::GetDC(GetSafeHwnd());
    int drawn = 0;
    {
        QV::WDC dc(CDC::FromHandle(hdc));
        drawn = viewPainter_.drawView(dc, QV::Point(-map.scrollX, -map.scrollY), *ViewCache(), budgetMs);
    }
    ::ReleaseDC(GetSafeHwnd(), hdc);
    return drawn > 0;
}

void CTarvView::PaintImageRect(const QV::Rect& r, int budgetMs)
{
    // RedrawStep below skips the round while a filter worker holds the
    // document's pixels.
    if (!ViewCache() || !GetSafeHwnd() || memoryWarningActive)
        return;
    const QV::Rect before = ViewCache()->visibleTiles();
    QV::Rect tiles;
    // Only what the window shows of the rectangle.
    tiles.set(std::max(std::max(r.left, 0) / 64, before.left), std::max(std::max(r.top, 0) / 64, before.top),
              std::min(std::max(r.right, 0) / 64, before.right), std::min(std::max(r.bottom, 0) / 64, before.bottom),
              false);
    if (tiles.left > tiles.right || tiles.top > tiles.bottom)
        return;
    ViewCache()->setVisibleTiles(tiles);
    RedrawStep(budgetMs, true);
    ViewCache()->setVisibleTiles(before);
}

void CTarvView::SetVisibleTiles()
{
    if (!ViewCache())
        return;
    QV::Point client = ClientSize();
    QV::Point a = map.clientToImage(QV::Point(0, 0));
    QV::Point b = map.clientToImage(client);
    QV::Rect tiles;
    tiles.set(std::max(a.x, 0) / 64, std::max(a.y, 0) / 64, std::max(b.x, 0) / 64, std::max(b.y, 0) / 64, false);
    ViewCache()->setVisibleTiles(tiles);
}

void CTarvView::UpdateScrollBars()
{
    if (!GetSafeHwnd() || layoutGuard_)
        return;
    layoutGuard_ = true;
    QV::Point size = map.imageToViewSize(ImageSize());
    QV::Point client = ClientSize();
    auto axis = [&](int bar, int total, int page, int& offset) {
        if (total <= page) {
            // Smaller than the window: centred, no bar.
            offset = -(page - total) / 2;
            ::ShowScrollBar(GetSafeHwnd(), bar, FALSE);
            return;
        }
        offset = std::clamp(offset, 0, total - page);
        SCROLLINFO si{sizeof si, SIF_ALL, 0, total - 1, UINT(page), offset, 0};
        ::ShowScrollBar(GetSafeHwnd(), bar, TRUE);
        ::SetScrollInfo(GetSafeHwnd(), bar, &si, TRUE);
    };
    axis(SB_HORZ, size.x, client.x, map.scrollX);
    client = ClientSize();
    axis(SB_VERT, size.y, client.y, map.scrollY);
    client = ClientSize();
    axis(SB_HORZ, size.x, client.x, map.scrollX);
    layoutGuard_ = false;
    SetVisibleTiles();
    // Every change of zoom, scroll position or size passes here.
    UpdateRulers();
}

void CTarvView::OnSize(UINT, int, int)
{
    UpdateScrollBars();
    Invalidate(false);
}

void CTarvView::SetZoom(double zoom)
{
    map.zoom = zoom;
    if (layerCache)
        layerCache->setZoom(zoom);
    if (maskCache)
        maskCache->setZoom(zoom);
    UpdateScrollBars();
    Invalidate(false);
    UpdateTitle();
}

void CTarvView::ScrollToImagePoint(int x, int y)
{
    QV::Point v = map.imageToViewSize(QV::Point(std::max(x, 0), std::max(y, 0)));
    map.scrollX = v.x;
    map.scrollY = v.y;
    UpdateScrollBars();
    Invalidate(false);
    UpdateTitle();
}

bool CTarvView::ZoomStep(const QV::Point& at, bool in)
{
    double z;
    if (!map.stepZoom(in, z))
        return false;
    SetZoom(z);
    QV::Point half = map.viewToImageSize(QV::Point(ClientSize().x / 2, ClientSize().y / 2));
    ScrollToImagePoint(at.x - half.x, at.y - half.y);
    return true;
}

void CTarvView::ZoomToRect(QV::Rect r)
{
    QV::Point size = ImageSize();
    r.set(r.left, r.top, r.right, r.bottom, true);
    if (r.left > size.x || r.top > size.y || r.right < 0 || r.bottom < 0)
        return;
    r.set(std::clamp(r.left, 0, size.x), std::clamp(r.top, 0, size.y), std::clamp(r.right, 0, size.x),
          std::clamp(r.bottom, 0, size.y), false);
    QV::Point client = ClientSize();
    SetZoom(ViewMapping::fitZoom(client.x, client.y, r.right - r.left, r.bottom - r.top));
    QV::Point half = map.viewToImageSize(QV::Point(client.x / 2, client.y / 2));
    ScrollToImagePoint((r.left + r.right) / 2 - half.x, (r.top + r.bottom) / 2 - half.y);
}

std::string CTarvView::TitleText(const char* path, DocImage& image, const ViewMapping& map)
{
    std::string title;
    if (path && *path) {
        // The name after the last separator; trail bytes are no separators.
        const char* name = path;
        for (const char* p = path; *p; ++p) {
            if (::IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
                ++p;
                continue;
            }
            if (*p == '\\' || *p == '/' || *p == ':')
                name = p + 1;
        }
        title = name;
    } else {
        title = CTarvDoc::kUntitledName;
    }
    title += " (";
    if (QV::FBitmap* layer = image.activeLayerNode()) {
        if (image.depth == 2)
            title += "48,";
        if (layer->name.text() && layer->name.text()[0])
            title += layer->name.text();
        title += layer->type() == 8 && !layer->mask ? ",背景," : ",";
    }
    char zoom[16];
    if (map.red() <= 1)
        std::snprintf(zoom, sizeof zoom, "%d:1)", map.mag());
    else
        std::snprintf(zoom, sizeof zoom, "1:%d)", map.red());
    return title + zoom;
}

void CTarvView::UpdateTitle()
{
    CTarvDoc* doc = GetDocument();
    if (!doc)
        return;
    const CString& path = doc->GetPathName();
    doc->SetTitle(TitleText(path.IsEmpty() ? nullptr : path.c_str(), doc->image, map).c_str());
}

int CTarvView::DoUndo()
{
    DocImage* image = GetDocImage();
    if (!image || image->undo.empty())
        return 2;
    // Ctrl+Z during a transform or a drag only ends it: undone under a live
    // Aid, a step would come back when the Aid commits what it began from.
    // An Aid that has finished is only retired (currentAid), not running.
    if (CTarvMainFrame* main = getMainFrame(); main && image->root && main->engine.root() == image->root &&
                                               main->engine.currentAid() && main->engine.cancelAids()) {
        MarkAllAndClearWindow();
        UpdateCursor();
        return 2;
    }
    const QV::Point size = ImageSize();
    image->undo.Undo();
    return FollowUndoStep(image, size);
}

int CTarvView::DoRedo()
{
    DocImage* image = GetDocImage();
    const QV::Point size = ImageSize();
    if (!image || image->undo.Redo() == 2)
        return 2;
    return FollowUndoStep(image, size);
}

int CTarvView::FollowUndoStep(DocImage* image, QV::Point sizeBefore)
{
    // Undone layers leave the tree: the engine's target follows the index.
    image->SelectTarget(-1, -1);
    GetDocument()->SetModifiedFlag(true);
    // The depth or the layers may have changed back: every title says so.
    GetDocument()->UpdateViewTitles();
    GetDocument()->FollowUndoneGeometry(sizeBefore.x, sizeBefore.y);
    // The picture stays on the screen while its tiles are composed again;
    // only a size change clears the window (its old frame no longer fits).
    const QV::Point size = ImageSize();
    if (size.x == sizeBefore.x && size.y == sizeBefore.y)
        MarkAllOverShownPicture();
    else
        MarkAllAndClearWindow();
    return 1;
}

int CTarvView::DoZoomIn()
{
    QV::Point half = ClientSize();
    QV::Point centre = map.clientToImage(QV::Point(half.x / 2, half.y / 2));
    return ZoomStep(centre, true) ? 1 : 2;
}

int CTarvView::DoZoomOut()
{
    QV::Point half = ClientSize();
    QV::Point centre = map.clientToImage(QV::Point(half.x / 2, half.y / 2));
    return ZoomStep(centre, false) ? 1 : 2;
}

int CTarvView::DoFitWidth()
{
    return FitAxis(true);
}

int CTarvView::DoFitHeight()
{
    return FitAxis(false);
}

int CTarvView::FitAxis(bool horizontal)
{
    // Whole zoom steps through the zoom commands, so each one is recorded
    // and re-centres the view: in while twice the zoomed extent still
    // fits, then out until it fits.
    const int extent = horizontal ? ImageSize().x : ImageSize().y;
    auto zoomed = [&] { return map.red() > 1 ? extent / map.red() : extent * map.mag(); };
    auto room = [&] { return horizontal ? ClientSize().x : ClientSize().y; };
    while (map.mag() < 16 && room() >= 2 * zoomed())
        OnZoomIn();
    while (map.red() < 16 && room() < zoomed())
        OnZoomOut();
    Invalidate(true);
    UpdateRulers();
    return 1;
}

int CTarvView::DoFitWindow()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || frame->IsIconic() || frame->IsZoomed())
        return 2;
    // The frame that shows the zoomed image whole, with the rulers when
    // they are shown.
    QV::Point want = map.imageToViewSize(ImageSize());
    if (CTarvChildFrame* child = ChildFrame(); child && child->RulersShown()) {
        CRect bar;
        child->GaugeV().GetWindowRect(&bar);
        want.x += bar.Width();
        child->GaugeH().GetWindowRect(&bar);
        want.y += bar.Height();
    }
    want = FrameSizeForClient(want.x, want.y);
    int w = want.x, h = want.y;
    // Room in the main frame: its client less 2 pixels, the status bar and
    // the docked book bar.
    int roomW = w, roomH = h;
    if (CTarvMainFrame* main = getMainFrame(); main && main->GetSafeHwnd()) {
        const QV::Point area = FreeArea();
        roomW = area.x - 2;
        roomH = area.y - 2;
        if (main->statusBar.GetSafeHwnd() && main->statusBar.IsWindowVisible()) {
            CRect r;
            main->statusBar.GetWindowRect(&r);
            roomH -= r.Height();
        }
    }
    w = std::max(std::min(w, roomW), 1);
    h = std::max(std::min(h, roomH), 1);
    CRect at;
    frame->GetWindowRect(&at);
    ::MapWindowPoints(nullptr, ::GetParent(frame->GetSafeHwnd()), reinterpret_cast<POINT*>(&at), 2);
    int x = at.left, y = at.top;
    if (x < 0 || y < 0 || x + w > roomW || y + h > roomH) {
        x = std::max((roomW - w) / 2, 0);
        y = std::max((roomH - h) / 2, 0);
    }
    // Bars shown before would take their room from the fitted client; no
    // layout in between, which would show them again for the old size.
    layoutGuard_ = true;
    ::ShowScrollBar(GetSafeHwnd(), SB_BOTH, FALSE);
    frame->MoveWindow(x, y, w, h, TRUE);
    layoutGuard_ = false;
    UpdateScrollBars();
    return 1;
}

void CTarvView::OnUpdateUndo(CCmdUI* ui)
{
    DocImage* image = GetDocImage();
    ui->Enable(image && !image->undo.empty());
}

void CTarvView::OnUpdateRedo(CCmdUI* ui)
{
    DocImage* image = GetDocImage();
    ui->Enable(image && image->undo.redoCount > 0);
}

void CTarvView::OnUpdateZoomIn(CCmdUI* ui)
{
    ui->Enable(map.mag() < 16);
}

void CTarvView::OnUpdateZoomOut(CCmdUI* ui)
{
    ui->Enable(map.red() < 16);
}

void CTarvView::OnUpdateFitWindow(CCmdUI* ui)
{
    CFrameWnd* frame = GetParentFrame();
    ui->Enable(frame && !frame->IsIconic() && !frame->IsZoomed());
}

void CTarvView::ResetCaches(bool release)
{
    if (release) {
        // The mask-view node goes with the tree.
        DetachLayerCache();
        return;
    }
    DocImage* image = GetDocImage();
    if (!image || !image->layerGroup())
        return;
    // Registered with the group, so strokes after a revert or a depth
    // conversion still paint at once.
    AttachLayerCache(image->layerGroup());
    layerCache->setZoom(map.zoom);
    SetVisibleTiles();
    UpdateScrollBars();
    FollowMaskView();
    // A tree of the same size (a depth conversion, its undo) is composed
    // over the picture on the screen; another size leaves no frame to keep.
    const QV::Point size = ImageSize();
    if (size.x == framedSize.x && size.y == framedSize.y)
        MarkAllOverShownPicture();
    else
        MarkAllAndClearWindow();
}

void CTarvView::RefreshMaskView()
{
    FollowMaskView();
    MarkAllAndClearWindow();
}

void CTarvView::FollowMaskView()
{
    DocImage* image = GetDocImage();
    QV::FBitmap* shown = nullptr;
    if (image && image->maskView == 1)
        if (QV::FBitmap* layer = image->activeLayerNode())
            shown = layer->secondary;
    if (shown != maskNode) {
        std::unique_ptr<QV::FBitmap::CacheView> made;
        if (shown) {
            made = std::make_unique<ViewLayerCache>(shown);
            made->setZoom(map.zoom);
            made->setPathHighlight(panelPathMode() != 0);
        }
        // The view's options follow the display.
        ApplyViewOptions(made ? made.get() : layerCache.get());
        maskCache = std::move(made);
        maskNode = shown;
        SetVisibleTiles();
    }
}
