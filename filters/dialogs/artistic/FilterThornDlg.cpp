/*
 * Sets up slider and edit pairs for size and strength and a direction list, each tied to a record
 * field.
 */
#include "filters/dialogs/artistic/FilterThornDlg.h"

using QV::FilterThornParam;

FilterThornDlg::FilterThornDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_THORN, parent, false),
      sizePair(IDC_THORN_SIZE_SLIDER, IDC_THORN_SIZE_EDIT, 3, &current().size, FilterThornParam::kSizeMin,
               FilterThornParam::kSizeMax),
      strengthPair(IDC_THORN_STRENGTH_SLIDER, IDC_THORN_STRENGTH_EDIT, 3, &current().strength,
                   FilterThornParam::kStrengthMin, FilterThornParam::kStrengthMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&strengthSlider, &strengthPair}});
    useLists({{IDC_THORN_DIRECTION, {"外側へ", "内側へ", "ﾗﾝﾀﾞﾑ"}, &current().direction}});
}

// The base puts the defaults into the record and the controls first, so the preview asked for last
// uses them.
void FilterThornDlg::OnDefaults()
{
    SliderPairsDialog::OnDefaults();
    UpdatePreview();
}
