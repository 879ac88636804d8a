#pragma once
// The added-noise dialog: the density and the colour list.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/OneSliderDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

using FilterNoiseBase =
    OneSliderDialog<QV::FilterNoiseParam, IDC_NOISE_SLIDER, IDC_NOISE_EDIT, 3, &QV::FilterNoiseParam::density>;

class FilterNoiseDlg : public FilterNoiseBase {
public:
    explicit FilterNoiseDlg(CWnd* parent = nullptr);
};
