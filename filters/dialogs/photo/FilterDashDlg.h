#pragma once
// The zoom dialog: the streak mode and its angle, the strength, the
// untouched centre (also set by dragging in the schematic) and the
// precision, previewed 250 ms after a change.
#include "filters/dialogs/model/ZoomRecord.h"
#include "filters/dialogs/photo/DirectionDialog.h"

class FilterDashDlg : public DirectionDialog<QV::FilterDashParam> {
    FW_MESSAGE_MAP(FilterDashDlg, DirectionDialog<QV::FilterDashParam>);

public:
    explicit FilterDashDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnRadial();
    void OnCircular();
    // The angle's range and edit limit by the mode, then its slider and
    // edit from the record.
    void SetAngleRange();
    void UpdateControls() override;
    void PaintDial(HDC dc, int side) override;
    void TrackDial(POINT p) override;

    FilterSlider angleSlider, strengthSlider, clearSlider;

protected:
    void OnDefaults() override;

private:
    void rangeFromMode();
    // A click on the other mode's button: that mode with its first angle.
    void switchMode(int32_t from, int32_t to, int32_t angle);
};
