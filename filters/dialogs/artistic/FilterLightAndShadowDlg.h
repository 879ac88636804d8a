#pragma once
// The 陰影 dialog: height and light strength by slider and edit and the
// light's corner on a four-way dial, previewed 250 ms after a change.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/artistic/FourWayDial.h"
#include "filters/dialogs/model/WindShadowRecords.h"

class FilterLightAndShadowDlg : public SliderPairsDialog<QV::FilterLightAndShadowParam> {
    FW_MESSAGE_MAP(FilterLightAndShadowDlg, SliderPairsDialog<QV::FilterLightAndShadowParam>);

public:
    explicit FilterLightAndShadowDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void redrawDial();
    // The sliders and edits from the record; the dial follows.
    void UpdateControls();

    FilterSlider heightSlider, strengthSlider;
    SliderEditPair heightPair, strengthPair;
    FourWayDial dial{FourWayDial::Kind::Light};

protected:
    void OnDefaults() override;
    void ReleaseDrawing() override { dial.frame.release(); }

private:
    void turn(int direction);
    void dragEnded();
};
