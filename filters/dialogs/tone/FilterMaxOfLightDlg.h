/*
 * Fits the one-slider dialog to the radius of its record by naming the slider, edit and field as
 * template arguments.
 */
#pragma once
// The 明るさの最大値 dialog.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/OneSliderDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterMaxOfLightDlg
    : public OneSliderDialog<QV::FilterMaxOfLightParam, IDC_MAXOFLIGHT_SLIDER, IDC_MAXOFLIGHT_EDIT, 2, &QV::FilterMaxOfLightParam::radius> {
public:
    explicit FilterMaxOfLightDlg(CWnd* parent = nullptr);
};
