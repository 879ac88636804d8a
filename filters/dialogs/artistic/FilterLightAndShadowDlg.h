#pragma once
// The 陰影 dialog: height and light strength by slider and edit and the
// light's corner on a four-way dial, previewed 250 ms after a change.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/artistic/FourWayDialDialog.h"
#include "filters/dialogs/model/WindShadowRecords.h"

class FilterLightAndShadowDlg : public FourWayDialDialog<QV::FilterLightAndShadowParam> {
public:
    explicit FilterLightAndShadowDlg(CWnd* parent = nullptr);

    FilterSlider heightSlider, strengthSlider;
    SliderEditPair heightPair, strengthPair;
};
