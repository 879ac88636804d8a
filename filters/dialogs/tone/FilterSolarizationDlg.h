#pragma once
// The solarisation dialog: two radio buttons, no defaults button.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterSolarizationDlg : public FilterRecordDialog<QV::FilterSolarizationParam> {
public:
    explicit FilterSolarizationDlg(CWnd* parent = nullptr);
};
