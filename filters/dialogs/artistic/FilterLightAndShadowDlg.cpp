#include "filters/dialogs/artistic/FilterLightAndShadowDlg.h"

using QV::FilterLightAndShadowParam;

FW_MESSAGES(FilterLightAndShadowDlg)
{
    return {
        fw::on<WM_PAINT>(&FilterLightAndShadowDlg::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&FilterLightAndShadowDlg::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&FilterLightAndShadowDlg::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&FilterLightAndShadowDlg::OnLButtonUp),
    };
}

FilterLightAndShadowDlg::FilterLightAndShadowDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_LIGHT_SHADOW, parent, true),
      heightPair(IDC_LIGHT_SHADOW_HEIGHT_SLIDER, IDC_LIGHT_SHADOW_HEIGHT_EDIT, 2, &current().height,
                 FilterLightAndShadowParam::kHeightMin, FilterLightAndShadowParam::kHeightMax),
      strengthPair(IDC_LIGHT_SHADOW_STRENGTH_SLIDER, IDC_LIGHT_SHADOW_STRENGTH_EDIT, 3, &current().strength,
                   FilterLightAndShadowParam::kStrengthMin, FilterLightAndShadowParam::kStrengthMax)
{
}

FilterLightAndShadowDlg::~FilterLightAndShadowDlg() = default;

void FilterLightAndShadowDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    heightSlider.bind(dx, IDC_LIGHT_SHADOW_HEIGHT_SLIDER);
    strengthSlider.bind(dx, IDC_LIGHT_SHADOW_STRENGTH_SLIDER);
}

bool FilterLightAndShadowDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    heightPair.init(*this, heightSlider);
    strengthPair.init(*this, strengthSlider);
    dial.frame.create(m_hWnd, IDC_LIGHT_SHADOW_DIAL);
    return true;
}

void FilterLightAndShadowDlg::redrawDial()
{
    const int dir = current().direction;
    dial.frame.redraw([this, dir](HDC dc, int d) { dial.paintFace(dc, d, dir); });
}

void FilterLightAndShadowDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const int dir = current().direction;
    dial.frame.paint(dc, [this, dir](HDC mem, int d) { dial.paintFace(mem, d, dir); });
    ::EndPaint(m_hWnd, &ps);
}

void FilterLightAndShadowDlg::UpdateControls()
{
    heightPair.refresh(*this, heightSlider);
    strengthPair.refresh(*this, strengthSlider);
    redrawDial();
}

void FilterLightAndShadowDlg::track(CPoint p)
{
    current().direction = dial.directionAt(POINT{p.x, p.y});
    redrawDial();
}

void FilterLightAndShadowDlg::OnLButtonDown(UINT, CPoint p)
{
    if (!dial.frame.ready() || !dial.frame.hit(POINT{p.x, p.y}))
        return;
    dial.frame.dragging = preview.dragging = true;
    track(p);
}

void FilterLightAndShadowDlg::OnMouseMove(UINT flags, CPoint p)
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
    UpdatePreview();
}

void FilterLightAndShadowDlg::OnLButtonUp(UINT, CPoint p)
{
    if (!dial.frame.dragging)
        return;
    dial.frame.dragging = preview.dragging = false;
    track(p);
    lastPreviewed().tag = 0;
    UpdatePreview();
}

bool FilterLightAndShadowDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto preview = [this] { UpdatePreview(); };
    return heightPair.onNotify(*this, heightSlider, hdr, preview) ||
           strengthPair.onNotify(*this, strengthSlider, hdr, preview);
}

void FilterLightAndShadowDlg::OnEditChanged(UINT id)
{
    auto preview = [this] { UpdatePreview(); };
    if (!heightPair.onEditChange(*this, heightSlider, id, preview))
        strengthPair.onEditChange(*this, strengthSlider, id, preview);
}

void FilterLightAndShadowDlg::OnDefaults()
{
    current() = FilterLightAndShadowParam::defaults();
    lastPreviewed().tag = 0;
    UpdateControls();
    UpdatePreview();
}
