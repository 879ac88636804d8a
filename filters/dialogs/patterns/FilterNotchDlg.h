#pragma once
// The ｷﾞｻﾞｷﾞｻﾞ dialog: tooth size, variation and sway by slider and edit,
// and whether the teeth are curved.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/PatternRecords.h"

class FilterNotchDlg : public FilterRecordDialog<QV::FilterNotchParam> {
    FW_MESSAGE_MAP(FilterNotchDlg, FilterRecordDialog<QV::FilterNotchParam>);

public:
    explicit FilterNotchDlg(CWnd* parent = nullptr);
    ~FilterNotchDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnCurved();

    FilterSlider sizeSlider, swaySlider, variationSlider;
    SliderEditPair sizePair, variationPair, swayPair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
