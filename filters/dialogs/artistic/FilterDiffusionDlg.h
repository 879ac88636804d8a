/*
 * Ties the strength field to one slider and edit through template arguments, and adds only a
 * constructor.
 */
#pragma once
// The 拡散 dialog.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/OneSliderDialog.h"

class FilterDiffusionDlg
    : public OneSliderDialog<QV::FilterDiffusionParam, IDC_DIFFUSION_SLIDER, IDC_DIFFUSION_EDIT, 3, &QV::FilterDiffusionParam::strength> {
public:
    explicit FilterDiffusionDlg(CWnd* parent = nullptr);
};
