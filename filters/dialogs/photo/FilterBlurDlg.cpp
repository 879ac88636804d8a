/*
 * Gives DirectionDialog its three slider and edit pairs and a dial face. TrackDial turns the
 * pointer into an angle and a width, and PaintDial draws those two back as a line through the
 * centre.
 */
#include "filters/dialogs/photo/FilterBlurDlg.h"

#include "filters/dialogs/DialMessages.h"
#include "filters/dialogs/model/DirectionDial.h"

FW_MESSAGES(FilterBlurDlg)
{
    return dialMessages<FilterBlurDlg>();
}

using QV::FilterBlurParam;

FilterBlurDlg::FilterBlurDlg(CWnd* parent) : DirectionDialog(IDD_FILTER_BLUR, parent, IDC_BLUR_DIAL)
{
    // The base walks pairs and sliders with one index, so both must keep the same order and
    // length.
    pairs = {SliderEditPair(IDC_BLUR_ANGLE_SLIDER, IDC_BLUR_ANGLE_EDIT, 3, &current().angle, 0, 359,
                            SliderEditPair::Rule::Wrap),
             SliderEditPair(IDC_BLUR_WIDTH_SLIDER, IDC_BLUR_WIDTH_EDIT, 2, &current().width, 1, 99),
             SliderEditPair(IDC_BLUR_DENSITY_SLIDER, IDC_BLUR_DENSITY_EDIT, 1, &current().density, 1, 9)};
    sliders = {&angleSlider, &widthSlider, &densitySlider};
}

void FilterBlurDlg::PaintDial(HDC dc, int side)
{
    // The result has to stay in a named variable: its destructor selects the first pen and brush
    // back once the drawing below is done.
    const auto kept = paintDisc(dc, side);
    ::SelectObject(dc, dial.thinTextPen);
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    const int cx = side / 2, cy = side / 2;
    // The 0.45 is the factor trackAngleWidth uses too, so drawing and tracking keep one scale.
    const auto o = QV::DirectionDial::needleOffset(side * 0.45, current().width, current().angle);
    ::MoveToEx(dc, cx + o.x, cy + o.y, nullptr);
    ::LineTo(dc, cx - o.x, cy - o.y);
    for (const QV::DirectionDial::Pt q : {QV::DirectionDial::Pt{cx, cy}, QV::DirectionDial::Pt{cx + o.x, cy + o.y},
                                          QV::DirectionDial::Pt{cx - o.x, cy - o.y}})
        ::Ellipse(dc, q.x - 8, q.y - 8, q.x + 8, q.y + 8);
}

void FilterBlurDlg::TrackDial(POINT p)
{
    trackAngleWidth(p, current().angle, current().width);
}
