#pragma once
// The outline extraction dialog: the method list.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterOutlineSamplingDlg : public FilterRecordDialog<QV::FilterOutlineSamplingParam> {
    FW_MESSAGE_MAP(FilterOutlineSamplingDlg, FilterRecordDialog<QV::FilterOutlineSamplingParam>);

public:
    explicit FilterOutlineSamplingDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnMethodChanged();

protected:
    void OnDefaults() override;
};
