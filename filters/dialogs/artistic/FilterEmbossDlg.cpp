/*
 * Lets the mouse choose one of the directions 0 to 7 on a round face. A press inside the dial
 * starts a drag; track turns each position into a direction, stores it in the record and redraws.
 * The end of the drag lowers the flags of the dial and the preview together, then asks for the
 * preview.
 */
#include "filters/dialogs/artistic/FilterEmbossDlg.h"

#include <cmath>

#include "filters/dialogs/DialMessages.h"
#include "filters/dialogs/model/DialMath.h"

FW_MESSAGES(FilterEmbossDlg)
{
    return dialMessages<FilterEmbossDlg>();
}

FilterEmbossDlg::FilterEmbossDlg(CWnd* parent) : FilterRecordDialog(IDD_FILTER_EMBOSS, parent, true) {}

bool FilterEmbossDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    dial.create(m_hWnd, IDC_EMBOSS_DIAL);
    return true;
}

// Direction 0 is up and each step turns 45 degrees clockwise, so 3 is 135 degrees and points to
// the lower right.
void FilterEmbossDlg::paintFace(FilterDialFrame& f, HDC dc, int d, int direction)
{
    const RECT all{0, 0, d, d};
    ::FillRect(dc, &all, f.faceBrush);
    HGDIOBJ oldPen = ::SelectObject(dc, f.shadowPen);
    HGDIOBJ oldBrush = ::SelectObject(dc, f.windowBrush);
    ::Ellipse(dc, 0, 0, d, d);
    const double c = d / 2.0;
    for (int k = 0; k < 8; ++k) {
        const double a = k * 45.0 * 0.01745329277777778;
        const int px = int(c + 0.47 * d * std::sin(a)), py = int(c - 0.47 * d * std::cos(a));
        // FillRect leaves out the right and bottom edges, so this is a 3 by 3 square centred on
        // the point.
        const RECT mark{px - 1, py - 1, px + 2, py + 2};
        ::FillRect(dc, &mark, f.textBrush);
    }
    // The direction's needle; a record value outside 0..7 shows as up.
    const int dir = direction >= 0 && direction <= 7 ? direction : 0;
    const double a = dir * 45.0 * 0.01745329277777778;
    ::SelectObject(dc, f.textPen);
    ::MoveToEx(dc, int(c), int(c), nullptr);
    ::LineTo(dc, int(c + 0.45 * d * std::sin(a)), int(c - 0.45 * d * std::cos(a)));
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
}

void FilterEmbossDlg::redrawDial()
{
    const int dir = current().direction;
    dial.redraw([this, dir](HDC dc, int d) { paintFace(dial, dc, d, dir); });
}

void FilterEmbossDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const int dir = current().direction;
    dial.paint(dc, [this, dir](HDC mem, int d) { paintFace(dial, mem, d, dir); });
    ::EndPaint(m_hWnd, &ps);
}

// The press uses this too, so a click without any movement already picks a direction.
void FilterEmbossDlg::track(CPoint p)
{
    const POINT c = dial.centre();
    current().direction = QV::DialMath::embossDirection(p.x, p.y, c.x, c.y);
    redrawDial();
}

void FilterEmbossDlg::OnLButtonDown(UINT, CPoint p)
{
    if (!dial.ready() || !dial.hit(POINT{p.x, p.y}))
        return;
    dial.dragging = preview.dragging = true;
    track(p);
}

void FilterEmbossDlg::OnMouseMove(UINT flags, CPoint p)
{
    if (!dial.dragging)
        return;
    if (flags & MK_LBUTTON) {
        track(p);
        return;
    }
    // Released outside the dialog.
    dial.dragging = preview.dragging = false;
    lastPreviewed().tag = 0;
    redrawDial();
    UpdatePreview();
}

void FilterEmbossDlg::OnLButtonUp(UINT, CPoint p)
{
    if (!dial.dragging)
        return;
    dial.dragging = preview.dragging = false;
    // The release position is taken into the record before the preview is asked for.
    track(p);
    lastPreviewed().tag = 0;
    UpdatePreview();
}

// The dial is the only control showing the record here, so it is redrawn directly.
void FilterEmbossDlg::OnDefaults()
{
    current() = QV::FilterEmbossParam::defaults();
    lastPreviewed().tag = 0;
    redrawDial();
    UpdatePreview();
}
