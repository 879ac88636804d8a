#pragma once
// The しわ dialog: strength, level and type by slider and edit, and the
// correction check box.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/ReliefRecords.h"

class FilterWrinklesDlg : public SliderPairsDialog<QV::FilterWrinklesParam> {
public:
    explicit FilterWrinklesDlg(CWnd* parent = nullptr);

    FilterSlider strengthSlider, levelSlider, typeSlider;
    SliderEditPair strengthPair, levelPair, typePair;

protected:
    void OnDefaults() override;
};
