#pragma once
// The twist dialog: block size by slider and edit, the direction list.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterTwistDlg : public SliderPairsDialog<QV::FilterTwistParam> {
    FW_MESSAGE_MAP(FilterTwistDlg, SliderPairsDialog<QV::FilterTwistParam>);

public:
    explicit FilterTwistDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnDirectionChanged();

    FilterSlider sizeSlider;
    SliderEditPair sizePair;

protected:
    void OnDefaults() override;
};
