#pragma once
// The pen box's brush page: the two brush lists in a ten-cell list with a
// scroll bar, the preview with its transform overlay, and the diameter and
// density sliders and edits. Chosen entries and changed controls become the
// painting tools' brushes through the brush state. The lists live in
// "Env\PenBrush.dat" between runs, the brushes and folder in record 138.
#include <functional>
#include <string>

#include "framework/Controls.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/controls/TvkCustomSliders.h"
#include "ui/palettes/brushes/BrushPageLists.h"
#include "ui/palettes/brushes/BrushState.h"
#include "ui/palettes/brushes/BrushStateRecord.h"
#include "ui/palettes/brushes/CBrushListView.h"
#include "ui/palettes/brushes/CBrushView.h"

class CmdPanelTools;

class TvkPenBrush : public CPaletteDialog, public brushes::BrushPageControls {
    FW_MESSAGE_MAP(TvkPenBrush, CPaletteDialog);

public:
    static constexpr UINT kTemplate = 138;
    enum Control : UINT {
        IdList = 1210, IdPreview = 1211, IdDiameterEdit = 1212, IdDensityEdit = 1213, IdScroll = 1214,
        IdDiameterSlider = 1215, IdDensitySlider = 1216, IdDiameterLabel = 1217, IdPixelLabel = 1218,
        IdDensityLabel = 1219, IdPercentLabel = 1220,
    };

    explicit TvkPenBrush(CmdPanelTools& tools);
    ~TvkPenBrush() override;

    bool OnInitDialog() override;
    void PanelToolChanged(int tool) override { SetTool(tool); }

    void SetTool(int tool) { state.SetTool(tool); }
    int SetBrush(float d, float density, float aspect, float angle, QV::FBitmap* stamp = nullptr)
    {
        return state.SetBrush(d, density, aspect, angle, stamp);
    }
    void ResetToDefaults();
    void ResetBrushList(int mode);
    // Record 138; RestoreState takes it only at its exact size.
    void GetState(uint8_t out[brushes::BrushStateRecord::kSize]) const;
    bool RestoreState(const uint8_t* data, int32_t size);
    // Every macro step of the pen boxes is accepted and does nothing.
    int ReplayMacroStep(const void*) { return 1; }
    const std::string& Folder() const { return folder_; }
    std::string BrushFilePath() const { return programFolder() + "Env\\PenBrush.dat"; }
    int ShownMode() const { return state.mode == brushes::BrushState::ModeLine ? 1 : 0; }

    // Where the program lives (with a trailing backslash).
    static std::function<std::string()> programFolder;
    // The file dialogs: open (true) or save; the chosen path or false.
    std::function<bool(bool open, std::string& path)> chooseFile;
    // The tool engine's target whose selection becomes an image stamp.
    std::function<QV::FBitmap*()> stampSource;
    // Where record 138 goes: after every change, since the window-state
    // store is written before the palettes go.
    std::function<void(const uint8_t* record, int size)> storeState;

    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnChangeDiameter();
    void OnChangeDensity();
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnDestroy();
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    // BrushPageControls.
    void WriteControls(int diameterPosition, int densityPosition, int diameterText, int densityText) override;
    void EnableDensity(bool enable) override;
    void ShowList(int mode) override;
    void ClearStampSelection() override;
    void PreviewBrush(const brushes::BrushValues& values, bool invalidate) override;

    CBrushListView list;
    CBrushView preview;
    CEdit densityEdit, diameterEdit;
    CScrollBar scroll;
    TvkCustomSimpleSlider densitySlider, diameterSlider;
    brushes::BrushPageLists lists;
    brushes::BrushState state;
    brushes::StartupBrushes startup = brushes::StartupBrushes::Missing;

private:
    void RefillCells();
    void SelectEntry(int mode, int index);
    void ClearSelection(int mode);
    void OnListCode(UINT code);
    void OnSlider(UINT id, const NMHDR* nm);
    int EditValue(CEdit& edit) const;
    void ApplyEdit(float diameter, float density, TvkCustomSimpleSlider& slider, int thumb);
    void FileCommand(int mode, int what);
    void Store();
    std::string folder_;
};
