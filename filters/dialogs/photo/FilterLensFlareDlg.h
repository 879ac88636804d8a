#pragma once
// The backlight dialog: the strength, the ghosts' shape, and a picture in
// which the two points and the glow's circle are dragged with the mouse;
// previewed 250 ms after a change, never during a drag.
#include "filters/dialogs/model/FlarePicker.h"
#include "filters/dialogs/model/LightRecords.h"
#include "filters/dialogs/photo/DirectionDialog.h"

class FilterLensFlareDlg : public DirectionDialog<QV::FilterLensFlareParam> {
    FW_MESSAGE_MAP(FilterLensFlareDlg, DirectionDialog<QV::FilterLensFlareParam>);

public:
    explicit FilterLensFlareDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void PaintDial(HDC dc, int side) override;
    // Picks what the pointer grabs, or moves what is grabbed.
    void TrackDial(POINT p) override;
    void OnLButtonDown(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);

    // The picture in the dialog's client coordinates.
    QV::FlarePicker::Picture picture() const;

    FilterSlider strengthSlider;
    QV::FlarePicker::Grab grab = QV::FlarePicker::kNothing;

protected:
    // Let go outside the dialog: the drag ends with nothing grabbed, the
    // picture as it is.
    void endDrag() override;

private:
    void drawHandle(HDC dc, const QV::FlarePicker::Picture& pic, float x, float y, float radius);
};
