#pragma once
// The twist dialog: block size by slider and edit, the direction list.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterTwistDlg : public FilterRecordDialog<QV::FilterTwistParam> {
    FW_MESSAGE_MAP(FilterTwistDlg, FilterRecordDialog<QV::FilterTwistParam>);

public:
    explicit FilterTwistDlg(CWnd* parent = nullptr);
    ~FilterTwistDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnDirectionChanged();

    FilterSlider sizeSlider;
    SliderEditPair sizePair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
