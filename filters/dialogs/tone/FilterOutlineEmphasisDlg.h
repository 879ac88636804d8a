/*
 * Fits the one-slider dialog to the strength field of its record by naming the slider, edit and
 * field as template arguments.
 */
#pragma once
// The 輪郭強調 dialog.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/OneSliderDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterOutlineEmphasisDlg
    : public OneSliderDialog<QV::FilterOutlineEmphasisParam, IDC_OUTLINEEMPHASIS_SLIDER, IDC_OUTLINEEMPHASIS_EDIT, 3, &QV::FilterOutlineEmphasisParam::strength> {
public:
    explicit FilterOutlineEmphasisDlg(CWnd* parent = nullptr);
};
