#pragma once
// The main window: MDI children, status bar, timers and the DDE service.
#include "document/TvkPinsel.h"
#include "app/shell/TarvDde.h"
#include "framework/Bars.h"
#include "framework/Frame.h"
#include "ui/books/box/CEleDlgBar.h"
#include "ui/palettes/TarvCmdPanel.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

class DocImage;
class MacroParamSource;
class RecorderBook;
namespace QV {
class GeneratorLayer;
class FBitmapRGB;
}

class CTarvMainFrame : public CMDIFrameWnd {
    FW_MESSAGE_MAP(CTarvMainFrame, CMDIFrameWnd);

public:
    CTarvMainFrame();
    ~CTarvMainFrame() override;

    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    int OnCreate(LPCREATESTRUCTA cs);
    void OnClose();
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnSysColorChange();
    void OnToggleToolbox();
    // Shows or hides the tool box; false when it has no window.
    bool ToggleCommandPanel();
    // A tool box button's id: the panel makes that tool current.
    void OnToolCommand(UINT id);
    void RecordMacroStep(int commandId, MacroParamSource* dialog = nullptr);
    int ReplayMacroStep(int stepId, bool showDialog, bool updateParams, void* block, int length);
    void OnUpdateToolbox(CCmdUI* ui);
    void OnUpdateBookBar(CCmdUI* ui);
    void OnUpdatePane(CCmdUI* ui);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    // --- the Recorder menu and function keys (TarvRecorderMenu.cpp) ---
    // Rebuilds the entries after the batch item; false for another popup.
    bool RebuildRecorderMenu(HMENU popup);
    void OnRecorderMenu(UINT id);
    void OnRecorderKey(UINT id);
    void OnUpdateRecorderMenu(CCmdUI* ui);
    // The recorder book of the command panel's page; null before it exists.
    RecorderBook* RecorderBookOrNull();
    // --- batch processing (TarvBatchCommand.cpp) ---
    void OnBatch();
    void OnUpdateBatch(CCmdUI* ui);
    // The recorder page's folder in the window-state record 182.
    void SaveRecorderFolder();
    void RestoreRecorderFolder();
    void OnMenuSelect(UINT id, UINT flags, HMENU menu);
    // Tells the engine the pointer left the active view when it is outside
    // and nothing is in progress.
    void PointerLeftCheck();
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    // --- viewer mode and clipboard (TarvMainFrameViewer.cpp) ---
    // The frame's client area covers the desktop, without caption, the
    // active child maximised: 1 done, 2 already so. Leaving puts back the
    // rectangle, style and child state.
    int EnterViewerMode();
    int LeaveViewerMode();
    void OnUpdateViewViewer(CCmdUI* ui);
    void OnUpdateViewStandard(CCmdUI* ui);
    void OnRenderFormat(UINT format);
    void OnRenderAllFormats();
    // The clipboard's image (the system's or the engine's); false without
    // one of non-zero size.
    bool ClipboardImageSize(int& width, int& height, int& dpi, int& bits);
    // A new document of the clipboard image's size and depth, with one
    // layer, the image pasted into it as a float: 1 done, 2 failed.
    int PasteToNewDocument();
    void OnUpdatePasteToNewDocument(CCmdUI* ui);

    // --- the Tools menu's generators (TarvGeneratorCommands.cpp) ---
    void OnToolGradation();
    // The enabling all four generator commands share.
    void OnUpdateToolGradation(CCmdUI* ui);
    // The active child's document; null without one.
    DocImage* ActiveDocImage();
    // Hands a finished layer to the engine as a floating selection in the
    // active document; without a document the layer is dropped.
    void PasteGenerated(std::unique_ptr<QV::GeneratorLayer> layer);
    // The same for a layer placed where it was drawn (the 3D generators).
    void PasteGeneratedLayer(std::unique_ptr<QV::FBitmapRGB> layer);
    // Tools > "ﾌﾗｸﾀﾙ(&F)...".
    void OnToolFractal();
    // Tools > "ﾏｯﾋﾟﾝｸﾞ(&M)...".
    void OnTool3DMapping();
    // Polled between bands of a final render: Esc stops it.
    static std::function<bool()> generatorCancelled;
    // The 3D text generator (TarvGeneratorCommands.cpp).
    void OnTool3DString();
    // Where the frame was before the viewer mode.
    const RECT& ViewerSavedRect() const { return viewerSavedRect_; }

    // Paths handed over by a later start. The DDE callback only queues them:
    // opening one may show a box, whose message loop must not run inside
    // the transaction (the conversation can end and be freed under it).
    static constexpr UINT kMsgOpenHandedOver = WM_APP + 0x120;
    void QueueHandedOver(const char* path);
    // Opens the queued paths in order; answers how many it tried (none
    // while they are held).
    int OpenHandedOver();
    size_t HandedOverPending() const { return handedOver_.size(); }
    // While a batch runs the queued paths wait: opened, one would come
    // forward under the recorder. Letting go opens them.
    void HoldHandedOver(bool hold);

    // Pane 1 as a bar of done out of total; total 0 clears it, a negative
    // total draws nothing.
    void DrawStatusProgress(int total, int done);
    // The width of the filled part of a progress bar (before the 1-pixel
    // inset), as drawn.
    static int ProgressWidth(int total, int done, int width);
    // The share done as the bar's text: "0%" to "100%".
    static std::string ProgressText(int total, int done);
    void ArmIdleCompression(bool on);
    // The repaint timer runs while a view has something to draw (or a
    // document is busy), the tick while something moves: a shown outline,
    // a tool at work or waiting on the tick, a drag in a view. Called after
    // whatever may have given them work (the application's idle pass or a
    // modal loop's, a new or activated view, a scroll); each timer stops
    // itself once its work is done.
    void StartTicking();
    bool Ticking() const { return repaintOn_ || tickOn_; }
    bool RepaintArmed() const { return repaintOn_; }
    bool TickArmed() const { return tickOn_; }
    bool IdleTimerArmed() const { return timer3Armed_; }
    bool IdleTimerRunning() const { return timer4Running_; }
    void SetPaneValue(int pane, const char* text);
    // Panes 1-4 from the engine's first four values; the eyedropper's pick
    // becomes the drawing colour.
    void UpdateStatusValues(TvkPinsel& pinsel, DocImage* image);
    const std::string& PaneText(int pane) const { return statusText_[pane - 1]; }
    bool MenuSelected() const { return menuSelected_; }
    int SavedPane0Width() const { return savedPane0Width_; }

    // The engine outlives the panel, whose commands it holds.
    TvkPinsel engine;
    CTarvCmdPanel cmdPanel;
    int recordingActive = 0;
    int viewerMode = 0;
    HANDLE progressEvent = nullptr;
    HANDLE cancelEvent = nullptr;
    HANDLE discardEvent = nullptr;
    CStatusBar statusBar;
    CEleDlgBar bookBar;

private:
    void RepaintTick();
    // Whether a view of any document has something to draw, or a document
    // is busy (its pixels are drawn once it is done).
    bool ViewsHaveDrawingToDo() const;
    // Whether the tick has work: the active view shows a moving outline,
    // the engine is at work or waits on the tick, or a view holds the
    // pointer.
    bool SomethingMoves();
    void ArmTimer(UINT_PTR id, UINT ms, bool& armed, bool on);
    void ArmRepaint(bool on);
    void ArmTick(bool on);
    std::string statusText_[4];
    bool repaintOn_ = false;
    bool tickOn_ = false;
    bool timer3Armed_ = false;
    bool timer4Running_ = false;
    UINT paneIds_[5] = {};
    UINT paneStyles_[5] = {};
    int paneWidths_[5] = {};
    int savedPane0Width_ = -1;
    bool menuSelected_ = false;
    int skipCounter_ = 0;
    TarvDdeServer dde_;
    std::deque<std::string> handedOver_;
    bool handedOverHeld_ = false;
    HANDLE mainMutex_ = nullptr;
    RECT viewerSavedRect_{};
    SIZE viewerTrack_{};
    bool viewerChildWasMaximised_ = false;
};
