#pragma once
// The mosaic dialog: seven types whose two sizes change meaning and range
// with the type, and one remembered record per group of types, so that a
// type change brings back the sizes last used with it.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/MosaicRecord.h"

class FilterMozaicDlg : public SliderPairsDialog<QV::FilterMozaicParam> {
    FW_MESSAGE_MAP(FilterMozaicDlg, SliderPairsDialog<QV::FilterMozaicParam>);

public:
    explicit FilterMozaicDlg(CWnd* parent = nullptr);

    // Also the remembered records and the first-time flag.
    static void resetForTest();

    bool OnInitDialog() override;
    void OnTypeChange();
    // Sliders, edits and check boxes from the record; the list and the
    // ranges stay.
    void UpdateControls();

    FilterSlider firstSlider, secondSlider;
    SliderEditPair firstPair, secondPair;

protected:
    void OnDefaults() override;
};
