#pragma once
// The 揺らぎ dialog: size and rate, each by slider and edit box; a drag
// renders once, when the slider is released.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/ShakeRecord.h"

class FilterShakeDlg : public FilterRecordDialog<QV::FilterShakeParam> {
public:
    explicit FilterShakeDlg(CWnd* parent = nullptr);
    ~FilterShakeDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;

    FilterSlider sizeSlider, rateSlider;
    SliderEditPair sizePair, ratePair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
