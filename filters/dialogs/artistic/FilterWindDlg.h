#pragma once
// The 風 dialog: the wind's strength by slider and edit and the direction
// on a four-way dial, previewed 250 ms after a change.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/FourWayDialDialog.h"
#include "filters/dialogs/model/WindShadowRecords.h"

class FilterWindDlg : public FourWayDialDialog<QV::FilterWindParam> {
public:
    explicit FilterWindDlg(CWnd* parent = nullptr);

    FilterSlider strengthSlider;
    SliderEditPair strengthPair;
};
