/*
 * Runs the dialog that edits a colour and a radius in the working block. The radius edit is the
 * one way in for a new radius: the slider only writes text there, and the edit's change handler
 * parses it, moves the slider if needed and restarts the preview timer. The eyedropper sets the
 * colour through pickAt. Changes reach the image later, when the base class's timer fires or OK
 * applies the block.
 */
#include "ui/color/adjust/ColorSpecifiedDlg.h"

#include <cstdio>
#include <string>

#include "framework/CmdTarget.h"
#include "framework/Globals.h"
#include "resources/ColorAdjustIds.h"
#include "ui/color/adjust/HueShiftDialog.h"
#include "ui/color/adjust/ScreenPicker.h"

FW_MESSAGES(ColorSpecifiedDlg)
{
    return {
        fw::on<WM_DRAWITEM>(&ColorSpecifiedDlg::OnDrawItem),
        fw::on<WM_MOUSEMOVE>(&ColorSpecifiedDlg::OnMouseMove),
        fw::on<WM_LBUTTONDOWN>(&ColorSpecifiedDlg::OnLButtonDown),
        fw::on<WM_RBUTTONDOWN>(&ColorSpecifiedDlg::OnRButtonDown),
        fw::on<WM_DESTROY>(&ColorSpecifiedDlg::OnDestroyDialog),
        fw::control_range(BN_CLICKED, IDC_SPECIFIED_DEFAULTS, IDC_SPECIFIED_DROPPER, &ColorSpecifiedDlg::OnButton),
    };
}

using QV::SpecifiedColorParams;

namespace {

std::string radiusText(float r)
{
    char t[32];
    std::snprintf(t, sizeof t, "%.1f", double(r));
    return t;
}

// The edit's number: what does not parse is 0.
float parseRadius(const char* text)
{
    double v = 0;
    // The scan also accepts "nan", which fails v == v. Without that test it would pass both range
    // checks below, because each comparison with NaN is false.
    if (std::sscanf(text, "%lf", &v) != 1 || !(v == v))
        v = 0;
    if (v < SpecifiedColorParams::kMinRadius)
        v = SpecifiedColorParams::kMinRadius;
    if (v > SpecifiedColorParams::kMaxRadius)
        v = SpecifiedColorParams::kMaxRadius;
    return float(v);
}

} // namespace

ColorSpecifiedDlg::ColorSpecifiedDlg(CWnd* parent) : PickingColourDialog(IDD_COLOR_SPECIFIED, parent) {}

bool ColorSpecifiedDlg::sameForPreview(const SpecifiedColorParams& a, const SpecifiedColorParams& b)
{
    return a.colour == b.colour && a.radius == b.radius && a.preview == b.preview;
}

void ColorSpecifiedDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    radiusSlider.bind(dx, IDC_SPECIFIED_RADIUS_SLIDER);
}

bool ColorSpecifiedDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    // All three blocks start equal, then the preview flag is cleared in the working one alone, so
    // the dialog opens with its preview off whatever the committed block says.
    lastPreviewed = working = committed;
    working.preview = 0;
    previewOn = false;
    ::SendDlgItemMessageA(m_hWnd, IDC_SPECIFIED_RADIUS_EDIT, EM_LIMITTEXT, 4, 0);
    dropper_.attach(m_hWnd, {IDC_SPECIFIED_DROPPER, IDOK, IDCANCEL});
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_EYEDROPPER));
    ::SendDlgItemMessageA(m_hWnd, IDC_SPECIFIED_DROPPER, BM_SETIMAGE, IMAGE_ICON, LPARAM(icon));
    radiusSlider.control.lineSize = 1;
    radiusSlider.control.pageSize = 10;
    radiusSlider.control.showTicks = 1;
    radiusSlider.setRange(0, SpecifiedColorParams::kMaxPosition);
    radiusSlider.setPos(QV::positionForRadius(working.radius));
    refresh();
    return true;
}

void ColorSpecifiedDlg::refresh()
{
    ::SetDlgItemTextA(m_hWnd, IDC_SPECIFIED_RADIUS_EDIT, radiusText(working.radius).c_str());
    ::CheckDlgButton(m_hWnd, IDC_SPECIFIED_PREVIEW, working.preview ? BST_CHECKED : BST_UNCHECKED);
    if (HWND w = ::GetDlgItem(m_hWnd, IDC_SPECIFIED_SWATCH))
        ::InvalidateRect(w, nullptr, FALSE);
}

bool ColorSpecifiedDlg::OnSliderNotify(const NMHDR* hdr)
{
    UINT code;
    int value;
    if (!hdr || int(hdr->idFrom) != IDC_SPECIFIED_RADIUS_SLIDER || !FilterSlider::read(hdr, code, value))
        return false;
    // The edit's handler stores the radius.
    ::SetDlgItemTextA(m_hWnd, IDC_SPECIFIED_RADIUS_EDIT, radiusText(QV::radiusForPosition(value)).c_str());
    // When the slider movement ends, the focus goes to the edit with its text selected, so typing
    // replaces the number at once.
    if (code == SliderEnded) {
        HWND edit = ::GetDlgItem(m_hWnd, IDC_SPECIFIED_RADIUS_EDIT);
        ::SetFocus(edit);
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
    }
    return true;
}

void ColorSpecifiedDlg::OnEditChanged(UINT id)
{
    if (int(id) != IDC_SPECIFIED_RADIUS_EDIT)
        return;
    char text[32] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_SPECIFIED_RADIUS_EDIT, text, int(sizeof text));
    // The text is not written back, so a half-typed number stays as the user left it while the
    // block already holds the parsed, clamped radius.
    const float r = parseRadius(text);
    const bool changed = r != working.radius;
    working.radius = r;
    // A slider position that already stands for this radius is left alone, as when the slider
    // itself wrote the text.
    if (QV::radiusForPosition(radiusSlider.pos()) != r)
        radiusSlider.setPos(QV::positionForRadius(r));
    if (HWND w = ::GetDlgItem(m_hWnd, IDC_SPECIFIED_SWATCH))
        ::InvalidateRect(w, nullptr, FALSE);
    // An unchanged radius must not restart the delay. The 1 arms the timer only while the preview
    // is on.
    if (changed)
        RestartPreviewTimer(1);
}

void ColorSpecifiedDlg::setPicking(bool on)
{
    picking = on;
    ::CheckDlgButton(m_hWnd, IDC_SPECIFIED_DROPPER, on ? BST_CHECKED : BST_UNCHECKED);
    if (on)
        dropper_.start();
    else
        dropper_.stop();
}

void ColorSpecifiedDlg::OnButton(UINT id)
{
    switch (int(id)) {
    case IDC_SPECIFIED_PREVIEW:
        PreviewBoxClicked(IDC_SPECIFIED_PREVIEW, working);
        break;
    case IDC_SPECIFIED_DROPPER:
        setPicking(::IsDlgButtonChecked(m_hWnd, IDC_SPECIFIED_DROPPER) == BST_CHECKED);
        refresh();
        RestartPreviewTimer(1);
        break;
    case IDC_SPECIFIED_DEFAULTS: {
        // Read before the reset, which overwrites the flag.
        const bool wasOn = working.preview != 0;
        if (::GetFocus() == ::GetDlgItem(m_hWnd, IDC_SPECIFIED_DEFAULTS)) {
            working = SpecifiedColorParams{};
            previewOn = false;
        }
        refresh();
        // The flag has just gone to 0, so asking for state 0 arms the timer, and its run applies
        // null to take the old preview away.
        if (wasOn && !working.preview)
            RestartPreviewTimer(0);
        break;
    }
    default:
        break;
    }
}

void ColorSpecifiedDlg::pickAt(POINT screen)
{
    // A failed pick leaves the colour and the timer as they were.
    COLORREF c = 0;
    if (!PickScreenColor(screen.x, screen.y, c))
        return;
    // Only the three colour bytes are kept, so blocks compare equal by colour alone: 0x02336699
    // becomes 0x00336699.
    working.colour = uint32_t(c) & 0x00FFFFFFu;
    if (HWND w = ::GetDlgItem(m_hWnd, IDC_SPECIFIED_SWATCH))
        ::InvalidateRect(w, nullptr, FALSE);
    RestartPreviewTimer(1);
}

void ColorSpecifiedDlg::OnLButtonDown(UINT, CPoint at)
{
    if (picking)
        pickOnClick(at);
}

void ColorSpecifiedDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (!item || id != IDC_SPECIFIED_SWATCH)
        return;
    drawSwatch(item->hDC, item->rcItem, working.colour);
}
