#pragma once
// The 石膏風 dialog: degree and distance by slider and edit; a slider's
// release writes its edit, whose change previews.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/ReliefRecords.h"

class FilterBumpyDlg : public FilterRecordDialog<QV::FilterBumpyParam> {
public:
    explicit FilterBumpyDlg(CWnd* parent = nullptr);
    ~FilterBumpyDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;

    FilterSlider degreeSlider, distanceSlider;
    SliderEditPair degreePair, distancePair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
