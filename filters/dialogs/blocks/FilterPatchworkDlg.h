#pragma once
// The patchwork dialog: squares or triangles, size, the type list, the
// threshold (only for the brightness and black-and-white types), phase and
// no-variation check boxes.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterPatchworkDlg : public SliderPairsDialog<QV::FilterPatchworkParam> {
public:
    explicit FilterPatchworkDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;

    FilterSlider sizeSlider, thresholdSlider;
    SliderEditPair sizePair, thresholdPair;

protected:
    void OnDefaults() override;
    void OnChoiceTaken(UINT) override { enableThreshold(); }

private:
    void enableThreshold();
};
