#pragma once
// The mirage dialog: angle, width, density, count and the condition list;
// its dial draws a half needle with count - 1 circles along it.
#include "filters/dialogs/photo/DirectionDialog.h"

class FilterMirrageDlg : public DirectionDialog<QV::FilterMirrageParam> {
    FW_MESSAGE_MAP(FilterMirrageDlg, DirectionDialog<QV::FilterMirrageParam>);

public:
    explicit FilterMirrageDlg(CWnd* parent = nullptr);
    ~FilterMirrageDlg() override;

    bool OnInitDialog() override;
    void PaintDial(HDC dc, int side) override;
    void TrackDial(POINT p) override;

    FilterSlider countSlider, widthSlider, densitySlider, angleSlider;

protected:
    void ReleaseDrawing() override;

private:
    HPEN halfTonePen_ = nullptr;
};
