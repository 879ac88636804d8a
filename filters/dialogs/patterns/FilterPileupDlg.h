#pragma once
// The ちぎり絵風 dialog: the pieces' shape from a list, their size by slider
// and edit, whether sizes vary; the ground is the panel's background
// colour as it was when the dialog opened.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/PatternRecords.h"

class FilterPileupDlg : public SliderPairsDialog<QV::FilterPileupParam> {
    FW_MESSAGE_MAP(FilterPileupDlg, SliderPairsDialog<QV::FilterPileupParam>);

public:
    explicit FilterPileupDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void SetPanelColors(const QV::Color16& draw, const QV::Color16& back) override;
    void OnShapeChanged();
    void OnVary();

    FilterSlider sizeSlider;
    SliderEditPair sizePair;
    QV::Color16 drawColour{0, 0, 0, 0xFFFF}, backColour{0, 0, 0, 0xFFFF};

protected:
    void OnDefaults() override;
};
