/*
 * Edits a zoom record whose one angle field serves two modes, radial and circular, each with its
 * own range. The slider pairs, the precision list and the schematic work on the same record,
 * current(). A mode click rewrites mode and angle, resets the angle's range, then redraws and
 * previews. A drag in the schematic changes only the untouched centre.
 */
#include "filters/dialogs/photo/FilterDashDlg.h"

#include "filters/dialogs/ChoiceControls.h"
#include "filters/dialogs/DialMessages.h"
#include "filters/dialogs/model/ZoomSchematic.h"

FW_MESSAGES(FilterDashDlg)
{
    return dialMessages<FilterDashDlg>({
        fw::control(BN_CLICKED, IDC_DASH_RADIAL, &FilterDashDlg::OnRadial),
        fw::control(BN_CLICKED, IDC_DASH_CIRCULAR, &FilterDashDlg::OnCircular),
    });
}

using QV::FilterDashParam;

FilterDashDlg::FilterDashDlg(CWnd* parent) : DirectionDialog(IDD_FILTER_DASH, parent, IDC_DASH_SCHEMATIC)
{
    // The angle pair must stay first: rangeFromMode and SetAngleRange reach it as pairs[0]. Its
    // range here is the radial one, adjusted to the mode later.
    pairs = {SliderEditPair(IDC_DASH_ANGLE_SLIDER, IDC_DASH_ANGLE_EDIT, 3, &current().angle, -45, 45),
             SliderEditPair(IDC_DASH_STRENGTH_SLIDER, IDC_DASH_STRENGTH_EDIT, 3, &current().strength, 1, 100),
             SliderEditPair(IDC_DASH_CLEAR_SLIDER, IDC_DASH_CLEAR_EDIT, 3, &current().clearRatio, 0, 100)};
    sliders = {&angleSlider, &strengthSlider, &clearSlider};
    useLists({{IDC_DASH_PRECISION, {"低精度", "標準", "高精度"}, &current().precision}});
}

void FilterDashDlg::rangeFromMode()
{
    SliderEditPair& a = pairs[0];
    const bool circular = current().shape != 0;
    // Shape 0 is radial. The edit limit follows the longest value: three characters for "-45", two
    // for "90".
    a.low = circular ? 1 : -45;
    a.high = circular ? 90 : 45;
    a.editLimit = circular ? 2 : 3;
}

bool FilterDashDlg::OnInitDialog()
{
    // Comes before the base's initialisation, so that this already finds the limits of the
    // record's mode in pairs[0].
    rangeFromMode();
    DirectionDialog::OnInitDialog();
    dial.roundClip = false;
    ChoiceControls::checkRadio(m_hWnd, {IDC_DASH_RADIAL, IDC_DASH_CIRCULAR}, current().shape);
    return true;
}

void FilterDashDlg::SetAngleRange()
{
    rangeFromMode();
    pairs[0].init(*this, angleSlider);
}

void FilterDashDlg::OnRadial() { switchMode(1, 0, 0); }

void FilterDashDlg::OnCircular() { switchMode(0, 1, 45); }

void FilterDashDlg::switchMode(int32_t from, int32_t to, int32_t angle)
{
    // A click on the mode already chosen returns here and keeps the user's angle. A real change
    // resets it, since the radial start of 0 lies outside the circular range 1 to 90.
    if (current().shape != from)
        return;
    current().shape = to;
    current().angle = angle;
    SetAngleRange();
    DrawDial();
    UpdatePreview();
}

void FilterDashDlg::UpdateControls()
{
    ChoiceControls::checkRadio(m_hWnd, {IDC_DASH_RADIAL, IDC_DASH_CIRCULAR}, current().shape);
    DirectionDialog::UpdateControls();
}

void FilterDashDlg::OnDefaults()
{
    current() = FilterDashParam::defaults();
    lastPreviewed().tag = 0;
    // Needed after the record is replaced, as the defaults may bring another mode and so another
    // angle range.
    SetAngleRange();
    UpdateControls();
    DrawDial();
}

void FilterDashDlg::PaintDial(HDC dc, int side)
{
    using QV::ZoomSchematic::Pt;
    HGDIOBJ oldPen = ::SelectObject(dc, dial.shadowPen);
    HGDIOBJ oldBrush = ::SelectObject(dc, dial.windowBrush);
    const RECT all{0, 0, side, side};
    ::FillRect(dc, &all, dial.windowBrush);
    ::SelectObject(dc, dial.thinTextPen);
    const Pt c{side / 2, side / 2};
    // GDI leaves out an ellipse's right and bottom edge, hence the + 1 below: centre 50 and radius
    // 10 cover pixels 40 to 60.
    const int clear = QV::ZoomSchematic::clearRadius(current().clearRatio, QV::ZoomSchematic::radiusOf(side));
    ::Ellipse(dc, c.x - clear, c.y - clear, c.x + clear + 1, c.y + clear + 1);
    // A streak is a polyline and needs at least one point, as line[0] is read unasked.
    for (const auto& line : QV::ZoomSchematic::streaks(c, side, current())) {
        ::MoveToEx(dc, line[0].x, line[0].y, nullptr);
        for (size_t i = 1; i < line.size(); ++i)
            ::LineTo(dc, line[i].x, line[i].y);
    }
    dial.drawShadowEdges(dc, side);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
}

void FilterDashDlg::TrackDial(POINT p)
{
    const POINT c = dial.centre();
    current().clearRatio =
        QV::ZoomSchematic::trackClear({c.x, c.y}, {p.x, p.y}, QV::ZoomSchematic::radiusOf(dial.diameter()));
    DrawDial();
}
