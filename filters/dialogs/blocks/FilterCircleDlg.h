#pragma once
// The circle dialog: size and maximum magnification, each by slider and
// edit box.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterCircleDlg : public FilterRecordDialog<QV::FilterCircleParam> {
public:
    explicit FilterCircleDlg(CWnd* parent = nullptr);
    ~FilterCircleDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;

    FilterSlider sizeSlider, magnificationSlider;
    SliderEditPair sizePair, magnificationPair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
