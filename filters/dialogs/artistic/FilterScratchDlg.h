/*
 * Ties the length field to one slider and edit through template arguments, and adds only a
 * constructor.
 */
#pragma once
// The ﾋｯｶｸ dialog.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/OneSliderDialog.h"

class FilterScratchDlg
    : public OneSliderDialog<QV::FilterScratchParam, IDC_SCRATCH_SLIDER, IDC_SCRATCH_EDIT, 2, &QV::FilterScratchParam::length> {
public:
    explicit FilterScratchDlg(CWnd* parent = nullptr);
};
