#pragma once
// The ちぎり絵風 dialog: the pieces' shape from a list, their size by slider
// and edit, whether sizes vary; the ground is the panel's background
// colour as it was when the dialog opened.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/PanelColoursDialog.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/PatternRecords.h"

class FilterPileupDlg : public PanelColoursDialog<SliderPairsDialog<QV::FilterPileupParam>> {
public:
    explicit FilterPileupDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;

    FilterSlider sizeSlider;
    SliderEditPair sizePair;

protected:
    void OnDefaults() override;
};
