#pragma once
// The 迷路 dialog: the maze's shape, cell size, fill degree and colour
// ratio; the walls take the panel's drawing colour as it was when the
// dialog opened, and the ratio is idle while only that colour is used.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/PatternRecords.h"

class FilterMazeDlg : public SliderPairsDialog<QV::FilterMazeParam> {
    FW_MESSAGE_MAP(FilterMazeDlg, SliderPairsDialog<QV::FilterMazeParam>);

public:
    explicit FilterMazeDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void SetPanelColors(const QV::Color16& draw, const QV::Color16& back) override;
    void OnRect();
    void OnSquare();
    void OnColourOnly();

    FilterSlider sizeSlider, ratioSlider, fillSlider;
    SliderEditPair sizePair, fillPair, ratioPair;
    QV::Color16 drawColour{0, 0, 0, 0xFFFF}, backColour{0, 0, 0, 0xFFFF};

protected:
    void OnDefaults() override;

private:
    void showChoices();
    void takeDrawingColour();
};
