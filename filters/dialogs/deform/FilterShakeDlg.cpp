/*
 * Ties the record's size and rate to a slider and edit box each, both limited to kMin through
 * kMax, and registers the pairs with the base dialog.
 */
#include "filters/dialogs/deform/FilterShakeDlg.h"

using QV::FilterShakeParam;

FilterShakeDlg::FilterShakeDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_SHAKE, parent, false),
      sizePair(IDC_SHAKE_SIZE_SLIDER, IDC_SHAKE_SIZE_EDIT, 3, &current().size, FilterShakeParam::kMin,
               FilterShakeParam::kMax),
      ratePair(IDC_SHAKE_RATE_SLIDER, IDC_SHAKE_RATE_EDIT, 3, &current().rate, FilterShakeParam::kMin,
               FilterShakeParam::kMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&rateSlider, &ratePair}});
}
