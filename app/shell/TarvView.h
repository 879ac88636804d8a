#pragma once
// A view of one document: zoom, scrolling, the title and the progressive
// repaint through the engine's view renderer.
#include "app/shell/ViewMapping.h"
#include "engine/host/CacheView.h"
#include "framework/Doc.h"

#include <memory>
#include <string>

class CTarvDoc;
class DocImage;

class CTarvView : public CView {
    FW_MESSAGE_MAP(CTarvView, CView);

public:
    CTarvView();
    ~CTarvView() override;

    CTarvDoc* GetDocument() const;
    DocImage* GetDocImage() const;
    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, void* hintObject) override;
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);

    // Drops the display caches (release) or builds them again for the
    // document's current tree.
    void ResetCaches(bool release);
    // Paints what is still marked within the budget; true when it painted.
    bool RedrawStep(int budgetMs, bool force);

    void SetZoom(double zoom);
    double Zoom() const { return map.zoom; }
    // One step in or out around an image point; false at the limit.
    bool ZoomStep(const QV::Point& at, bool in);
    void ZoomToRect(QV::Rect r);
    void ScrollToImagePoint(int x, int y);
    void UpdateScrollBars();
    void UpdateTitle();
    // The title text for the document, the zoom and its active layer.
    static std::string TitleText(const char* pathOrNull, DocImage& image, const ViewMapping& map);

    QV::Point ImageToClient(const QV::Point& p) const { return map.imageToClient(p); }
    QV::Point ClientToImage(const QV::Point& p) const { return map.clientToImage(p); }

    // View menu commands: 1 done, 2 not done.
    int DoUndo();
    int DoRedo();
    int DoZoomIn();
    int DoZoomOut();
    int DoFitWidth();
    int DoFitHeight();
    int DoFitWindow();
    void OnUndo() { DoUndo(); }
    void OnRedo() { DoRedo(); }
    void OnZoomIn() { DoZoomIn(); }
    void OnZoomOut() { DoZoomOut(); }
    void OnFitWidth() { DoFitWidth(); }
    void OnFitHeight() { DoFitHeight(); }
    void OnFitWindow() { DoFitWindow(); }
    void OnUpdateUndo(CCmdUI* ui);
    void OnUpdateRedo(CCmdUI* ui);
    void OnUpdateZoomIn(CCmdUI* ui);
    void OnUpdateZoomOut(CCmdUI* ui);
    void OnUpdateFitWindow(CCmdUI* ui);

    ViewMapping map;
    std::unique_ptr<QV::FBitmap::CacheView> layerCache;

private:
    QV::Point ImageSize() const;
    QV::Point ClientSize() const;
    void MarkAllForRepaint();
    void SetVisibleTiles();
    bool layoutGuard_ = false;
};
