/*
 * Ties the bead size to a slider and edit, and the transparent and keep-texture flags to check
 * boxes; the base class does the rest.
 */
#include "filters/dialogs/blocks/FilterBeadDlg.h"

using QV::FilterBeadParam;

FilterBeadDlg::FilterBeadDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_BEAD, parent, false),
      sizePair(IDC_BEAD_SIZE_SLIDER, IDC_BEAD_SIZE_EDIT, 3, &current().size, FilterBeadParam::kSizeMin,
               FilterBeadParam::kSizeMax)
{
    usePairs({{&sizeSlider, &sizePair}});
    useChecks({{IDC_BEAD_TRANSPARENT, &current().transparent}, {IDC_BEAD_TEXTURE, &current().keepTexture}});
}
