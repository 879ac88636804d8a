#pragma once
// The stained-glass dialog: cell size and border ratio by slider and edit,
// and the jitter check box.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/StainedGlassRecord.h"

class FilterStainedGlassDlg : public SliderPairsDialog<QV::FilterStainedGlassParam> {
public:
    explicit FilterStainedGlassDlg(CWnd* parent = nullptr);

    FilterSlider sizeSlider, ratioSlider;
    SliderEditPair sizePair, ratioPair;
};
