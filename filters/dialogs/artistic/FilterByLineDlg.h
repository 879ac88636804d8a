#pragma once
// The line-drawing dialog: line length and divisions by slider and edit,
// and the base angle on a hue wheel turned by dragging, previewed 250 ms
// after a change.
#include "filters/dialogs/FilterDialFrame.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/SliderPairsDialog.h"
#include "filters/dialogs/model/DialMath.h"

class FilterByLineDlg : public SliderPairsDialog<QV::FilterByLineParam> {
    FW_MESSAGE_MAP(FilterByLineDlg, SliderPairsDialog<QV::FilterByLineParam>);

public:
    explicit FilterByLineDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);

    // The wheel for a base angle and a division count, whatever values
    // they hold.
    static void paintFace(FilterDialFrame& frame, HDC dc, int d, int32_t baseAngle, int32_t divisions);
    void redrawDial();

    FilterSlider lengthSlider, divisionsSlider;
    SliderEditPair lengthPair, divisionsPair;
    FilterDialFrame dial;
    QV::DialMath::TurnDrag drag;

protected:
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
    void ReleaseDrawing() override { dial.release(); }

private:
    int angleAt(CPoint p) const;
    void endDrag();
};
