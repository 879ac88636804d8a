#pragma once
// The 版画風 dialog: roughness and simplicity by slider and edit, and the
// ink from a list of black and the panel's two colours as they were when
// the command was made.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/ReliefRecords.h"

class FilterWoodcutDlg : public SliderPairsDialog<QV::FilterWoodcutParam> {
    FW_MESSAGE_MAP(FilterWoodcutDlg, SliderPairsDialog<QV::FilterWoodcutParam>);

public:
    explicit FilterWoodcutDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    // Kept (alpha 0xFFFF) for the list's second and third entries.
    void SetPanelColors(const QV::Color16& draw, const QV::Color16& back) override;
    void OnInkChanged();
    // The ink of the current choice into the record.
    void PickColour();

    FilterSlider roughnessSlider, simplicitySlider;
    SliderEditPair roughnessPair, simplicityPair;
    QV::Color16 drawColour{0, 0, 0, 0xFFFF}, backColour{0, 0, 0, 0xFFFF};

protected:
    void OnDefaults() override;

private:
    void selectChoice();
};
