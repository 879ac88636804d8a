#pragma once
// The custom kernel dialog: 25 coefficients, the scale and the offset in
// 27 edits, two buttons that fill the kernel with 0 or 1.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/model/CustomKernelRecord.h"

class FilterCustumDlg : public FilterRecordDialog<QV::FilterCustumParam> {
    FW_MESSAGE_MAP(FilterCustumDlg, FilterRecordDialog<QV::FilterCustumParam>);

public:
    explicit FilterCustumDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    // Writes the record into all 27 edits; the handlers render at most once.
    void UpdateControls();
    void OnAllZero() { fill(0); }
    void OnAllOne() { fill(1); }

protected:
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;

private:
    void fill(int32_t value);
};
