/*
 * Ties cell size and border ratio to record fields through two slider and edit pairs, each limited
 * to its own range, and the jitter flag to a check box; the base class runs them.
 */
#include "filters/dialogs/blocks/FilterStainedGlassDlg.h"

using QV::FilterStainedGlassParam;

FilterStainedGlassDlg::FilterStainedGlassDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_STAINEDGLASS, parent, false),
      sizePair(IDC_GLASS_SIZE_SLIDER, IDC_GLASS_SIZE_EDIT, 3, &current().size, FilterStainedGlassParam::kSizeMin,
               FilterStainedGlassParam::kSizeMax),
      ratioPair(IDC_GLASS_RATIO_SLIDER, IDC_GLASS_RATIO_EDIT, 3, &current().ratio, FilterStainedGlassParam::kRatioMin,
                FilterStainedGlassParam::kRatioMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&ratioSlider, &ratioPair}});
    useChecks({{IDC_GLASS_JITTER, &current().jitter}});
}
