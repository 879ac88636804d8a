/*
 * Fits the one-slider dialog to the levels field of its record by naming the slider, edit and
 * field as template arguments.
 */
#pragma once
// The ﾎﾟｽﾀﾘｾﾞｰｼｮﾝ dialog.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/OneSliderDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterPostalizationDlg
    : public OneSliderDialog<QV::FilterPostalizationParam, IDC_POSTALIZATION_SLIDER, IDC_POSTALIZATION_EDIT, 3, &QV::FilterPostalizationParam::levels> {
public:
    explicit FilterPostalizationDlg(CWnd* parent = nullptr);
};
