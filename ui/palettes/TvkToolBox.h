#pragma once
// The tool box: the panel's second box, where the user picks the current
// tool (fixed, slot, group and path buttons and three group lists), runs
// eight shortcut commands, chooses which swatch holds the drawing colour
// and sees the tone source. Choices go through the panel's tool switch and
// become tool-box macro steps; the arrangement survives as record 131.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/tiles/Color16.h"
#include "framework/Controls.h"
#include "ui/books/macro/MacroTargets.h"
#include "ui/color/box/ColorDisplays.h"
#include "ui/color/pages/ToneViews.h"
#include "ui/controls/CmdButtons.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/palettes/ToolBoxState.h"
#include "ui/palettes/ToolBoxSteps.h"

class CmdPanelTools;

class TvkToolBox : public CPaletteDialog, public toolbox::StepActions, public MacroReplayTarget {
    FW_MESSAGE_MAP(TvkToolBox, CPaletteDialog);

public:
    static constexpr UINT kTemplate = 131;
    // The framework's edit command ids the shortcut buttons send.
    enum EditCommand : UINT { EditCopy = 0xE122, EditCut = 0xE123, EditPaste = 0xE125, EditUndo = 0xE12B,
                              EditRedo = 0xE12C };

    TvkToolBox();
    ~TvkToolBox() override;

    void SetTools(CmdPanelTools* tools) { tools_ = tools; }
    bool Create(CWnd* parent) override;
    bool OnInitDialog() override;
    void PanelToolChanged(int tool) override { SetCurrentTool(tool); }
    void PanelColorChanged(const QV::Color16& colour) override { SetActiveSwatchColor(colour); }

    void SetCurrentTool(int tool) { currentTool = tool; }
    void SetActiveSwatchColor(const QV::Color16& colour);
    void SelectColorSwatch(int which);
    // A double click on a swatch: it becomes the active one and the colour
    // choice dialog, started with its colour, gives it a new colour.
    void ChooseSwatchColour(int which);
    void SetToneGrad(const tvcolor::CColorToneGrad* tone) { tone_.SetToneGrad(tone); }
    void SetToneTexture(const QV::FBitmap* image) { tone_.SetToneTexture(image); }
    void UncheckTools();
    void AssignSlot(int icon, int slotId);
    static int ToolFromIcon(int icon) { return toolbox::toolFromIcon(icon); }
    void RecordToolStep(int tool);

    // Replay of the box's steps (kind 8): 1 when the step is the box's, 2 not.
    int ReplayMacroStep(const MacroReplayArgs& args) override;
    void ReplayButton(int id) override;
    void ReplayBlackWhite() override { OnBlackWhite(); }
    void ReplayListItem(int list, int item) override;

    // The arrangement: read from the live controls, applied to them.
    toolbox::ToolBoxState CurrentState() const;
    void ApplyState(const toolbox::ToolBoxState& state);
    void RestoreState();
    void ResetState();
    // The display correction changed: both swatches painted again, the
    // one underneath first.
    void DisplayChanged();

    // Handlers.
    void OnButton(UINT id);
    void OnSelChangeSelectGroup() { OnListChanged(toolbox::ListSelection); }
    void OnSelChangeShapeGroup() { OnListChanged(toolbox::ListShape); }
    void OnSelChangePenGroup() { OnListChanged(toolbox::ListPen); }
    void OnComboCloseUp(UINT id);
    void OnBlackWhite();
    void OnLoupeDoubleClick();
    void OnDestroy();
    bool OnToolTipText(NMHDR* nm, LRESULT* result);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    // The control id a tip or help answer is about: the swatch ids swap
    // while the background swatch is active.
    int ShownControlId(int id) const;

    // What lies outside the box, set by the program (tests record it).
    struct Host {
        // True when there is an active view without a running filter.
        std::function<bool()> viewReady;
        std::function<void(UINT command)> viewCommand;   // edit commands
        std::function<void()> saveDocument;
        std::function<void()> newDocument;
        std::function<void()> openDocument;
        std::function<void()> resetZoom;                 // false when no view
        std::function<bool(std::vector<uint8_t>& out)> loadState;
        std::function<void(const std::vector<uint8_t>& data)> saveState;
    } host;

    int currentTool = 0;
    int activeSwatch = 0;

    CToolButton& Button(int id);
    CToolButton3& Group(int index) { return groups_[index]; }
    CComboBox& List(int list) { return lists_[list]; }
    CForeColorView& ForeSwatch() { return fore_; }
    CBackColorView& BackSwatch() { return back_; }
    CToneView& ToneBox() { return tone_; }
    CCmdButton& BlackWhiteButton() { return blackWhite_; }

private:
    void MakeCurrent(int tool);
    void OnListChanged(int list);
    void RaiseSwatch();
    static QV::Color16 colourOf(const CColorDispFrame& v);

    CmdPanelTools* tools_ = nullptr;
    MacroReplayTarget* previousTarget_ = nullptr;
    bool registered_ = false;
    CToolButton shortcuts_[8];
    CToolButton fixed_[3];
    CToolButton slots_[toolbox::kSlotCount];
    CToolButton3 groups_[toolbox::kGroupCount];
    CToolButton paths_[9];
    CCmdButton blackWhite_;
    CBackColorView back_;
    CForeColorView fore_;
    CToneView tone_;
    CComboBox lists_[toolbox::kGroupCount];
    CStatic separators_[2];
    CToolButton none_;
};
