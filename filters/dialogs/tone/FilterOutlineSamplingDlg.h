/*
 * Needs only a list, so it builds on the record dialog directly and restores its own defaults.
 */
#pragma once
// The outline extraction dialog: the method list.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterOutlineSamplingDlg : public FilterRecordDialog<QV::FilterOutlineSamplingParam> {
public:
    explicit FilterOutlineSamplingDlg(CWnd* parent = nullptr);

protected:
    void OnDefaults() override;
};
