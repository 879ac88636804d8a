/*
 * Sets up a dialog on the four-way dial base, giving it the light kind and the dial's control, and
 * adds slider and edit pairs for height and strength, each tied to its record field and range.
 */
#include "filters/dialogs/artistic/FilterLightAndShadowDlg.h"

using QV::FilterLightAndShadowParam;

FilterLightAndShadowDlg::FilterLightAndShadowDlg(CWnd* parent)
    : FourWayDialDialog(IDD_FILTER_LIGHT_SHADOW, parent, FourWayDial::Kind::Light, IDC_LIGHT_SHADOW_DIAL),
      heightPair(IDC_LIGHT_SHADOW_HEIGHT_SLIDER, IDC_LIGHT_SHADOW_HEIGHT_EDIT, 2, &current().height,
                 FilterLightAndShadowParam::kHeightMin, FilterLightAndShadowParam::kHeightMax),
      strengthPair(IDC_LIGHT_SHADOW_STRENGTH_SLIDER, IDC_LIGHT_SHADOW_STRENGTH_EDIT, 3, &current().strength,
                   FilterLightAndShadowParam::kStrengthMin, FilterLightAndShadowParam::kStrengthMax)
{
    usePairs({{&heightSlider, &heightPair}, {&strengthSlider, &strengthPair}});
}
