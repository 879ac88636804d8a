/*
 * Gives HueShiftDialog its control ids and strip colours: the reference strip depends on the
 * column alone, the result strip also on the current params.
 */
#include "ui/color/adjust/ColorChangeHueOneDlg.h"

#include "resources/ColorAdjustIds.h"

// The ids go by position: template, edits, sliders, then the rest, with light before saturation
// both times.
ColorChangeHueOneDlg::ColorChangeHueOneDlg(CWnd* parent)
    : HueShiftDialog({IDD_COLOR_HUE_ONE, IDC_HUE_ONE_HUE_EDIT, IDC_HUE_ONE_LIGHT_EDIT, IDC_HUE_ONE_SAT_EDIT,
                      IDC_HUE_ONE_HUE_SLIDER, IDC_HUE_ONE_LIGHT_SLIDER, IDC_HUE_ONE_SAT_SLIDER, IDC_HUE_ONE_REFERENCE,
                      IDC_HUE_ONE_RESULT, IDC_HUE_ONE_PREVIEW, IDC_HUE_ONE_DEFAULTS},
                     parent)
{
}

uint32_t ColorChangeHueOneDlg::referenceColour(int i) const { return QV::hueOneReferenceColour(i); }

int ColorChangeHueOneDlg::resultColumns(int width) const
{
    (void)width;
    return QV::kHueOneResultColumns;
}

uint32_t ColorChangeHueOneDlg::resultColour(int i, int n) const
{
    (void)n;
    return QV::hueOneResultColour(params, i);
}
