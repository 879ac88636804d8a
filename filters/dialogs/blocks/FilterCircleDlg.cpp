/*
 * Ties size and magnification to record fields through two slider and edit pairs, each with its
 * own range; the edit limit is 3 for size and 1 for magnification.
 */
#include "filters/dialogs/blocks/FilterCircleDlg.h"

using QV::FilterCircleParam;

FilterCircleDlg::FilterCircleDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_CIRCLE, parent, false),
      sizePair(IDC_CIRCLE_SIZE_SLIDER, IDC_CIRCLE_SIZE_EDIT, 3, &current().size, FilterCircleParam::kSizeMin,
               FilterCircleParam::kSizeMax),
      magnificationPair(IDC_CIRCLE_MAGNIFICATION_SLIDER, IDC_CIRCLE_MAGNIFICATION_EDIT, 1, &current().magnification,
                        FilterCircleParam::kMagnificationMin, FilterCircleParam::kMagnificationMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&magnificationSlider, &magnificationPair}});
}
