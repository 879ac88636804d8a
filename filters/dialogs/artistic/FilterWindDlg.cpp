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
    : SliderPairsDialog(IDD_FILTER_WIND, parent, true),
      strengthPair(IDC_WIND_STRENGTH_SLIDER, IDC_WIND_STRENGTH_EDIT, 3, &current().strength,
                   FilterWindParam::kStrengthMin, FilterWindParam::kStrengthMax)
{
    usePairs({{&strengthSlider, &strengthPair}});
}

bool FilterWindDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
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
    refreshPairs();
    redrawDial();
    UpdatePreview();
}

void FilterWindDlg::turn(int direction)
{
    current().direction = direction;
    redrawDial();
}

void FilterWindDlg::dragEnded()
{
    lastPreviewed().tag = 0;
    UpdateControls();
}

void FilterWindDlg::OnLButtonDown(UINT, CPoint p)
{
    dial.press(POINT{p.x, p.y}, preview.dragging, [this](int d) { turn(d); });
}

void FilterWindDlg::OnMouseMove(UINT flags, CPoint p)
{
    dial.move(POINT{p.x, p.y}, (flags & MK_LBUTTON) != 0, preview.dragging, [this](int d) { turn(d); },
              [this] { dragEnded(); });
}

void FilterWindDlg::OnLButtonUp(UINT, CPoint p)
{
    dial.release(POINT{p.x, p.y}, preview.dragging, [this](int d) { turn(d); }, [this] { dragEnded(); });
}

void FilterWindDlg::OnDefaults()
{
    current() = FilterWindParam::defaults();
    lastPreviewed().tag = 0;
    UpdateControls();
}
