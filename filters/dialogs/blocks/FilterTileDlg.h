#pragma once
// The tile dialog: size and moving width by slider and edit, shape and
// background lists. It carries the command panel's colours of the moment
// the command was made, and writes them into the record as it opens.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/PanelColoursDialog.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterTileDlg : public PanelColoursDialog<SliderPairsDialog<QV::FilterTileParam>> {
public:
    explicit FilterTileDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;

    FilterSlider sizeSlider, movingSlider;
    SliderEditPair sizePair, movingPair;
};
