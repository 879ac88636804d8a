/*
 * Edits a line length, a division count and a base angle, the last by turning a painted wheel. The
 * pairs of the base carry the two numbers, while the mouse handlers carry the angle: a press
 * inside the dial starts a drag, moves write the angle and redraw, and the end of the drag asks
 * for the preview. Painting and redrawing both go through paintFace, so they give the same picture
 * for the same record.
 */
#include "filters/dialogs/artistic/FilterByLineDlg.h"

#include <algorithm>
#include <cmath>

#include "filters/dialogs/DialMessages.h"
#include "filters/engines/common/FilterAngles.h"

FW_MESSAGES(FilterByLineDlg)
{
    return dialMessages<FilterByLineDlg>();
}

using QV::FilterByLineParam;

FilterByLineDlg::FilterByLineDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_BYLINE, parent, true),
      lengthPair(IDC_BYLINE_LENGTH_SLIDER, IDC_BYLINE_LENGTH_EDIT, 3, &current().length, FilterByLineParam::kLengthMin,
                 FilterByLineParam::kLengthMax),
      divisionsPair(IDC_BYLINE_DIVISIONS_SLIDER, IDC_BYLINE_DIVISIONS_EDIT, 3, &current().divisions,
                    FilterByLineParam::kDivisionsMin, FilterByLineParam::kDivisionsMax)
{
    usePairs({{&lengthSlider, &lengthPair}, {&divisionsSlider, &divisionsPair}});
}

// Calls CFilterDialog directly instead of the pairs base, so that the dial exists before the pairs
// are filled. Filling the divisions edit runs OnEditChanged, which redraws the dial.
bool FilterByLineDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    dial.create(m_hWnd, IDC_BYLINE_DIAL);
    initPairs();
    return true;
}

namespace {

// The circle is cut into six parts of 60 degrees, with f the position inside one. For 90 degrees,
// h is 1.5, i is 1 and q is 128, giving RGB(128, 255, 0). The argument must not be negative.
COLORREF hue(int degrees)
{
    // Saturation and value 100; each component to the nearest integer.
    const double h = (degrees % 360) / 60.0;
    const int i = int(h);
    const double f = h - i;
    const int q = int(std::lround(255 * (1 - f))), t = int(std::lround(255 * f));
    switch (i) {
    case 0: return RGB(255, t, 0);
    case 1: return RGB(q, 255, 0);
    case 2: return RGB(0, 255, t);
    case 3: return RGB(0, q, 255);
    case 4: return RGB(t, 0, 255);
    default: return RGB(255, 0, q);
    }
}

} // namespace

// Angle 0 is up and angles grow clockwise, hence sine for x and minus cosine for y. The double
// remainder turns a negative base into 0 to 359: -30 becomes 330.
void FilterByLineDlg::paintFace(FilterDialFrame& f, HDC dc, int d, int32_t baseAngle, int32_t divisions)
{
    // Outside values are brought into range for drawing only.
    const int base = int(((int64_t(baseAngle) % 360) + 360) % 360);
    const int div = std::clamp(divisions, FilterByLineParam::kDivisionsMin, FilterByLineParam::kDivisionsMax);
    const RECT all{0, 0, d, d};
    ::FillRect(dc, &all, f.faceBrush);
    const double c = d / 2.0, k = QV::FilterAngles::kDegToRad;
    // Slightly more than half of d, because the straight outer edge of a 10 degree wedge lies
    // nearer the centre than its corners.
    const int r = int(0.51 * d);
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    for (int i = 0; i < 36; ++i) {
        // The old brush goes back into the DC before this one is deleted, as GDI does not delete a
        // selected object.
        HBRUSH b = ::CreateSolidBrush(hue(10 * i));
        HGDIOBJ old = ::SelectObject(dc, b);
        const double a0 = (base + 10.0 * i) * k, a1 = (base + 10.0 * (i + 1)) * k;
        POINT tri[3] = {{int(c), int(c)},
                        {int(c + r * std::sin(a0)), int(c - r * std::cos(a0))},
                        {int(c + r * std::sin(a1)), int(c - r * std::cos(a1))}};
        ::Polygon(dc, tri, 3);
        ::SelectObject(dc, old);
        ::DeleteObject(b);
    }
    // Two marks for each division, so that every mark has one opposite: 4 divisions give 8 marks,
    // 45 degrees apart.
    for (int m = 0; m < 2 * div; ++m) {
        const double a = (base + 360.0 * m / (2 * div)) * k;
        const int px = int(c + 0.47 * d * std::sin(a)), py = int(c - 0.47 * d * std::cos(a));
        const RECT mark{px - 1, py - 1, px + 1, py + 1};
        ::FillRect(dc, &mark, f.textBrush);
    }
    // The line runs through the centre to both sides, since a line's angle has no front or back.
    const double a = base * k;
    ::SelectObject(dc, f.thinTextPen);
    ::MoveToEx(dc, int(c - 0.45 * d * std::sin(a)), int(c + 0.45 * d * std::cos(a)), nullptr);
    ::LineTo(dc, int(c + 0.45 * d * std::sin(a)), int(c - 0.45 * d * std::cos(a)));
    ::SelectObject(dc, f.shadowPen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Ellipse(dc, 0, 0, d, d);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
}

void FilterByLineDlg::redrawDial()
{
    const FilterByLineParam r = current();
    dial.redraw([this, r](HDC dc, int d) { paintFace(dial, dc, d, r.baseAngle, r.divisions); });
}

void FilterByLineDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const FilterByLineParam r = current();
    dial.paint(dc, [this, r](HDC mem, int d) { paintFace(dial, mem, d, r.baseAngle, r.divisions); });
    ::EndPaint(m_hWnd, &ps);
}

int FilterByLineDlg::angleAt(CPoint p) const
{
    const POINT c = dial.centre();
    return QV::DialMath::lineAngle(p.x, p.y, c.x, c.y);
}

void FilterByLineDlg::OnLButtonDown(UINT, CPoint p)
{
    if (!dial.ready() || !dial.hit(POINT{p.x, p.y}))
        return;
    dial.dragging = preview.dragging = true;
    drag.start(current().baseAngle, angleAt(p));
}

void FilterByLineDlg::OnMouseMove(UINT flags, CPoint p)
{
    if (!dial.dragging)
        return;
    // A move without the left button means the release was not seen here, so the drag is finished
    // now.
    if (flags & MK_LBUTTON) {
        current().baseAngle = drag.move(angleAt(p));
        redrawDial();
        return;
    }
    endDrag();
    setDlgItemNumber(this, IDC_BYLINE_LENGTH_EDIT, current().length);
    setDlgItemNumber(this, IDC_BYLINE_DIVISIONS_EDIT, current().divisions);
    UpdatePreview();
}

void FilterByLineDlg::OnLButtonUp(UINT, CPoint)
{
    if (!dial.dragging)
        return;
    endDrag();
    UpdatePreview();
}

// Lowers both flags and clears the tag before the callers run UpdatePreview.
void FilterByLineDlg::endDrag()
{
    dial.dragging = preview.dragging = false;
    lastPreviewed().tag = 0;
    redrawDial();
}

// The length is not drawn on the wheel, so only the divisions need a redraw.
void FilterByLineDlg::OnEditChanged(UINT id)
{
    if (editPair(id) == &divisionsPair)
        redrawDial();
}

void FilterByLineDlg::OnDefaults()
{
    // The record is replaced before the edits are written, because their change handlers work on
    // it.
    current() = FilterByLineParam::defaults();
    lastPreviewed().tag = 0;
    setDlgItemNumber(this, IDC_BYLINE_LENGTH_EDIT, current().length);
    setDlgItemNumber(this, IDC_BYLINE_DIVISIONS_EDIT, current().divisions);
    redrawDial();
    UpdatePreview();
}
