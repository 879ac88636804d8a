#pragma once
// The mosaic dialog: seven types whose two sizes change meaning and range
// with the type, and one remembered record per group of types, so that a
// type change brings back the sizes last used with it.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/MosaicRecord.h"

class FilterMozaicDlg : public FilterRecordDialog<QV::FilterMozaicParam> {
    FW_MESSAGE_MAP(FilterMozaicDlg, FilterRecordDialog<QV::FilterMozaicParam>);

public:
    explicit FilterMozaicDlg(CWnd* parent = nullptr);
    ~FilterMozaicDlg() override;

    // Also the remembered records and the first-time flag.
    static void resetForTest();

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnTypeChange();
    void OnRotate();
    void OnPhase();
    // Sliders, edits and check boxes from the record; the list and the
    // ranges stay.
    void UpdateControls();

    FilterSlider firstSlider, secondSlider;
    SliderEditPair firstPair, secondPair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
