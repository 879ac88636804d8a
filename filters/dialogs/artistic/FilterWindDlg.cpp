#include "filters/dialogs/artistic/FilterWindDlg.h"

using QV::FilterWindParam;

FW_MESSAGES(FilterWindDlg)
{
    return {
        fw::on<WM_PAINT>(&FilterWindDlg::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&FilterWindDlg::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&FilterWindDlg::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&FilterWindDlg::OnLButtonUp),
    };
}

FilterWindDlg::FilterWindDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_WIND, parent, true),
      strengthPair(IDC_WIND_STRENGTH_SLIDER, IDC_WIND_STRENGTH_EDIT, 3, &current().strength,
                   FilterWindParam::kStrengthMin, FilterWindParam::kStrengthMax)
{
}

FilterWindDlg::~FilterWindDlg() = default;

void FilterWindDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    strengthSlider.bind(dx, IDC_WIND_STRENGTH_SLIDER);
}

bool FilterWindDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    strengthPair.init(*this, strengthSlider);
    dial.frame.create(m_hWnd, IDC_WIND_DIAL);
    return true;
}

void FilterWindDlg::redrawDial()
{
    const int dir = current().direction;
    dial.frame.redraw([this, dir](HDC dc, int d) { dial.paintFace(dc, d, dir); });
}

void FilterWindDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const int dir = current().direction;
    dial.frame.paint(dc, [this, dir](HDC mem, int d) { dial.paintFace(mem, d, dir); });
    ::EndPaint(m_hWnd, &ps);
}

void FilterWindDlg::UpdateControls()
{
    strengthPair.refresh(*this, strengthSlider);
    redrawDial();
    UpdatePreview();
}

void FilterWindDlg::track(CPoint p)
{
    current().direction = dial.directionAt(POINT{p.x, p.y});
    redrawDial();
}

void FilterWindDlg::OnLButtonDown(UINT, CPoint p)
{
    if (!dial.frame.ready() || !dial.frame.hit(POINT{p.x, p.y}))
        return;
    dial.frame.dragging = preview.dragging = true;
    track(p);
}

void FilterWindDlg::OnMouseMove(UINT flags, CPoint p)
{
    if (!dial.frame.dragging)
        return;
    if (flags & MK_LBUTTON) {
        track(p);
        return;
    }
    // Released outside the dialog: the drag ends here and previews.
    dial.frame.dragging = preview.dragging = false;
    lastPreviewed().tag = 0;
    UpdateControls();
}

void FilterWindDlg::OnLButtonUp(UINT, CPoint p)
{
    if (!dial.frame.dragging)
        return;
    dial.frame.dragging = preview.dragging = false;
    track(p);
    lastPreviewed().tag = 0;
    UpdateControls();
}

bool FilterWindDlg::OnSliderNotify(const NMHDR* hdr)
{
    return strengthPair.onNotify(*this, strengthSlider, hdr, [this] { UpdatePreview(); });
}

void FilterWindDlg::OnEditChanged(UINT id)
{
    strengthPair.onEditChange(*this, strengthSlider, id, [this] { UpdatePreview(); });
}

void FilterWindDlg::OnDefaults()
{
    current() = FilterWindParam::defaults();
    lastPreviewed().tag = 0;
    UpdateControls();
}
