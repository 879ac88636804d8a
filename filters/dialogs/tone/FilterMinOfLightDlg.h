/*
 * Fits the one-slider dialog to the radius of its record by naming the slider, edit and field as
 * template arguments.
 */
#pragma once
// The 明るさの最小値 dialog.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/OneSliderDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterMinOfLightDlg
    : public OneSliderDialog<QV::FilterMinOfLightParam, IDC_MINOFLIGHT_SLIDER, IDC_MINOFLIGHT_EDIT, 2, &QV::FilterMinOfLightParam::radius> {
public:
    explicit FilterMinOfLightDlg(CWnd* parent = nullptr);
};
