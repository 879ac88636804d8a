#pragma once
// The line gradation dialog: the pattern from a list and the band size by
// slider and edit. A stored type the list lacks shows no selection and is
// still rendered.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/LineGradationRecord.h"

class FilterLineGradationDlg : public FilterRecordDialog<QV::FilterLineGradationParam> {
    FW_MESSAGE_MAP(FilterLineGradationDlg, FilterRecordDialog<QV::FilterLineGradationParam>);

public:
    explicit FilterLineGradationDlg(CWnd* parent = nullptr);
    ~FilterLineGradationDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnTypeChanged();

    FilterSlider sizeSlider;
    SliderEditPair sizePair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
