#pragma once
// The solarisation dialog: two radio buttons, no defaults button.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterSolarizationDlg : public FilterRecordDialog<QV::FilterSolarizationParam> {
    FW_MESSAGE_MAP(FilterSolarizationDlg, FilterRecordDialog<QV::FilterSolarizationParam>);

public:
    explicit FilterSolarizationDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnBright() { choose(0); }
    void OnDark() { choose(1); }

private:
    void choose(int32_t direction);
};
