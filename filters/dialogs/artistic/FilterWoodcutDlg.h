#pragma once
// The 版画風 dialog: roughness and simplicity by slider and edit, and the
// ink from a list of black and the panel's two colours as they were when
// the command was made.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/ReliefRecords.h"

class FilterWoodcutDlg : public FilterRecordDialog<QV::FilterWoodcutParam> {
    FW_MESSAGE_MAP(FilterWoodcutDlg, FilterRecordDialog<QV::FilterWoodcutParam>);

public:
    explicit FilterWoodcutDlg(CWnd* parent = nullptr);
    ~FilterWoodcutDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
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
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;

private:
    void selectChoice();
};
