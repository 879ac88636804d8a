#pragma once
// The circle dialog: size and maximum magnification, each by slider and
// edit box.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterCircleDlg : public SliderPairsDialog<QV::FilterCircleParam> {
public:
    explicit FilterCircleDlg(CWnd* parent = nullptr);

    FilterSlider sizeSlider, magnificationSlider;
    SliderEditPair sizePair, magnificationPair;
};
