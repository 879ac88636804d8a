/*
 * Binds a size pair, a checkbox and a shape list to the current record, and fills the record's
 * colour from the panel when the dialog opens.
 */
#include "filters/dialogs/patterns/FilterPileupDlg.h"

using QV::FilterPileupParam;

FilterPileupDlg::FilterPileupDlg(CWnd* parent)
    : PanelColoursDialog(IDD_FILTER_PILEUP, parent, false),
      sizePair(IDC_PILEUP_SIZE_SLIDER, IDC_PILEUP_SIZE_EDIT, 3, &current().size, FilterPileupParam::kSizeMin,
               FilterPileupParam::kSizeMax)
{
    usePairs({{&sizeSlider, &sizePair}});
    useChecks({{IDC_PILEUP_VARY, &current().vary}});
    useLists({{IDC_PILEUP_SHAPE, {"丸", "四角", "三角"}, &current().shape}});
}

bool FilterPileupDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    FilterPileupParam& r = current();
    // Copied on opening alone: OnDefaults does not repeat it, so the colour from the defaults
    // stays in the record.
    r.r = backColour.r, r.g = backColour.g, r.b = backColour.b, r.a = backColour.a;
    return true;
}

void FilterPileupDlg::OnDefaults()
{
    // The ground turns black until the dialog opens again.
    SliderPairsDialog::OnDefaults();
    UpdatePreview();
}
