/*
 * Ties the strength slider and edit to the record's strength field with an edit limit of 3;
 * FourWayDialDialog supplies the dial and dragging.
 */
#include "filters/dialogs/artistic/FilterWindDlg.h"

using QV::FilterWindParam;

FilterWindDlg::FilterWindDlg(CWnd* parent)
    : FourWayDialDialog(IDD_FILTER_WIND, parent, FourWayDial::Kind::Wind, IDC_WIND_DIAL),
      strengthPair(IDC_WIND_STRENGTH_SLIDER, IDC_WIND_STRENGTH_EDIT, 3, &current().strength,
                   FilterWindParam::kStrengthMin, FilterWindParam::kStrengthMax)
{
    usePairs({{&strengthSlider, &strengthPair}});
}
