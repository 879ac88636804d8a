#pragma once
// The しわ dialog: strength, level and type by slider and edit, and the
// correction check box.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/ReliefRecords.h"

class FilterWrinklesDlg : public FilterRecordDialog<QV::FilterWrinklesParam> {
    FW_MESSAGE_MAP(FilterWrinklesDlg, FilterRecordDialog<QV::FilterWrinklesParam>);

public:
    explicit FilterWrinklesDlg(CWnd* parent = nullptr);
    ~FilterWrinklesDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnCorrectionClicked();

    FilterSlider strengthSlider, levelSlider, typeSlider;
    SliderEditPair strengthPair, levelPair, typePair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
