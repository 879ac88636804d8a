#pragma once
// The ｷﾞｻﾞｷﾞｻﾞ dialog: tooth size, variation and sway by slider and edit,
// and whether the teeth are curved.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/PatternRecords.h"

class FilterNotchDlg : public SliderPairsDialog<QV::FilterNotchParam> {
public:
    explicit FilterNotchDlg(CWnd* parent = nullptr);

    FilterSlider sizeSlider, swaySlider, variationSlider;
    SliderEditPair sizePair, variationPair, swayPair;
};
