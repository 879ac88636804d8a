#pragma once
// The colour box: the panel's colour area, a tab control over the colour
// pages. It shows the panel's new drawing colours and replays the "set
// drawing colour" macro step.
#include <memory>

#include "ui/color/box/CColTabCtrl.h"
#include "ui/color/box/TvkColorPicker.h"
#include "ui/color/box/TvkColorSample.h"
#include "ui/color/model/ColorStep.h"
#include "ui/color/pages/TvkColorGrPicker.h"
#include "ui/color/pages/TvkColorGrad.h"
#include "ui/color/pages/TvkColorTexture.h"
#include "ui/controls/PaletteDialog.h"

class CmdPanelTools;

class TvkColorBox : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkColorBox, CPaletteDialog);

public:
    static constexpr UINT kTemplate = 130;
    static constexpr UINT kTabId = 1845;
    enum Tab : int { TabSwatches = 0, TabPicker = 1, TabBand = 2, TabGradient = 3, TabTexture = 4 };

    TvkColorBox();
    ~TvkColorBox() override;

    // The panel the pages hand their choices to (before Create).
    void SetTools(CmdPanelTools* tools) { tools_ = tools; }
    bool Create(CWnd* parent) override;
    bool OnInitDialog() override;
    void PanelColorChanged(const QV::Color16& colour) override { SetColor(colour); }

    void SetColor(const QV::Color16& colour);
    int CurrentTab() const;
    // The display correction changed: every colour display is painted again.
    void DisplayChanged();
    // The settings' palette reset: each page back to its start.
    void ResetPages();
    // Step 4100 with its 8-byte block sets the drawing colour; 2 for other steps.
    int ReplayMacroStep(int stepId, const uint8_t* block, uint32_t size);

    void OnSize(UINT type, int cx, int cy);
    void OnTabChange(NMHDR* nm, LRESULT* result);
    bool OnTabTip(NMHDR* nm, LRESULT* result);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);
    // Shows the page of the selected tab and runs its activation.
    void ShowTabPage(bool activate);

    CColTabCtrl tabs;
    TvkColorSample swatches;
    TvkColorPicker picker;
    TvkColorGrPicker bandPicker;
    TvkColorGrad gradient;
    TvkColorTexture texture;

private:
    CWnd* PageOfTab(int tab);

    CmdPanelTools* tools_ = nullptr;
    tvcolor::ColourStepTarget replay_;
    MacroReplayTarget* previousTarget_ = nullptr;
    bool registered_ = false;
};
