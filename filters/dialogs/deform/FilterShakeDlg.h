#pragma once
// The 揺らぎ dialog: size and rate, each by slider and edit box; a drag
// renders once, when the slider is released.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/ShakeRecord.h"

class FilterShakeDlg : public SliderPairsDialog<QV::FilterShakeParam> {
public:
    explicit FilterShakeDlg(CWnd* parent = nullptr);

    FilterSlider sizeSlider, rateSlider;
    SliderEditPair sizePair, ratePair;
};
