#pragma once
// The tile dialog: size and moving width by slider and edit, shape and
// background lists. It carries the command panel's colours of the moment
// the command was made, and writes them into the record as it opens.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterTileDlg : public SliderPairsDialog<QV::FilterTileParam> {
    FW_MESSAGE_MAP(FilterTileDlg, SliderPairsDialog<QV::FilterTileParam>);

public:
    explicit FilterTileDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void SetPanelColors(const QV::Color16& draw, const QV::Color16& back) override;
    void OnShapeChanged();
    void OnBackgroundChanged();

    FilterSlider sizeSlider, movingSlider;
    SliderEditPair sizePair, movingPair;
    QV::Color16 drawColour{0, 0, 0, 0xFFFF};
    QV::Color16 backColour{0, 0, 0, 0xFFFF};

protected:
    void OnDefaults() override;
};
