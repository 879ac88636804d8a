#pragma once
// The camera shake dialog: angle, width and density, and a dial whose
// needle spans the diameter.
#include "filters/dialogs/photo/DirectionDialog.h"

class FilterBlurDlg : public DirectionDialog<QV::FilterBlurParam> {
    FW_MESSAGE_MAP(FilterBlurDlg, DirectionDialog<QV::FilterBlurParam>);

public:
    explicit FilterBlurDlg(CWnd* parent = nullptr);

    void PaintDial(HDC dc, int side) override;
    void TrackDial(POINT p) override;

    FilterSlider angleSlider, widthSlider, densitySlider;
};
