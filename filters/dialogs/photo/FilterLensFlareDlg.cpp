/*
 * Edits a light and a target point by dragging handles in a square picture, beside a strength
 * slider and a shape list. A press picks a handle, further calls of TrackDial move it, and the
 * release refreshes the controls and the preview. The member grab links these steps and has to be
 * back at kNothing before the next press, because TrackDial picks only then. Painting uses
 * coordinates that start at 0, while the mouse methods use picture(), which includes the position
 * in the dialog.
 */
#include "filters/dialogs/photo/FilterLensFlareDlg.h"

#include "filters/dialogs/DialMessages.h"

FW_MESSAGES(FilterLensFlareDlg)
{
    return dialMessages<FilterLensFlareDlg>();
}

namespace FlarePicker = QV::FlarePicker;

FilterLensFlareDlg::FilterLensFlareDlg(CWnd* parent)
    : DirectionDialog(IDD_FILTER_LENSFLARE, parent, IDC_LENSFLARE_PICTURE)
{
    pairs = {SliderEditPair(IDC_LENSFLARE_STRENGTH_SLIDER, IDC_LENSFLARE_STRENGTH_EDIT, 3, &current().intensity, 1,
                            100)};
    sliders = {&strengthSlider};
    useLists({{IDC_LENSFLARE_SHAPE, {"円", "５角形", "６角形"}, &current().shape}});
}

bool FilterLensFlareDlg::OnInitDialog()
{
    DirectionDialog::OnInitDialog();
    dial.roundClip = false;
    grab = FlarePicker::kNothing;
    return true;
}

FlarePicker::Picture FilterLensFlareDlg::picture() const
{
    return {dial.left(), dial.top(), dial.diameter(), dial.diameter()};
}

// The cross reaches four pixels each way. LineTo omits its end point, hence + 5: around x = 50 it
// covers 46 to 54.
void FilterLensFlareDlg::drawHandle(HDC dc, const FlarePicker::Picture& pic, float x, float y, float radius)
{
    const FlarePicker::Pt p = FlarePicker::toPixel(pic, x, y);
    const int r = FlarePicker::handleRadius(pic, radius);
    ::Ellipse(dc, p.x - r, p.y - r, p.x + r, p.y + r);
    ::MoveToEx(dc, p.x - 4, p.y, nullptr);
    ::LineTo(dc, p.x + 5, p.y);
    ::MoveToEx(dc, p.x, p.y - 4, nullptr);
    ::LineTo(dc, p.x, p.y + 5);
}

void FilterLensFlareDlg::PaintDial(HDC dc, int side)
{
    const FlarePicker::Picture pic{0, 0, side, side};
    const QV::FilterLensFlareParam& r = current();
    const RECT all{0, 0, side, side};
    ::FillRect(dc, &all, dial.windowBrush);
    HGDIOBJ oldBrush = ::SelectObject(dc, dial.windowBrush);
    HGDIOBJ oldPen = ::SelectObject(dc, dial.thinTextPen);
    drawHandle(dc, pic, r.lightX, r.lightY, r.size);
    drawHandle(dc, pic, r.targetX, r.targetY, 0.0f);
    // The joining line is drawn after both handles, whose filled circles would otherwise cover it.
    const FlarePicker::Pt a = FlarePicker::toPixel(pic, r.lightX, r.lightY);
    const FlarePicker::Pt b = FlarePicker::toPixel(pic, r.targetX, r.targetY);
    ::MoveToEx(dc, a.x, a.y, nullptr);
    ::LineTo(dc, b.x, b.y);
    dial.drawShadowEdges(dc, side);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
}

void FilterLensFlareDlg::TrackDial(POINT p)
{
    const FlarePicker::Picture pic = picture();
    // The call that picks moves nothing. If nothing was under the pointer, the next call picks
    // again, so a drag can start beside a handle and catch it on the way.
    if (grab == FlarePicker::kNothing)
        grab = FlarePicker::pick(pic, current(), {p.x, p.y});
    else
        FlarePicker::track(pic, current(), grab, {p.x, p.y});
    DrawDial();
}

void FilterLensFlareDlg::OnLButtonDown(UINT, CPoint p)
{
    if (!dial.ready() || !dial.hit(POINT{p.x, p.y}))
        return;
    dial.dragging = preview.dragging = true;
    TrackDial(POINT{p.x, p.y});
}

// Takes no last position, and refreshes the controls even if nothing was grabbed.
void FilterLensFlareDlg::endDrag()
{
    dial.dragging = preview.dragging = false;
    lastPreviewed().tag = 0;
    UpdateControls();
    grab = FlarePicker::kNothing;
}

// The release position is applied as a last move before the grab is tested. The grab is cleared
// even when no drag was running.
void FilterLensFlareDlg::OnLButtonUp(UINT, CPoint p)
{
    if (dial.dragging) {
        dial.dragging = preview.dragging = false;
        TrackDial(POINT{p.x, p.y});
        // Only a drag that moved something is previewed.
        if (grab != FlarePicker::kNothing) {
            lastPreviewed().tag = 0;
            UpdateControls();
        }
    }
    grab = FlarePicker::kNothing;
}
