/*
 * Sets up a dialog whose degree and distance each get a slider and edit pair tied to a record
 * field and its range; the base fills, refreshes and previews them.
 */
#include "filters/dialogs/artistic/FilterBumpyDlg.h"

using QV::FilterBumpyParam;

FilterBumpyDlg::FilterBumpyDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_BUMPY, parent, false),
      degreePair(IDC_BUMPY_DEGREE_SLIDER, IDC_BUMPY_DEGREE_EDIT, 1, &current().degree, FilterBumpyParam::kDegreeMin,
                 FilterBumpyParam::kDegreeMax),
      distancePair(IDC_BUMPY_DISTANCE_SLIDER, IDC_BUMPY_DISTANCE_EDIT, 2, &current().distance,
                   FilterBumpyParam::kDistanceMin, FilterBumpyParam::kDistanceMax)
{
    usePairs({{&degreeSlider, &degreePair}, {&distanceSlider, &distancePair}});
}
