#pragma once
// The beads dialog: size by slider and edit, transparent background and
// keep-texture check boxes.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterBeadDlg : public SliderPairsDialog<QV::FilterBeadParam> {
public:
    explicit FilterBeadDlg(CWnd* parent = nullptr);

    FilterSlider sizeSlider;
    SliderEditPair sizePair;
};
