#pragma once
// The twist dialog: block size by slider and edit, the direction list.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterTwistDlg : public SliderPairsDialog<QV::FilterTwistParam> {
public:
    explicit FilterTwistDlg(CWnd* parent = nullptr);

    FilterSlider sizeSlider;
    SliderEditPair sizePair;
};
