#pragma once
// The 尖る dialog: cell size and strength by slider and edit, and the
// direction from a list.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/ReliefRecords.h"

class FilterThornDlg : public SliderPairsDialog<QV::FilterThornParam> {
public:
    explicit FilterThornDlg(CWnd* parent = nullptr);

    FilterSlider sizeSlider, strengthSlider;
    SliderEditPair sizePair, strengthPair;

protected:
    void OnDefaults() override;
};
