/*
 * Ties the patchwork record to pairs, radio buttons, check boxes and a type list, and greys the
 * threshold where the type doesn't use it. enableThreshold reads the type from the record, so it
 * runs after whatever may have changed it: opening, a choice or the defaults.
 */
#include "filters/dialogs/blocks/FilterPatchworkDlg.h"

using QV::FilterPatchworkParam;

FilterPatchworkDlg::FilterPatchworkDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_PATCHWORK, parent, false),
      sizePair(IDC_PATCHWORK_SIZE_SLIDER, IDC_PATCHWORK_SIZE_EDIT, 3, &current().size, FilterPatchworkParam::kSizeMin,
               FilterPatchworkParam::kSizeMax),
      thresholdPair(IDC_PATCHWORK_THRESHOLD_SLIDER, IDC_PATCHWORK_THRESHOLD_EDIT, 2, &current().threshold,
                    FilterPatchworkParam::kThresholdMin, FilterPatchworkParam::kThresholdMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&thresholdSlider, &thresholdPair}});
    useRadios({{{IDC_PATCHWORK_SQUARES, IDC_PATCHWORK_TRIANGLES}, &current().shape}});
    useChecks({{IDC_PATCHWORK_PHASE, &current().phase}, {IDC_PATCHWORK_STEADY, &current().steady}});
    useLists({{IDC_PATCHWORK_TYPE, {"輝度", "白黒", "ﾁｪｯｸ模様", "ﾗﾝﾀﾞﾑ"}, &current().type}});
}

bool FilterPatchworkDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    enableThreshold();
    return true;
}

// The threshold means something for the brightness and black-and-white
// types only.
void FilterPatchworkDlg::enableThreshold()
{
    // The type is the list index: 0 (輝度) and 1 (白黒) enable the three controls, 2 (ﾁｪｯｸ模様) and 3
    // (ﾗﾝﾀﾞﾑ) grey them. The threshold value itself is kept.
    const bool on = current().type < 2;
    for (int id : {IDC_PATCHWORK_THRESHOLD_LABEL, IDC_PATCHWORK_THRESHOLD_SLIDER, IDC_PATCHWORK_THRESHOLD_EDIT})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), on);
}

void FilterPatchworkDlg::OnDefaults()
{
    SliderPairsDialog::OnDefaults();
    enableThreshold();
}
