#pragma once
// The line gradation dialog: the pattern from a list and the band size by
// slider and edit. A stored type the list lacks shows no selection and is
// still rendered.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/LineGradationRecord.h"

class FilterLineGradationDlg : public SliderPairsDialog<QV::FilterLineGradationParam> {
    FW_MESSAGE_MAP(FilterLineGradationDlg, SliderPairsDialog<QV::FilterLineGradationParam>);

public:
    explicit FilterLineGradationDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnTypeChanged();

    FilterSlider sizeSlider;
    SliderEditPair sizePair;

protected:
    void OnDefaults() override;
};
