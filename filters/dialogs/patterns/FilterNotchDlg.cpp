/*
 * Connects three slider and edit pairs and one checkbox to the current record in its constructor,
 * and leaves the rest to SliderPairsDialog.
 */
#include "filters/dialogs/patterns/FilterNotchDlg.h"

using QV::FilterNotchParam;

// The pairs take addresses of fields inside current(), so the record must be changed in place and
// not moved.
FilterNotchDlg::FilterNotchDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_NOTCH, parent, false),
      sizePair(IDC_NOTCH_SIZE_SLIDER, IDC_NOTCH_SIZE_EDIT, 3, &current().size, FilterNotchParam::kSizeMin,
               FilterNotchParam::kSizeMax),
      variationPair(IDC_NOTCH_VARIATION_SLIDER, IDC_NOTCH_VARIATION_EDIT, 3, &current().variation,
                    FilterNotchParam::kPercentMin, FilterNotchParam::kPercentMax),
      swayPair(IDC_NOTCH_SWAY_SLIDER, IDC_NOTCH_SWAY_EDIT, 3, &current().sway, FilterNotchParam::kPercentMin,
               FilterNotchParam::kPercentMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&variationSlider, &variationPair}, {&swaySlider, &swayPair}});
    useChecks({{IDC_NOTCH_CURVED, &current().curved}});
}
