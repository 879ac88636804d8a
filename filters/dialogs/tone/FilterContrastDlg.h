#pragma once
// The brightness and contrast dialog: records in 1/256 steps, edits in
// per cent. Shared by the menu command and the adjustment-layer editor.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterContrastDlg : public FilterRecordDialog<QV::FilterContrastParam> {
public:
    explicit FilterContrastDlg(CWnd* parent = nullptr);
    ~FilterContrastDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;

    // Contrast (pair[0]) and brightness (pair[1]) in steps, from the
    // adjustment-layer editor before it shows the dialog.
    void SetValues(const int pair[2]);

    FilterSlider contrastSlider, brightnessSlider;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;

private:
    struct Row {
        int sliderId, editId;
        int32_t QV::FilterContrastParam::*field;
        FilterSlider* slider;
    };
    const Row* rowOfSlider(int id) const;
    const Row* rowOfEdit(int id) const;
    void showValue(const Row& row);
    Row rows_[2];
};
