#pragma once
// The 版画風 dialog: roughness and simplicity by slider and edit, and the
// ink from a list of black and the panel's two colours as they were when
// the command was made.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/PanelColoursDialog.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/ReliefRecords.h"

class FilterWoodcutDlg : public PanelColoursDialog<SliderPairsDialog<QV::FilterWoodcutParam>> {
public:
    explicit FilterWoodcutDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    // The ink of the current choice into the record.
    void PickColour();

    FilterSlider roughnessSlider, simplicitySlider;
    SliderEditPair roughnessPair, simplicityPair;

protected:
    void OnChoiceTaken(UINT) override { PickColour(); }
};
