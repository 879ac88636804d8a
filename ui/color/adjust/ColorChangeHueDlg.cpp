/*
 * Runs the dialog that replaces one colour by another, or by or from transparency. All edits go
 * into the working block, and most then restart the preview timer. A slider only writes its number
 * into the edit beside it; OnEditChanged limits and stores that number, so typing and dragging
 * share one path. Picking from the screen writes the source or target colour directly. The
 * writing_ flag mutes OnEditChanged while the code itself fills the edits.
 */
#include "ui/color/adjust/ColorChangeHueDlg.h"

#include "filters/dialogs/ChoiceControls.h"
#include "filters/dialogs/model/DialogNumbers.h"
#include "framework/CmdTarget.h"
#include "framework/Globals.h"
#include "resources/ColorAdjustIds.h"
#include "ui/color/adjust/HlsConvert.h"
#include "ui/color/adjust/HueShiftDialog.h"
#include "ui/color/adjust/ScreenPicker.h"

// The button range delivers clicks only for ids between its two ends, so the preview box and both
// droppers must be numbered between IDC_HUE_MODE and IDC_HUE_DEFAULTS.
FW_MESSAGES(ColorChangeHueDlg)
{
    return {
        fw::on<WM_DRAWITEM>(&ColorChangeHueDlg::OnDrawItem),
        fw::on<WM_MOUSEMOVE>(&ColorChangeHueDlg::OnMouseMove),
        fw::on<WM_LBUTTONDOWN>(&ColorChangeHueDlg::OnLButtonDown),
        fw::on<WM_RBUTTONDOWN>(&ColorChangeHueDlg::OnRButtonDown),
        fw::on<WM_DESTROY>(&ColorChangeHueDlg::OnDestroyDialog),
        fw::control(CBN_SELCHANGE, IDC_HUE_MODE, &ColorChangeHueDlg::OnModeChanged),
        fw::control_range(BN_CLICKED, IDC_HUE_MODE, IDC_HUE_DEFAULTS, &ColorChangeHueDlg::OnButton),
    };
}

using QV::HueReplaceParams;

// Each row ties an edit and a slider to their limits and to one field of the block, so the
// handlers can loop over rows_ instead of naming controls. Hue stops at 359 because 360 is the
// same angle as 0.
ColorChangeHueDlg::ColorChangeHueDlg(CWnd* parent)
    : PickingColourDialog(IDD_COLOR_HUE_REPLACE, parent),
      rows_{{IDC_HUE_TOLERANCE_EDIT, IDC_HUE_TOLERANCE_SLIDER, 0, 200, &HueReplaceParams::tolerance, &toleranceSlider},
            {IDC_HUE_TARGET_HUE_EDIT, IDC_HUE_TARGET_HUE_SLIDER, 0, 359, &HueReplaceParams::targetHue, &hueSlider},
            {IDC_HUE_TARGET_SAT_EDIT, IDC_HUE_TARGET_SAT_SLIDER, 0, 100, &HueReplaceParams::targetSaturation,
             &satSlider},
            {IDC_HUE_TARGET_LIGHT_EDIT, IDC_HUE_TARGET_LIGHT_SLIDER, 0, 100, &HueReplaceParams::targetLightness,
             &lightSlider}}
{
    // Never equal to a real block: the first preview always runs.
    lastPreviewed.mode = -1;
}

void ColorChangeHueDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    exchangeSliderRows(dx, rows_, working);
}

bool ColorChangeHueDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    dropper_.attach(m_hWnd, {IDC_HUE_SOURCE_DROPPER, IDC_HUE_TARGET_DROPPER, IDOK, IDCANCEL});
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_EYEDROPPER));
    for (int id : {IDC_HUE_SOURCE_DROPPER, IDC_HUE_TARGET_DROPPER})
        ::SendDlgItemMessageA(m_hWnd, id, BM_SETIMAGE, IMAGE_ICON, LPARAM(icon));
    setUpSliderRows(this, rows_, 3, false);
    // The dialog works on a copy of the committed block and opens with the preview off, whatever
    // that block says.
    working = committed;
    working.preview = 0;
    previewOn = false;
    // A mode outside 0..2 is shown as the first choice, but working.mode keeps its value until the
    // user picks another entry.
    const int mode = working.mode >= 0 && working.mode <= 2 ? working.mode : 0;
    ChoiceControls::fillList(m_hWnd, IDC_HUE_MODE, {"色→色", "色→透明", "透明→色"}, mode);
    refreshControls();
    return true;
}

void ColorChangeHueDlg::refreshControls()
{
    // Filling the edits raises change notifications. Without the flag OnEditChanged would take
    // them for typing and could restart the preview timer.
    writing_ = true;
    showSliderRows(this, rows_, working);
    writing_ = false;
    ChoiceControls::selectItem(m_hWnd, IDC_HUE_MODE, working.mode >= 0 && working.mode <= 2 ? working.mode : 0);
    ::CheckDlgButton(m_hWnd, IDC_HUE_PREVIEW, working.preview ? BST_CHECKED : BST_UNCHECKED);
    applyEnabling();
    repaint(IDC_HUE_SOURCE_SWATCH);
    repaint(IDC_HUE_TARGET_SWATCH);
}

// Mode 0 enables both groups, 1 greys the target and 2 greys the source. The tolerance controls
// are in neither list and stay as they are.
void ColorChangeHueDlg::applyEnabling()
{
    const bool target = working.mode != 1;   // not colour to transparent
    const bool source = working.mode != 2;   // not transparent to colour
    for (int id : {IDC_HUE_TARGET_LABEL, IDC_HUE_TARGET_SWATCH, IDC_HUE_TARGET_DROPPER, IDC_HUE_TARGET_HUE_LABEL,
                   IDC_HUE_TARGET_SAT_LABEL, IDC_HUE_TARGET_LIGHT_LABEL, IDC_HUE_TARGET_HUE_EDIT,
                   IDC_HUE_TARGET_SAT_EDIT, IDC_HUE_TARGET_LIGHT_EDIT, IDC_HUE_TARGET_HUE_SLIDER,
                   IDC_HUE_TARGET_SAT_SLIDER, IDC_HUE_TARGET_LIGHT_SLIDER})
        if (HWND w = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(w, target);
    for (int id : {IDC_HUE_SOURCE_LABEL, IDC_HUE_SOURCE_SWATCH, IDC_HUE_SOURCE_DROPPER})
        if (HWND w = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(w, source);
}

// Does nothing before the window exists or when the control is missing.
void ColorChangeHueDlg::repaint(int id)
{
    if (HWND w = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr)
        ::InvalidateRect(w, nullptr, FALSE);
}

// Answers false for notifications that are not from one of the four sliders or that
// FilterSlider::read does not accept. The row test comes first, and code and value are used only
// after a successful read.
bool ColorChangeHueDlg::OnSliderNotify(const NMHDR* hdr)
{
    const Row* row = nullptr;
    for (const Row& r : rows_)
        if (hdr && int(hdr->idFrom) == r.sliderId)
            row = &r;
    UINT code;
    int value;
    if (!row || !FilterSlider::read(hdr, code, value))
        return false;
    // The edit's handler stores the value.
    setDlgItemNumber(this, row->editId, value);
    // Once the drag ends, the edit takes the focus with its text selected, so the next typed
    // digits replace the number.
    if (code == SliderEnded) {
        HWND edit = ::GetDlgItem(m_hWnd, row->editId);
        ::SetFocus(edit);
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
    }
    return true;
}

void ColorChangeHueDlg::OnEditChanged(UINT id)
{
    if (writing_)
        return;
    for (const Row& row : rows_) {
        if (int(id) != row.editId)
            continue;
        // Only the stored value and the slider are limited; the typed text stays. Typing 400 as
        // the hue stores 359 and moves the slider to 359, while the edit still reads 400.
        const int32_t v = QV::DialogNumbers::clamp(getDlgItemNumber(this, row.editId), row.low, row.high);
        if (row.slider->pos() != v)
            row.slider->setPos(v);
        // An unchanged value starts no preview: with 359 stored, going on from 400 to 401 ends
        // here.
        if (working.*row.field == v)
            return;
        working.*row.field = v;
        repaint(IDC_HUE_TARGET_SWATCH);
        RestartPreviewTimer(1);
        return;
    }
}

void ColorChangeHueDlg::OnModeChanged()
{
    const int mode = ChoiceControls::selection(m_hWnd, IDC_HUE_MODE, working.mode);
    // Choosing the current mode again, or a selection outside 0..2, changes nothing and starts no
    // preview.
    if (mode < 0 || mode > 2 || mode == working.mode)
        return;
    working.mode = mode;
    applyEnabling();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    repaint(IDC_HUE_SOURCE_SWATCH);
    repaint(IDC_HUE_TARGET_SWATCH);
    RestartPreviewTimer(1);
}

// Sets both dropper buttons from the one state, so at most one is down, and starts or stops the
// dropper to match. Change picking through here to keep the three in step.
void ColorChangeHueDlg::setPicking(int state)
{
    picking = state;
    ::CheckDlgButton(m_hWnd, IDC_HUE_SOURCE_DROPPER, state == PickingSource ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_HUE_TARGET_DROPPER, state == PickingTarget ? BST_CHECKED : BST_UNCHECKED);
    if (state == NotPicking)
        dropper_.stop();
    else
        dropper_.start();
}

void ColorChangeHueDlg::OnButton(UINT id)
{
    switch (int(id)) {
    case IDC_HUE_PREVIEW:
        PreviewBoxClicked(IDC_HUE_PREVIEW, working);
        break;
    case IDC_HUE_SOURCE_DROPPER:
    case IDC_HUE_TARGET_DROPPER: {
        // The clicked button's check decides: down starts picking for that side and releases the
        // other dropper, up ends picking.
        const int which = int(id) == IDC_HUE_SOURCE_DROPPER ? PickingSource : PickingTarget;
        setPicking(::IsDlgButtonChecked(m_hWnd, int(id)) == BST_CHECKED ? which : NotPicking);
        repaint(IDC_HUE_TARGET_SWATCH);
        RestartPreviewTimer(1);
        break;
    }
    // Works only while the button itself has the focus; a click notification arriving otherwise is
    // ignored.
    case IDC_HUE_DEFAULTS: {
        // The source colour stays: it was picked from the image.
        if (::GetFocus() != ::GetDlgItem(m_hWnd, IDC_HUE_DEFAULTS))
            break;
        // Read before the flags are cleared, because the timer is restarted only if a preview was
        // on.
        const bool wasOn = working.preview != 0;
        working.tolerance = working.targetHue = working.targetSaturation = working.targetLightness = 0;
        working.preview = 0;
        working.mode = 0;
        previewOn = false;
        refreshControls();
        if (wasOn)
            RestartPreviewTimer(0);
        break;
    }
    default:
        break;
    }
}

// Stores the screen colour under the point as hue, saturation and lightness on the side being
// picked. If the pixel cannot be read, the block stays as it was and no preview starts.
void ColorChangeHueDlg::pickAt(POINT screen)
{
    COLORREF c = 0;
    if (!PickScreenColor(screen.x, screen.y, c))
        return;
    const QV::Hls hls = QV::rgbToHls(uint32_t(c));
    // A hue of 360 comes back from the conversion's rounding.
    const int32_t hue = hls.hue >= 360 ? hls.hue - 360 : hls.hue;
    if (picking == PickingSource) {
        working.sourceHue = hue;
        working.sourceSaturation = hls.saturation;
        working.sourceLightness = hls.lightness;
        repaint(IDC_HUE_SOURCE_SWATCH);
    } else if (picking == PickingTarget) {
        working.targetHue = hue;
        working.targetSaturation = hls.saturation;
        working.targetLightness = hls.lightness;
        // The block already holds the picked colour, so the edits are filled with their handler
        // muted and the sliders are moved here instead. The tolerance row is skipped because a
        // pick does not change it.
        writing_ = true;
        for (const Row& row : rows_)
            if (row.field != &HueReplaceParams::tolerance) {
                setDlgItemNumber(this, row.editId, working.*row.field);
                row.slider->setPos(working.*row.field);
            }
        writing_ = false;
        repaint(IDC_HUE_TARGET_SWATCH);
    }
    RestartPreviewTimer(1);
}

void ColorChangeHueDlg::OnLButtonDown(UINT, CPoint at)
{
    if (picking == NotPicking) {
        ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
        return;
    }
    pickOnClick(at);
}

// Paints a swatch in its colour, or in the dialog's face colour when the mode does not use that
// side: in mode 1 the target swatch is blank, in mode 2 the source. Ids other than the two
// swatches return undrawn.
void ColorChangeHueDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (!item)
        return;
    const RECT& r = item->rcItem;
    const bool shown = id == IDC_HUE_SOURCE_SWATCH ? working.mode != 2 : working.mode != 1;
    uint32_t colour = uint32_t(::GetSysColor(COLOR_3DFACE));
    if (shown && id == IDC_HUE_SOURCE_SWATCH)
        colour = QV::hlsToRgb(working.sourceHue, working.sourceSaturation, working.sourceLightness);
    else if (shown && id == IDC_HUE_TARGET_SWATCH)
        colour = QV::hlsToRgb(working.targetHue, working.targetSaturation, working.targetLightness);
    else if (id != IDC_HUE_SOURCE_SWATCH && id != IDC_HUE_TARGET_SWATCH)
        return;
    drawSwatch(item->hDC, r, colour);
}
