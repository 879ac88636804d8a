/*
 * Supplies HueShiftDialog with this dialog's control ids and with the colours of its two strips,
 * computed by the hueAll functions. Only the result strip reads params.
 */
#include "ui/color/adjust/ColorChangeHueAllDlg.h"

#include "resources/ColorAdjustIds.h"

// The ids go by position: within edits and sliders alike the order is hue, lightness, saturation.
ColorChangeHueAllDlg::ColorChangeHueAllDlg(CWnd* parent)
    : HueShiftDialog({IDD_COLOR_HUE_ALL, IDC_HUE_ALL_HUE_EDIT, IDC_HUE_ALL_LIGHT_EDIT, IDC_HUE_ALL_SAT_EDIT,
                      IDC_HUE_ALL_HUE_SLIDER, IDC_HUE_ALL_LIGHT_SLIDER, IDC_HUE_ALL_SAT_SLIDER, IDC_HUE_ALL_REFERENCE,
                      IDC_HUE_ALL_RESULT, IDC_HUE_ALL_PREVIEW, IDC_HUE_ALL_DEFAULTS},
                     parent)
{
}

uint32_t ColorChangeHueAllDlg::referenceColour(int i) const { return QV::hueAllReferenceColour(i); }

int ColorChangeHueAllDlg::resultColumns(int width) const
{
    (void)width;
    return QV::hueAllResultColumns(width);
}

uint32_t ColorChangeHueAllDlg::resultColour(int i, int n) const
{
    (void)n;
    return QV::hueAllResultColour(params, i, n);
}
