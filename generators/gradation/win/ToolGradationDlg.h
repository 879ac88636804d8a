#pragma once
// The gradation editor: a two-page wizard choosing the kind of gradation,
// then its sub-type, shape parameters and colours over a live preview.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/Dialog.h"
#include "generators/gradation/GradationSetting.h"
#include "generators/gradation/GradationStops.h"
#include "generators/gradation/ToolGradation.h"
#include "ui/controls/FCustomSimpleSlider.h"

class ToolGradationDlg : public CDialog {
    FW_MESSAGE_MAP(ToolGradationDlg, CDialog);

public:
    static constexpr UINT kTemplate = 284;
    enum Id : int {
        IdDefaults = 3381,
        IdFile = 3382,
        IdBack = 3383,
        IdNext = 3384,
        IdPreviewFrame = 3385,
        IdKindLabel = 3390,
        IdFourColour = 3391,
        IdTwoColour = 3392,
        IdMultiColour = 3393,
        IdFirstColourButton = 3394,
        IdLastColourButton = 3403,
        IdFirstLabel = 3404,
        IdFirstEdit = 3405,
        IdFirstSlider = 3406,
        IdSecondLabel = 3407,
        IdSecondEdit = 3408,
        IdSecondSlider = 3409,
        IdShowDocumentSize = 3410,
        IdSubtype = 3411,
        IdPresetGrid = 3412,
        IdPresetScroll = 3413,
        IdDeleteColour = 3610,
        IdRegisterCell = 3611,
        IdDeleteCell = 3612,
        IdResetCells = 3613,
    };

    explicit ToolGradationDlg(CWnd* parent = nullptr);

    // The settings of the program run: the editor keeps the current one up
    // to date and copies it into the last-previewed one at every render.
    static QV::GradationSetting& current();
    static QV::GradationSetting& lastPreviewed();
    // Whether the preview marks where the document lies in the square.
    static bool& showDocumentSize();
    // Both settings and the flag back to their state at program start.
    static void resetForTest();
    // The preset cells of the program run, built at the first opening.
    static std::vector<QV::GradationSetting>& presetCells();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

    void OnNext();
    void OnBack();
    void OnDefaults();
    void OnKind(UINT id);
    void OnSubtypeChange();
    void OnFirstEdit();
    void OnSecondEdit();
    void OnShowDocumentSize();
    void OnPaint();
    // The colour handles on the preview and the colour buttons.
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnTimer(UINT_PTR id);
    void OnColourButton(UINT id);
    // The colour buttons' tips: their captions.
    bool OnColourButtonTip(NMHDR* nm, LRESULT* result);
    void OnRButtonUp(UINT flags, CPoint pt);
    void OnDeleteColour();
    void editColor(int x);
    void enableColorButtons();
    // The preset grid.
    void OnFile();
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnRegisterCell();
    void OnDeleteCell();
    void OnResetCells();
    void drawPresetCells(bool all);
    void showPresetGrid();
    // Whether (x, y) lies on the grid; with `select`, the cell there (if
    // it exists) becomes the selected one.
    bool presetCellAt(int x, int y, bool select);
    void resetPresetCells();
    int selectedCell() const { return selected_; }
    int scrollRow() const { return scroll_; }
    // The grid image: 128 x 320 pixels, blue, green, red, top row first.
    const uint8_t* gridPixels() const { return gridBits_; }
    int gridStride() const { return kGridStride; }

    void showSettingsPage();
    void showKindPage();
    void syncStops();
    void renderPreview();
    void drawPreview();
    void saveKindStops();

    bool onKindPage() const { return page1_; }
    int previewSide() const { return P_; }
    // How many times the preview was rendered (an unchanged setting renders nothing).
    int previewRenders() const { return renders_; }
    // The rendered preview: P rows of 24-bit blue, green, red, bottom-up.
    const std::vector<uint8_t>& previewPixels() const { return pixels_; }
    int previewStride() const { return stride_; }
    // The swatch or stop under the pointer: -1 none, kNoStop on the strip
    // away from every stop, -i - 2 for stop i hidden by Shift.
    int hovered() const { return hovered_; }
    bool hoverTimerRunning() const { return hoverTimer_; }
    const std::vector<QV::GradationStop>& workingStops() const { return working_; }
    QV::GradationPreviewGeometry geometry() const { return {int(origin_.x), int(origin_.y), S_}; }
    static constexpr UINT_PTR kHoverTimer = 1000;
    static constexpr UINT kStopMenu = 298;
    static constexpr UINT kCellMenu = 299;
    static constexpr int kGridWidth = 128;
    static constexpr int kGridHeight = 320;
    static constexpr int kGridStride = kGridWidth * 3;
    static constexpr int kScrollRows = 8;

    // Set by the command before the dialog runs.
    int docWidth = 0;
    int docHeight = 0;
    // The model of every preview; the command renders the result with it.
    QV::ToolGradation preview;

    FCustomSimpleSlider firstSlider;
    FCustomSimpleSlider secondSlider;

private:
    void finish(int result);
    void showParamControls(int count);
    void setParamControls(int which, const char* label, QV::GradationRange range, int limit, int value);
    void onEdit(int which);
    void copyParams();
    void fillSubtypes(const char* const* names, int count, int selected);
    void freeResources();
    void composeInto(HDC dc);
    void hoverTest(int x, int y, bool shift);
    void stopHoverTimer();
    void drawSwatch(HDC dc, int x, int y, const QV::GradationStop& s) const;
    void drawStrip(HDC dc) const;
    void drawMarker(HDC dc, int index, bool hovered) const;
    void placePresetGrid();
    void loadCell(int k);
    // The selected cell, which the cell menu's commands act on, the menu
    // closed; null past the last cell.
    QV::GradationSetting* menuCell();
    void paintPresetGrid(HDC dc);
    void freePresetGrid();

    bool page1_ = true;
    // Set while the settings page is built and while a slider reports, so
    // the edit handlers do not move the slider back.
    bool fromSlider_ = false;
    std::vector<QV::GradationStop> working_;
    std::vector<QV::GradationStop> saved_[QV::GradationSetting::KindCount];
    int rememberedSubtype_[2] = {0, 0};
    QV::GradationParamMemory memory_;
    int S_ = 0;
    int P_ = 0;
    POINT origin_{};
    std::vector<uint8_t> pixels_;
    int stride_ = 0;
    HBRUSH faceBrush_ = nullptr;
    // The colour buttons' pictures, sized to the buttons; pixels between a
    // picture and its button's edges.
    static constexpr int kIconMargin = 8;
    HICON colourIcons_[10] = {};
    int renders_ = 0;
    int hovered_ = -1;
    int mouseState_ = 0;   // 0 idle, 1 pressed, 2 dragging
    POINT press_{};
    bool hoverTimer_ = false;
    bool shiftDown_ = false;
    // Set while a context menu is open or was closed without a command: the
    // press that closed it is not a click on the preview.
    bool menuShown_ = false;
    int selected_ = 0;
    int scroll_ = 0;
    HBITMAP gridBitmap_ = nullptr;
    uint8_t* gridBits_ = nullptr;
};
