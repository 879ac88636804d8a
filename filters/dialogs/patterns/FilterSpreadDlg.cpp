/*
 * Edits a scale and a direction, and paints two faces from them: a lattice of lines and a round
 * dial. A press on the dial starts a drag in which track turns each pointer position into a
 * direction and redraws both faces; the release refreshes the scale pair and previews. Scale
 * changes come in through OnSliderNotify or OnEditChanged, which redraw the lattice and preview.
 * The static paint methods get their values as arguments, so OnPaint and the immediate redraws
 * share them.
 */
#include "filters/dialogs/patterns/FilterSpreadDlg.h"

#include <cmath>

#include "filters/dialogs/DialMessages.h"
#include "filters/dialogs/model/DialMath.h"

FW_MESSAGES(FilterSpreadDlg)
{
    return dialMessages<FilterSpreadDlg>();
}

using QV::FilterSpreadParam;

FilterSpreadDlg::FilterSpreadDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_SPREAD, parent, false),
      scalePair(IDC_SPREAD_SCALE_SLIDER, IDC_SPREAD_SCALE_EDIT, 3, &current().scale, FilterSpreadParam::kScaleMin,
                FilterSpreadParam::kScaleMax)
{
}

FilterSpreadDlg::~FilterSpreadDlg() = default;

void FilterSpreadDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    scaleSlider.bind(dx, IDC_SPREAD_SCALE_SLIDER);
}

bool FilterSpreadDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    lattice.roundClip = false;
    // Both frames are created before the pair is initialised, because filling the edit can lead to
    // OnEditChanged, which draws the lattice.
    lattice.create(m_hWnd, IDC_SPREAD_LATTICE);
    dial.create(m_hWnd, IDC_SPREAD_DIAL);
    scalePair.init(*this, scaleSlider);
    return true;
}

void FilterSpreadDlg::paintLattice(HDC dc, int side, int scale, int direction)
{
    const RECT all{0, 0, side, side};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // The drawing keeps two pixels of the sunken frame free.
    const int s = side - 4;
    // A side of 4 or less leaves nothing to draw in, so only the white ground is painted.
    if (s <= 0)
        return;
    // SaveDC keeps the clip region and the pen together, so the one RestoreDC at the end puts both
    // back.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, 2, 2, 2 + s, 2 + s);
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    // The lines are computed for an area of side s, and the 2 added to each coordinate moves them
    // inside the frame. For a side of 100, s is 96 and the clip runs from 2 to 98.
    for (const QV::DialMath::LatticeLine& l : QV::DialMath::latticeLines(s, scale, direction)) {
        ::MoveToEx(dc, 2 + int(std::lround(l.x0)), 2 + int(std::lround(l.y0)), nullptr);
        ::LineTo(dc, 2 + int(std::lround(l.x1)), 2 + int(std::lround(l.y1)));
    }
    ::RestoreDC(dc, saved);
}

void FilterSpreadDlg::paintDial(FilterDialFrame& frame, HDC dc, int d, int direction)
{
    const RECT all{0, 0, d, d};
    ::FillRect(dc, &all, frame.faceBrush);
    // The previous pen and brush are kept so that the frame's own objects do not stay selected in
    // the context.
    const HGDIOBJ pen = ::SelectObject(dc, frame.shadowPen), brush = ::SelectObject(dc, frame.windowBrush);
    ::Ellipse(dc, 0, 0, d, d);
    // The division is done in integers, so the centre falls on a whole pixel, the same one the
    // needle starts from: a d of 75 gives 37.
    const double c = d / 2, r = 0.47 * d;
    for (int k = 0; k < 16; ++k) {
        // The marks are 22.5 degrees apart. Subtracting 90 puts k = 0 at the top, and k = 4 gives
        // 0 degrees, at the right; y grows downwards, so they run clockwise.
        const double a = (k * 22.5 - 90) * 0.017453292519943295;
        const int x = int(std::lround(c + r * std::cos(a))), y = int(std::lround(c + r * std::sin(a)));
        // FillRect leaves out the right and bottom edges, so each mark is 3 by 3 pixels with x, y
        // in the middle.
        const RECT mark{x - 1, y - 1, x + 2, y + 2};
        ::FillRect(dc, &mark, frame.faceBrush);
    }
    double ex, ey;
    QV::DialMath::spreadNeedleEnd(direction, d, ex, ey);
    ::SelectObject(dc, frame.textPen);
    ::MoveToEx(dc, d / 2, d / 2, nullptr);
    ::LineTo(dc, int(std::lround(ex)), int(std::lround(ey)));
    ::SelectObject(dc, pen);
    ::SelectObject(dc, brush);
}

void FilterSpreadDlg::DrawLattice()
{
    const int scale = current().scale, direction = current().direction;
    lattice.redraw([=](HDC dc, int side) { paintLattice(dc, side, scale, direction); });
}

void FilterSpreadDlg::DrawDial()
{
    const int direction = current().direction;
    dial.redraw([this, direction](HDC dc, int side) { paintDial(dial, dc, side, direction); });
}

void FilterSpreadDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const int scale = current().scale, direction = current().direction;
    lattice.paint(dc, [=](HDC mem, int side) { paintLattice(mem, side, scale, direction); });
    dial.paint(dc, [this, direction](HDC mem, int side) { paintDial(dial, mem, side, direction); });
    ::EndPaint(m_hWnd, &ps);
}

void FilterSpreadDlg::track(CPoint p)
{
    const POINT c = dial.centre();
    // The lattice depends on the direction too, hence the two redraws below.
    current().direction = QV::DialMath::spreadDirection(p.x, p.y, c.x, c.y);
    DrawLattice();
    DrawDial();
}

void FilterSpreadDlg::OnLButtonDown(UINT, CPoint p)
{
    if (!dial.ready() || !dial.hit(POINT{p.x, p.y}))
        return;
    // The capture taken below keeps moves and the release coming when the pointer leaves the
    // dialog, so OnLButtonUp can end the drag.
    dragging = true;
    track(p);
    ::SetCapture(m_hWnd);
}

void FilterSpreadDlg::OnMouseMove(UINT, CPoint p)
{
    if (dragging)
        track(p);
}

void FilterSpreadDlg::OnLButtonUp(UINT, CPoint p)
{
    if (dragging) {
        dragging = false;
        track(p);
        lastPreviewed().tag = 0;
        // The edit's change handler previews.
        scalePair.refresh(*this, scaleSlider);
        UpdatePreview();
    }
    ::ReleaseCapture();
}

bool FilterSpreadDlg::OnSliderNotify(const NMHDR* hdr)
{
    return scalePair.onNotify(*this, scaleSlider, hdr, [this] {
        DrawLattice();
        UpdatePreview();
    });
}

void FilterSpreadDlg::OnEditChanged(UINT id)
{
    // A true result means the edit belongs to the scale pair; other ids leave the lattice as it
    // is.
    if (scalePair.onEditChange(*this, scaleSlider, id, [this] { UpdatePreview(); }))
        DrawLattice();
}

void FilterSpreadDlg::OnDefaults()
{
    current() = FilterSpreadParam::defaults();
    lastPreviewed().tag = 0;
    scalePair.refresh(*this, scaleSlider);
    DrawLattice();
    // The pair covers the scale alone, so the default direction shows only once the dial is
    // redrawn.
    DrawDial();
    UpdatePreview();
}

void FilterSpreadDlg::ReleaseDrawing()
{
    lattice.release();
    dial.release();
}
