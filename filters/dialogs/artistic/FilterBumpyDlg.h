#pragma once
// The 石膏風 dialog: degree and distance by slider and edit; a slider's
// release writes its edit, whose change previews.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/ReliefRecords.h"

class FilterBumpyDlg : public SliderPairsDialog<QV::FilterBumpyParam> {
public:
    explicit FilterBumpyDlg(CWnd* parent = nullptr);

    FilterSlider degreeSlider, distanceSlider;
    SliderEditPair degreePair, distancePair;
};
