#pragma once
// The 風 dialog: the wind's strength by slider and edit and the direction
// on a four-way dial, previewed 250 ms after a change.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/artistic/FourWayDial.h"
#include "filters/dialogs/model/WindShadowRecords.h"

class FilterWindDlg : public SliderPairsDialog<QV::FilterWindParam> {
    FW_MESSAGE_MAP(FilterWindDlg, SliderPairsDialog<QV::FilterWindParam>);

public:
    explicit FilterWindDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void redrawDial();
    // The sliders and edits from the record; the dial follows.
    void UpdateControls();

    FilterSlider strengthSlider;
    SliderEditPair strengthPair;
    FourWayDial dial{FourWayDial::Kind::Wind};

protected:
    void OnDefaults() override;
    void ReleaseDrawing() override { dial.frame.release(); }

private:
    void turn(int direction);
    void dragEnded();
};
