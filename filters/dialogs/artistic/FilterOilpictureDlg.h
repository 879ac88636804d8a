/*
 * Ties the touch field to one slider and edit through template arguments, and adds only a
 * constructor.
 */
#pragma once
// The 油絵風 dialog.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/OneSliderDialog.h"

class FilterOilpictureDlg
    : public OneSliderDialog<QV::FilterOilpictureParam, IDC_OILPICTURE_SLIDER, IDC_OILPICTURE_EDIT, 2, &QV::FilterOilpictureParam::touch> {
public:
    explicit FilterOilpictureDlg(CWnd* parent = nullptr);
};
