#pragma once
// The motion blur dialog: the strength and a dial of sixteen ticks whose
// needle gives the direction.
#include "filters/dialogs/photo/DirectionDialog.h"

class FilterMotionBlurDlg : public DirectionDialog<QV::FilterMotionBlurParam> {
    FW_MESSAGE_MAP(FilterMotionBlurDlg, DirectionDialog<QV::FilterMotionBlurParam>);

public:
    explicit FilterMotionBlurDlg(CWnd* parent = nullptr);

    void PaintDial(HDC dc, int side) override;
    void TrackDial(POINT p) override;

    FilterSlider strengthSlider;
};
