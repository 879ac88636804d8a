/*
 * Edits the display correction percentage and its check boxes on values owned by the settings
 * dialog. The slider writes the percentage as it moves, while the dither, smooth and stretch boxes
 * are read only in Save. With preview on, changes go to the screen through showCorrection, and
 * previewed tells the owner whether Cancel has something to restore. The values pointer must be
 * set before the window is created, or the controls are not loaded.
 */
#include "app/shell/dialogs/CSetupDspDlg.h"

#include <cstdio>

#include "ui/controls/SliderNotify.h"

FW_MESSAGES(CSetupDspDlg)
{
    return {
        fw::notify(SliderValueChanged, kSlider, &CSetupDspDlg::OnSliderChanged),
        fw::control(BN_CLICKED, kPreview, &CSetupDspDlg::OnPreview),
        fw::on<WM_DRAWITEM>(&CSetupDspDlg::OnDrawItem),
    };
}

bool CSetupDspDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CDataExchange dx(this, false);
    slider.bind(&dx, kSlider);
    slider.setRange(setup::kPercentMin, setup::kPercentMax);
    Load();
    return true;
}

void CSetupDspDlg::ShowPercent()
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", values->percent);
    SetDlgItemText(kPercentText, text);
    // The ramp is drawn by OnDrawItem from the percentage, so it must be repainted on each change.
    // The background is not erased, as the columns cover the whole area.
    if (HWND ramp = ::GetDlgItem(m_hWnd, kRamp))
        ::InvalidateRect(ramp, nullptr, false);
}

void CSetupDspDlg::Load()
{
    if (!values || !m_hWnd)
        return;
    slider.setPos(values->percent);
    ShowPercent();
    CheckDlgButton(kPreview, values->preview ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kDither, values->dither ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kSmooth, values->smooth ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kStretch, values->stretch ? BST_CHECKED : BST_UNCHECKED);
}

// The percentage is absent here because OnSliderChanged has already stored it.
void CSetupDspDlg::Save()
{
    if (!values || !m_hWnd)
        return;
    values->dither = IsDlgButtonChecked(kDither) == BST_CHECKED ? 1 : 0;
    values->smooth = IsDlgButtonChecked(kSmooth) == BST_CHECKED ? 1 : 0;
    values->stretch = IsDlgButtonChecked(kStretch) == BST_CHECKED ? 1 : 0;
    values->preview = IsDlgButtonChecked(kPreview) == BST_CHECKED ? 1 : 0;
}

void CSetupDspDlg::SetDefaults()
{
    if (!values)
        return;
    setup::correctionDefaults(*values);
    // The controls are reloaded from the values; otherwise Save would write the old check marks
    // back over the defaults.
    Load();
    if (values->preview)
        ApplyPreview(values->percent);
}

void CSetupDspDlg::ApplyPreview(int percent)
{
    // Once set, the flag stays set, even if the slider returns to the opening percentage. Showing
    // that same percentage from the start does not set it.
    previewed = previewed || percent != values->percentAtOpen;
    if (showCorrection)
        showCorrection(float(percent) * 0.01f);
}

void CSetupDspDlg::OnSliderChanged(NMHDR* hdr, LRESULT*)
{
    UINT code = 0;
    int pos = 0;
    // A notification that read does not accept leaves the percentage untouched.
    if (!values || !FilterSlider::read(hdr, code, pos))
        return;
    values->percent = pos;
    ShowPercent();
    if (values->preview)
        ApplyPreview(pos);
}

void CSetupDspDlg::OnPreview()
{
    if (!values)
        return;
    values->preview = IsDlgButtonChecked(kPreview) == BST_CHECKED ? 1 : 0;
    // Turning preview off puts the opening percentage back on the screen but keeps the edited one
    // in the values.
    ApplyPreview(values->preview ? values->percent : values->percentAtOpen);
}

void CSetupDspDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != int(kRamp) || !values)
        return;
    const RECT r = item->rcItem;
    const int width = int(r.right - r.left);
    for (int i = 0; i < 16; ++i) {
        const int g = setup::rampLevel(i, values->percent);
        // Each edge is computed from the full width, so neighbours share it and no gap is left by
        // rounding: at width 100 the columns run 0..6, 6..12 and finally 93..100.
        RECT column{r.left + width * i / 16, r.top, r.left + width * (i + 1) / 16, r.bottom};
        // FillRect does not take over the brush, so each one is deleted after use; repeated
        // repaints would otherwise use up GDI handles.
        HBRUSH brush = ::CreateSolidBrush(RGB(g, g, g));
        ::FillRect(item->hDC, &column, brush);
        ::DeleteObject(brush);
    }
}
