/*
 * Ties three numbers and a check box to fields of one record, so the controls and the preview
 * share the same values. The level takes an edit limit of 1, strength and type take 3.
 */
#include "filters/dialogs/artistic/FilterWrinklesDlg.h"

using QV::FilterWrinklesParam;

FilterWrinklesDlg::FilterWrinklesDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_WRINKLES, parent, false),
      strengthPair(IDC_WRINKLES_STRENGTH_SLIDER, IDC_WRINKLES_STRENGTH_EDIT, 3, &current().strength,
                   FilterWrinklesParam::kStrengthMin, FilterWrinklesParam::kStrengthMax),
      levelPair(IDC_WRINKLES_LEVEL_SLIDER, IDC_WRINKLES_LEVEL_EDIT, 1, &current().level, FilterWrinklesParam::kLevelMin,
                FilterWrinklesParam::kLevelMax),
      typePair(IDC_WRINKLES_TYPE_SLIDER, IDC_WRINKLES_TYPE_EDIT, 3, &current().type, FilterWrinklesParam::kTypeMin,
               FilterWrinklesParam::kTypeMax)
{
    usePairs({{&strengthSlider, &strengthPair}, {&levelSlider, &levelPair}, {&typeSlider, &typePair}});
    useChecks({{IDC_WRINKLES_CORRECTION, &current().correction}});
}

void FilterWrinklesDlg::OnDefaults()
{
    SliderPairsDialog::OnDefaults();
    // The preview comes after the base has restored the record, so that it is asked for with the
    // defaults in place.
    UpdatePreview();
}
