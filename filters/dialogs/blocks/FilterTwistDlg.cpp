/*
 * Ties the block size to a slider and edit, and the direction to a list whose index is what the
 * record stores.
 */
#include "filters/dialogs/blocks/FilterTwistDlg.h"

using QV::FilterTwistParam;

FilterTwistDlg::FilterTwistDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_TWIST, parent, false),
      sizePair(IDC_TWIST_SIZE_SLIDER, IDC_TWIST_SIZE_EDIT, 3, &current().size, FilterTwistParam::kSizeMin,
               FilterTwistParam::kSizeMax)
{
    usePairs({{&sizeSlider, &sizePair}});
    useLists({{IDC_TWIST_DIRECTION, {"90度", "180度", "270度", "ﾗﾝﾀﾞﾑ"}, &current().direction}});
}
