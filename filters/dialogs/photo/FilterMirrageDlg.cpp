/*
 * Edits angle, width, density, count and a condition, with a round dial on which one drag sets
 * both angle and width. The dialog owns one extra pen for the dial, made after the base has
 * initialised and deleted in ReleaseDrawing.
 */
#include "filters/dialogs/photo/FilterMirrageDlg.h"

#include "filters/dialogs/DialMessages.h"
#include "filters/dialogs/model/DirectionDial.h"

FW_MESSAGES(FilterMirrageDlg)
{
    return dialMessages<FilterMirrageDlg>();
}

FilterMirrageDlg::FilterMirrageDlg(CWnd* parent) : DirectionDialog(IDD_FILTER_MIRRAGE, parent, IDC_MIRRAGE_DIAL)
{
    // The angle alone uses the Wrap rule, as 359 and 0 degrees are neighbours on the circle.
    pairs = {SliderEditPair(IDC_MIRRAGE_ANGLE_SLIDER, IDC_MIRRAGE_ANGLE_EDIT, 3, &current().angle, 0, 359,
                            SliderEditPair::Rule::Wrap),
             SliderEditPair(IDC_MIRRAGE_WIDTH_SLIDER, IDC_MIRRAGE_WIDTH_EDIT, 2, &current().width, 1, 99),
             SliderEditPair(IDC_MIRRAGE_DENSITY_SLIDER, IDC_MIRRAGE_DENSITY_EDIT, 1, &current().density, 1, 9),
             SliderEditPair(IDC_MIRRAGE_COUNT_SLIDER, IDC_MIRRAGE_COUNT_EDIT, 1, &current().count, 1, 9)};
    sliders = {&angleSlider, &widthSlider, &densitySlider, &countSlider};
    useLists({{IDC_MIRRAGE_CONDITION, {"すべて", "明るいところ", "暗いところ"}, &current().condition}});
}

// The call must be made here: once the base destructor runs, a virtual call no longer reaches this
// class's override, and the pen would stay allocated.
FilterMirrageDlg::~FilterMirrageDlg() { ReleaseDrawing(); }

bool FilterMirrageDlg::OnInitDialog()
{
    DirectionDialog::OnInitDialog();
    const COLORREF t = ::GetSysColor(COLOR_WINDOWTEXT), w = ::GetSysColor(COLOR_WINDOW);
    // Each channel is the mean of text and window colour: 0 and 255 give 127.
    halfTonePen_ = ::CreatePen(PS_SOLID, 1,
                               RGB((GetRValue(t) + GetRValue(w)) >> 1, (GetGValue(t) + GetGValue(w)) >> 1,
                                   (GetBValue(t) + GetBValue(w)) >> 1));
    return true;
}

void FilterMirrageDlg::ReleaseDrawing()
{
    DirectionDialog::ReleaseDrawing();
    if (halfTonePen_) {
        ::DeleteObject(halfTonePen_);
        // Cleared so that a second release, such as the destructor's, does not delete the pen
        // twice.
        halfTonePen_ = nullptr;
    }
}

void FilterMirrageDlg::PaintDial(HDC dc, int side)
{
    using QV::DirectionDial::Pt;
    const auto kept = paintDisc(dc, side);
    ::SelectObject(dc, dial.thinTextPen);
    const Pt c{side / 2, side / 2};
    const Pt o = QV::DirectionDial::needleOffset(side * 0.45, current().width, current().angle);
    ::MoveToEx(dc, c.x + o.x, c.y + o.y, nullptr);
    ::LineTo(dc, c.x, c.y);
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    // Without the pen the thin text pen selected above stays in use.
    if (halfTonePen_)
        ::SelectObject(dc, halfTonePen_);
    for (const Pt q : QV::DirectionDial::mirageCircles(c, o, current().count))
        ::Ellipse(dc, q.x - 8, q.y - 8, q.x + 8, q.y + 8);
    ::SelectObject(dc, dial.thinTextPen);
    // The two end circles come last, in the text colour, over any half-tone circle they meet.
    for (const Pt q : {c, Pt{c.x + o.x, c.y + o.y}})
        ::Ellipse(dc, q.x - 8, q.y - 8, q.x + 8, q.y + 8);
}

void FilterMirrageDlg::TrackDial(POINT p)
{
    trackAngleWidth(p, current().angle, current().width);
}
