/*
 * Pairs a strength slider with a round dial whose needle shows the record's direction. Painting
 * turns the direction into the needle's end, and tracking turns a pointer position back into a
 * direction and redraws, so the record is all they share.
 */
#include "filters/dialogs/photo/FilterMotionBlurDlg.h"

#include "filters/dialogs/DialMessages.h"
#include "filters/dialogs/model/DirectionDial.h"

FW_MESSAGES(FilterMotionBlurDlg)
{
    return dialMessages<FilterMotionBlurDlg>();
}

FilterMotionBlurDlg::FilterMotionBlurDlg(CWnd* parent)
    : DirectionDialog(IDD_FILTER_MOTIONBLUR, parent, IDC_MOTIONBLUR_DIAL)
{
    pairs = {SliderEditPair(IDC_MOTIONBLUR_SLIDER, IDC_MOTIONBLUR_EDIT, 3, &current().strength, 1, 100)};
    sliders = {&strengthSlider};
}

void FilterMotionBlurDlg::PaintDial(HDC dc, int side)
{
    using QV::DirectionDial::Pt;
    const auto kept = paintDisc(dc, side);
    const Pt c{side / 2, side / 2};
    for (const auto& t : QV::DirectionDial::motionTicks(c, side)) {
        const RECT r{t[0], t[1], t[2], t[3]};
        ::FillRect(dc, &r, dial.textBrush);
    }
    ::SelectObject(dc, dial.textPen);
    const Pt e = QV::DirectionDial::motionNeedleEnd(c, side, current().direction);
    ::MoveToEx(dc, c.x, c.y, nullptr);
    ::LineTo(dc, e.x, e.y);
}

void FilterMotionBlurDlg::TrackDial(POINT p)
{
    const POINT c = dial.centre();
    // The offset runs from pointer to centre: centre (50, 50) and pointer (80, 50) pass (-30, 0).
    current().direction = QV::DirectionDial::trackAngle(c.x - p.x, c.y - p.y);
    DrawDial();
}
