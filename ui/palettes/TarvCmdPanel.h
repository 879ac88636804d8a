#pragma once
// The command panel: the floating palette beside the main window that owns
// the painting state (CmdPanelTools), stacks the colour, tool, pen and book
// boxes under a caption strip it paints, docks to a screen edge with
// auto-hide, and tells its boxes and the views what changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "framework/Frame.h"
#include "ui/books/box/TvkEleBox.h"
#include "ui/color/box/TvkColorBox.h"
#include "ui/controls/CmdButtons.h"
#include "ui/palettes/BoxFrames.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/PanelEvents.h"
#include "ui/palettes/SlideStep.h"
#include "ui/palettes/TvkPenBox.h"
#include "ui/palettes/TvkToolBox.h"

class CTarvCmdPanel : public CMiniFrameWnd, public CmdPanelTools, public PanelEvents {
    FW_MESSAGE_MAP(CTarvCmdPanel, CMiniFrameWnd);

public:
    static constexpr int kWidth = 272;
    static constexpr int kHeight = 578;
    static constexpr int kCaptionHeight = 16;
    static constexpr UINT_PTR kHideTimer = 5;
    static constexpr UINT kHidePeriod = 1000;
    enum CaptionButton : UINT { DockLeftId = 1807, FloatId = 1808, DockRightId = 1809, HideId = 1810 };

    CTarvCmdPanel();
    ~CTarvCmdPanel() override;

    // The panel's window, owned by parent (the main frame). False when it
    // or one of its boxes cannot be made.
    bool Create(CWnd* parent);
    void PostNcDestroy() override {}
    // dock 1: to the left (leftEdge 1) or right screen edge with auto-hide;
    // dock 0: float.
    void DockToEdge(int dock, int leftEdge);
    // Shown and enabled above its owner, or hidden and disabled.
    void ShowPanel(bool show);

    // PanelEvents: the boxes and the views.
    void toolBoxTool(int tool) override;
    void penBoxTool(int tool) override;
    void drawColorShown(const QV::Color16& colour) override;
    void toneGradientShown(const tvcolor::CColorToneGrad& tone) override;
    void toneTextureShown(const QV::FBitmap* image) override;
    int colorBoxTab() override;
    void pathModeChanged(int mode) override;

    // The state record's window part.
    PanelWindowPart SaveWindowPart() const override;
    void ApplyWindowPart(const PanelWindowPart& part, bool present) override;
    // The window moved just enough to lie inside the work area; the top-left
    // corner wins when it is larger.
    static RECT FitIntoWorkArea(const RECT& window, const RECT& work);
    void ApplyToolBoxLayout() override;
    int OptionPageTool() const override { return penBoxToolShown; }

    // Set by the main frame: every view of every open document; the
    // tool-box layout; the stored tool-box customisation (28 bytes).
    std::function<void(int)> tellViewsPathMode;
    std::function<void()> applyToolBoxLayout;
    std::function<std::vector<uint8_t>()> toolBoxCustomisation;
    // The clock of the slide (milliseconds); tests drive it.
    std::function<uint32_t()> clock;
    // Caption style: -1 as the system says, 0 flat, 1 gradient (tests).
    int captionStyle = -1;
    // Whether the book tools live in their own bar (the application's).
    std::function<bool()> separateBookTools;

    int appActive = 0;
    int docked = 0;
    int dockSide = 0;
    int hideTimerArmed = 0;
    int sliding = 0;
    // The tool the pen box was last told (the option page's tool until it exists).
    int penBoxToolShown = 0;

    TvkColorBox colorBox;
    TvkToolBox toolBox;
    TvkPenBox penBox{*this};
    TvkEleBox bookBox;
    TvkBrushBox brushBox;
    TvkOptionBox optionBox;
    CCmdButton captionButtons[4];

    bool UsesGradientCaption() const;
    // The gradient caption images (0 inactive, 1 active), built when a
    // gradient caption is first painted; null before.
    const QV::FBitmapRGB* CaptionBitmap(int active) const { return captionBitmaps[active ? 1 : 0].get(); }
    // One step of the slide's loop; false when it ended.
    bool SlideOnce(SlideStep& slide);

    LRESULT OnNcHitTest(CPoint pt);
    void OnPaint();
    void OnActivateApp(BOOL active, DWORD thread);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnTimer(UINT_PTR id);
    // Either button's release makes the main frame active.
    void OnButtonUp(UINT flags, CPoint pt);
    LRESULT OnNcLButtonUpRaw(WPARAM wp, LPARAM lp);
    void OnSysColorChange();
    void OnDockLeft() { DockToEdge(1, 1); }
    void OnFloat() { DockToEdge(0, 1); }
    void OnDockRight() { DockToEdge(1, 0); }
    void OnHidePanel();
    bool OnToolTipText(NMHDR* nm, LRESULT* result);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

private:
    void PaintCaption(CDC* dc);
    void BuildCaptionBitmaps();
    void SlideOut();
    int ScreenWidth() const;
    uint32_t Now() const;

    std::unique_ptr<QV::FBitmapRGB> captionBitmaps[2];
};
