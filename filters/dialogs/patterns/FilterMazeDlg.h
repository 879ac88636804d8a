#pragma once
// The 迷路 dialog: the maze's shape, cell size, fill degree and colour
// ratio; the walls take the panel's drawing colour as it was when the
// dialog opened, and the ratio is idle while only that colour is used.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/PanelColoursDialog.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/PatternRecords.h"

class FilterMazeDlg : public PanelColoursDialog<SliderPairsDialog<QV::FilterMazeParam>> {
public:
    explicit FilterMazeDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;

    FilterSlider sizeSlider, ratioSlider, fillSlider;
    SliderEditPair sizePair, fillPair, ratioPair;

protected:
    void OnDefaults() override;
    void OnChoiceTaken(UINT) override { refreshChoices(); }

private:
    void refreshChoices();
    void takeDrawingColour();
};
