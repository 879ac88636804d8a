#pragma once
// The 3D geometry dialog: type and colour lists, size, density and ratio,
// the scatter check box, the light's position by three sliders and its
// colour by a swatch that opens the colour choice.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/PanelColoursDialog.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/Geometry3DRecord.h"

class Filter3DGeometryDlg : public PanelColoursDialog<SliderPairsDialog<QV::Filter3DGeometryParam>> {
    FW_MESSAGE_MAP(Filter3DGeometryDlg, PanelColoursDialog<SliderPairsDialog<QV::Filter3DGeometryParam>>);

public:
    explicit Filter3DGeometryDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnPaint();
    void OnLButtonUp(UINT flags, CPoint p);
    void UpdateRatioControls();
    void ChooseLightColour();
    void PaintLightSwatch();

    FilterSlider zSlider, ySlider, xSlider, sizeSlider, ratioSlider, densitySlider;
    SliderEditPair sizePair, densityPair, ratioPair, xPair, yPair, zPair;

protected:
    void OnDefaults() override;
    // The cell colour follows its choice; the ratio means something only
    // while the cells scatter.
    void OnChoiceTaken(UINT id) override;

private:
    // The cell colour the choice stands for.
    void takeCellColour();
    bool swatchRect(RECT& r) const;
};
