#pragma once
// The beads dialog: size by slider and edit, transparent background and
// keep-texture check boxes.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterBeadDlg : public SliderPairsDialog<QV::FilterBeadParam> {
    FW_MESSAGE_MAP(FilterBeadDlg, SliderPairsDialog<QV::FilterBeadParam>);

public:
    explicit FilterBeadDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnTransparent();
    void OnTexture();

    FilterSlider sizeSlider;
    SliderEditPair sizePair;

protected:
    void OnDefaults() override;

private:
    void checkBoxes();
};
