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
    : SliderPairsDialog(IDD_FILTER_LIGHT_SHADOW, parent, true),
      heightPair(IDC_LIGHT_SHADOW_HEIGHT_SLIDER, IDC_LIGHT_SHADOW_HEIGHT_EDIT, 2, &current().height,
                 FilterLightAndShadowParam::kHeightMin, FilterLightAndShadowParam::kHeightMax),
      strengthPair(IDC_LIGHT_SHADOW_STRENGTH_SLIDER, IDC_LIGHT_SHADOW_STRENGTH_EDIT, 3, &current().strength,
                   FilterLightAndShadowParam::kStrengthMin, FilterLightAndShadowParam::kStrengthMax)
{
    usePairs({{&heightSlider, &heightPair}, {&strengthSlider, &strengthPair}});
}

bool FilterLightAndShadowDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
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
    refreshPairs();
    redrawDial();
}

void FilterLightAndShadowDlg::turn(int direction)
{
    current().direction = direction;
    redrawDial();
}

void FilterLightAndShadowDlg::dragEnded()
{
    lastPreviewed().tag = 0;
    UpdateControls();
    UpdatePreview();
}

void FilterLightAndShadowDlg::OnLButtonDown(UINT, CPoint p)
{
    dial.press(POINT{p.x, p.y}, preview.dragging, [this](int d) { turn(d); });
}

void FilterLightAndShadowDlg::OnMouseMove(UINT flags, CPoint p)
{
    dial.move(POINT{p.x, p.y}, (flags & MK_LBUTTON) != 0, preview.dragging, [this](int d) { turn(d); },
              [this] { dragEnded(); });
}

void FilterLightAndShadowDlg::OnLButtonUp(UINT, CPoint p)
{
    dial.release(POINT{p.x, p.y}, preview.dragging, [this](int d) { turn(d); }, [this] { dragEnded(); });
}

void FilterLightAndShadowDlg::OnDefaults()
{
    current() = FilterLightAndShadowParam::defaults();
    lastPreviewed().tag = 0;
    UpdateControls();
    UpdatePreview();
}
