#pragma once
// The two-tone dialog: the threshold, greyed unless the type is the
// simple threshold, and the type list.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/OneSliderDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

using FilterNichiBase =
    OneSliderDialog<QV::FilterNichiParam, IDC_NICHI_SLIDER, IDC_NICHI_EDIT, 3, &QV::FilterNichiParam::level>;

class FilterNichiDlg : public FilterNichiBase {
public:
    explicit FilterNichiDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;

protected:
    void OnDefaults() override;
    void OnChoiceTaken(UINT) override { enableThreshold(); }

private:
    // The threshold's label, slider and edit work only for type 0.
    void enableThreshold();
};
