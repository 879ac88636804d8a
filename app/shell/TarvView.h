#pragma once
// A view of one document: zoom, scrolling, the title and the progressive
// repaint through the engine's view renderer.
#include "document/AppHooks.h"
#include "document/print/PrintLayout.h"
#include "document/rulers/RulerTicks.h"
#include "app/shell/ViewMapping.h"
#include "engine/host/CacheView.h"
#include "engine/host/Tablet.h"
#include "engine/host/WdcViewPainter.h"
#include "engine/tiles/TmpPoint.h"
#include "engine/tools/Pinsel.h"
#include "filters/runner/FilterHooks.h"
#include "framework/Doc.h"

#include <memory>
#include <string>

class CTarvChildFrame;
class CTarvDoc;
class CFilterBase;
class CMacroBase;
class DocImage;
class FTarvPreviewView;
class TvkPinsel;
struct CPrintPreviewState;

// The filter worker's messages to the view it runs on.
enum : UINT {
    kMsgFilterProgress = WM_USER + 100,
    kMsgFilterStarted = WM_USER + 101,
    kMsgFilterFinished = WM_USER + 102,
};

class MacroParamSource;

class CTarvView : public CView, public DocViewHook, public FilterViewHook {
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
    // The image's frame: a black line around it, white inside.
    void DrawImageFrame(CDC* dc);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnDestroy();

    // --- input (TarvViewInput.cpp) ---
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnLButtonDblClk(UINT flags, CPoint pt);
    void OnRButtonDown(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnTimer(UINT_PTR id);
    void OnRenderFormat(UINT format);
    void OnRenderAllFormats();
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void UpdateCursor();
    // The cursor resource for an engine cursor kind and the current tool;
    // 0 for the arrow, -1 for the system's wait cursor.
    static int CursorResourceFor(int kind, int tool);
    // The image hose's cursor: 1957 while a press would first prepare its
    // copies or no source is set, else 1139.
    static int HoseCursor(QV::Pinsel::Cmd* command);
    // 0x00BBGGRR of the layer group under a screen point; 0 outside.
    void ColorAtScreenPoint(uint32_t& out, int screenX, int screenY);
    QV::TmpPoint<float> ClientToImageF(const CPoint& p) const;
    // Scroll positions (view pixels, the scroll unit being 1).
    void ScrollToPosition(int x, int y);
    int ScrollLimit(int bar) const;
    // Paints the marked tiles of an image rectangle now.
    void PaintImageRect(const QV::Rect& r, int budgetMs);

    // DocViewHook
    DocImage* image() override { return GetDocImage(); }
    void paintNow(const QV::Rect& r, int budgetMs) override { PaintImageRect(r, budgetMs); }
    void captureMouse() override;
    void releaseMouse() override;
    double zoom() override { return map.zoom; }
    void zoomStep(bool in, const QV::Point& at) override { ZoomStep(at, in); }
    void zoomToRect(const QV::Rect& r) override { ZoomToRect(r); }
    void insertText(const QV::Point& at) override { InsertText(at.x, at.y); }
    void floatBitmapAtCentre(QV::FBitmap* bitmap) override;
    void activateFrame() override;

    // FilterViewHook
    HWND filterWindow() override { return GetSafeHwnd(); }
    DocImage* filterImage() override { return GetDocImage(); }
    bool filterBusy() override;
    void setFilterBusy(bool busy) override;
    QV::FBitmap* filterLayerGroup() override;
    QV::FStroke::Basis* filterActivePath() override;
    std::mutex* filterPixelLock() override;
    bool filterInBackground() override { return runningFilter != nullptr; }

    // --- the text tool (TarvViewText.cpp) ---
    // The text dialog for a click at an image point; on OK the text becomes
    // a float there.
    void InsertText(int x, int y);

    // --- filters (TarvViewFilters.cpp) ---
    // Runs a filter command (taken): binds it, shows its dialog, then makes
    // the undo record or hands the render to the background. 1 when it was
    // accepted.
    int RunFilter(CFilterBase* cmd);
    // Target, drafter path, tree and view into the command; false when there
    // is no target.
    bool BindFilterCommand(CFilterBase* cmd);
    // After OK: last filter, recording, background hand-off or undo record.
    int FinishFilterCommand(CFilterBase* cmd);
    // The runner for a replayed filter step (TarvFilterReplay.cpp): with or
    // without the dialog; update writes the dialog's block into the step.
    int RunFilterForMacro(CFilterBase* cmd, bool showDialog, bool updateParams, CMacroBase* step);
    // Every filter command id; 34049 repeats the last one.
    void OnFilterCommand(UINT id);
    // The same with its result: 1 done (or waiting for the last run's
    // worker), 2 no such command or no image, 0 failed, refused or cancelled.
    int RunFilterCommand(UINT id);
    void OnUpdateFilterCommand(CCmdUI* ui);
    bool OnCmdMsg(UINT id, int code, void* extra) override;
    // From the start of RunFilter until the command is finished, background
    // included.
    bool IsFilterRunning() const { return filterRunning_ || runningFilter != nullptr; }
    // Cancels a background render, restores its pixels and waits for it.
    void CancelBackgroundFilter();
    // Waits, dispatching messages, until the document is no longer busy or
    // closed; menu keys and shortcuts wait for the main loop meanwhile.
    static void WaitForFilterEnd(CTarvDoc* doc);
    // Whether a view of any open document has a final render running.
    static bool AnyBackgroundRender();
    // Asks a final render running here to stop and throw its pixels away.
    void StopBackgroundRender();

    // Drops the display caches (release) or builds them again for the
    // document's current tree; a tree of the size framed on the screen is
    // drawn over the picture there, another size clears the window first.
    void ResetCaches(bool release);
    // Follows the document image's mask view: the active layer's mask-view
    // node shown in place of the layer group, with a renderer of its own.
    void RefreshMaskView();
    // A path tool is current: path outlines are highlighted (both renderers).
    void SetToolFlag(int pathMode);
    // The renderer on screen: the mask's in mask view, else the layer group's.
    QV::FBitmap::CacheView* ViewCache() const { return maskCache ? maskCache.get() : layerCache.get(); }
    // Paints what is still marked within the budget; true when it painted.
    bool RedrawStep(int budgetMs, bool force);
    // The paint passes made so far (each takes the window's device context).
    unsigned PaintPasses() const { return paintPasses_; }

    void SetZoom(double zoom);
    double Zoom() const { return map.zoom; }
    // One step in or out around an image point; false at the limit.
    bool ZoomStep(const QV::Point& at, bool in);
    void ZoomToRect(QV::Rect r);
    void ScrollToImagePoint(int x, int y);
    void UpdateScrollBars();
    void UpdateTitle();

    // --- rulers and display settings (TarvViewRulers.cpp) ---
    // Hands both rulers of the frame their values while they are shown.
    void UpdateRulers();
    struct RulerValues {
        ruler::Scale h, v;
    };
    // What the top and left rulers are told for a mapping, unit and
    // document resolution.
    static RulerValues RulerValuesFor(const ViewMapping& map, int unit, int dpi);
    CTarvChildFrame* ChildFrame() const;
    void SetSmoothZoom(bool smooth);
    // 1:1, scrolled to the image's origin.
    void ResetZoom();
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
    // Fit width or height: the zoom steps that make the image's extent fit
    // the client's.
    int FitAxis(bool horizontal);
    // The main frame's client less the docked book bar: the room for
    // document windows.
    static QV::Point FreeArea();
    // The child frame's window size for a view client of that size.
    QV::Point FrameSizeForClient(int width, int height) const;
    // A new window: the zoomed image plus a margin, centred in the area.
    void PlaceNewFrame(const QV::Point& area);
    void OnUndo() { DoUndo(); }
    void OnRedo() { DoRedo(); }
    // Menu handlers: each records its step when its worker answered done.
    void OnZoomIn();
    void OnZoomOut();
    void RecordMacroStep(int commandId, MacroParamSource* dialog = nullptr);
    // Printing on the document's page layout (57607, 57608): 1 printed,
    // 2 failed or stopped, 0 cancelled at the paper question or file name.
    void OnFilePrint();
    int PrintDocument(bool showDialog);
    // Greyed while a filter works on the document: printing reads its pixels.
    void OnUpdateFilePrint(CCmdUI* ui);
    // The framework's printing hooks: `printing` holds from the preparation
    // to the end of the job or the preview, and keeps the redraw away.
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) override;
    void ReleasePrintJob();
    bool printing = false;
    // The print preview (57609) in the main window's place: 1 shown, 2 not
    // (no printer, the document busy, or a preview already shown).
    void OnFilePrintPreview();
    int StartPrintPreview();
    void OnUpdateFilePrintPreview(CCmdUI* ui);
    // The framework's preview start with the program's tool bar and view.
    bool DoPrintPreview(CPrintPreviewState* state, FTarvPreviewView*& made);
    // The preview's drawing of an image rectangle in bands of bounded
    // source size; false when a band could not be rendered (it stays white).
    bool DrawImageBanded(CDC& dc, const printlayout::Rect& clip, const printlayout::Rect& destination,
                         const printlayout::Rect& source, const printlayout::Rect& bandArea,
                         const printlayout::Rect& imageArea);
    int ReplayMacroStep(int stepId, bool showDialog, bool updateParams, void* block, int length);
    void OnUpdateUndo(CCmdUI* ui);
    void OnUpdateRedo(CCmdUI* ui);
    void OnUpdateZoomIn(CCmdUI* ui);
    void OnUpdateZoomOut(CCmdUI* ui);
    void OnUpdateFitWindow(CCmdUI* ui);

    // --- the Edit, Arrange and Selection menus and the path commands
    // (TarvViewEdit.cpp, TarvViewArrange.cpp, TarvViewSelection.cpp,
    // TarvViewMenus.cpp). Workers answer 1 done, 2 not possible now, 0
    // cancelled; dialog workers take (show, write back, block, length) and
    // record their own step. ---
    int DoCut();
    int DoCopy();
    int DoPaste();
    int DoPasteNewLayer();
    int DoClear();
    int DoDuplicate();
    int DoFill(bool show, bool writeBack, void* blob, int length);
    int DoDrawBorder(bool show, bool writeBack, void* blob, int length);
    int DoFlipVertical();
    int DoFlipHorizontal();
    int DoRotate180();
    int DoRotateRight90();
    int DoRotateLeft90();
    void OnFreeRotate();
    int DoRotateByAngle(bool show, bool writeBack, void* blob, int length);
    int DoFreeScale();
    int DoSlant();
    int DoTrapezoid();
    int DoFreeTransform();
    int DoScaleBySize(bool show, bool writeBack, void* blob, int length);
    int DoSelectAll();
    int DoDeselect();
    int DoInvertSelection();
    int DoColorRangeToSelection(bool show, bool writeBack, void* blob, int length);
    int DoColorRangeFromSelection(bool show, bool writeBack, void* blob, int length);
    int DoGrowSelection();
    int DoSelectSimilar();
    int DoSelectionToFloat();
    int DoSelectionToFloatAllLayers();
    int DoDropFloat();
    int DoFeatherSelection(bool show, bool writeBack, void* blob, int length);
    int DoBorderSelection(bool show, bool writeBack, void* blob, int length);
    int DoExpandSelection(bool show, bool writeBack, void* blob, int length);
    int DoContractSelection(bool show, bool writeBack, void* blob, int length);
    int DoMatting(bool show, bool writeBack, void* blob, int length);
    int DoSelectionToNewLayer();
    int DoPathToSelection();
    int DoFillPath(bool show, bool writeBack, void* blob, int length);
    int RunFill(bool alongPath, bool show, bool writeBack, void* blob, int length);
    int DoTracePath();
    // A dropped bitmap (taken) becomes a float centred on the client area.
    void FloatBitmapAtCentre(QV::FBitmap* bitmap);
    // Whether the menu item of one of these commands is enabled now.
    bool MenuCommandEnabled(UINT id);
    // Routes these commands' ids; false for any other id.
    bool MenuCommandMsg(UINT id, int code, void* extra);
    // The replay of their steps; 2 for a step that is not theirs.
    int ReplayMenuStep(int stepId, bool showDialog, bool updateParams, void* block, int length);

    // --- view state (TarvViewState.cpp): selection border, grid, snap ---
    int DoToggleSelectionBorder();
    int DoToggleSnap();
    // The grid dialog's worker: 1 done, 0 cancelled, 2 a block of another length.
    int DoGrid(bool show, bool writeBack, void* blob, int length);
    void OnGrid();
    void OnUpdateSelectionBorder(CCmdUI* ui);
    void OnUpdateSnap(CCmdUI* ui);
    // The view's grid, snap, selection border and smoothing into a
    // renderer (each change refreshes it), or into both of the view's.
    void ApplyViewOptions(QV::FBitmap::CacheView* cache) const;
    void ApplyViewOptions();
    bool gridVisible = false;
    int gridWidth = 16;
    int gridHeight = 16;
    bool showSelectionBorder = true;

    // The layer group's renderer, registered with the node while it lives
    // (a renderer made otherwise is not told of pixel changes).
    void AttachLayerCache(QV::FBitmap* group);
    void DetachLayerCache();

    ViewMapping map;
    std::unique_ptr<QV::FBitmap::CacheView> layerCache;
    // The picture's size when its frame was last drawn (none yet: -1).
    QV::Point framedSize{-1, -1};
    // The node shown in mask view (not owned) and its renderer.
    QV::FBitmap* maskNode = nullptr;
    std::unique_ptr<QV::FBitmap::CacheView> maskCache;

    // Input state.
    bool active = false;
    QV::Tablet tablet;
    bool snapOn = false;
    bool panning = false;
    CPoint pressPoint;
    int pressScrollX = 0, pressScrollY = 0;
    CFilterBase* runningFilter = nullptr;   // owned while set
    bool autoScrollOn = false;
    bool activationGuard = false;
    int rightTempTool = 0;
    int toolBeforeTemp = 0;
    bool eraserSwitched = false;
    int toolBeforeEraser = 0;
    // The view whose activation guard ran out last.
    static HWND lastActivatedView;
    enum : UINT_PTR { kTimerAutoScroll = 1, kTimerActivationGuard = 2 };

private:
    unsigned paintPasses_ = 0;
    // Draws the view's tiles on the window, its buffers kept between passes.
    QV::WdcViewPainter viewPainter_;
    // Common guards and conversions of the pointer handlers; false when the
    // event is dropped.
    bool PointerAllowed() const;
    struct PointerInput {
        QV::TmpPoint<float> at;
        uint16_t pressure = 0xFFFF;
        bool eraser = false;
    };
    PointerInput ReadPointer(const CPoint& pt, bool integer);
    // The same for a button press, which the press point and scroll keep.
    PointerInput ReadPress(const CPoint& pt, bool integer);
    void SelectToolOnPanel(int tool);
    void UpdateStatus();
    void PanTo(const CPoint& pt);
    void EndPanning();
    void AutoScrollTick();
    void OnFilterProgress(WPARAM total, LPARAM done);
    void OnFilterStarted(LPARAM busyValue);
    void OnFilterFinished();
    // A filter command that came while the last worker wound down, posted
    // again once nothing runs (-1 for none).
    void RunDeferredFilterCommand();
    int deferredFilterId = -1;
    // Ends a render that failed: pixels restored, the message once.
    void ReportFailedRender(CFilterBase* cmd);
    bool filterRunning_ = false;
    QV::Point ImageSize() const;
    QV::Point ClientSize() const;
    // Every tile to be composed again, and the window invalidated: its
    // paint draws the picture's frame white, the timer draws the tiles in.
    void MarkAllAndClearWindow();
    // Every tile to be composed again, the picture left on the screen until
    // the timer draws the new tiles over it.
    void MarkAllOverShownPicture();
    // The mask-view renderer made or dropped as the document shows it.
    void FollowMaskView();
    // After an undo or a redo step: the target, the modified flag, the titles,
    // the geometry the step changed back and the repaint; answers 1.
    int FollowUndoStep(DocImage* image, QV::Point sizeBefore);
    void SetVisibleTiles();
    bool layoutGuard_ = false;
};
