#include "filters/dialogs/patterns/FilterPileupDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterPileupDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_PILEUP_SHAPE, &FilterPileupDlg::OnShapeChanged),
    };
}

using QV::FilterPileupParam;

FilterPileupDlg::FilterPileupDlg(CWnd* parent)
    : PanelColoursDialog(IDD_FILTER_PILEUP, parent, false),
      sizePair(IDC_PILEUP_SIZE_SLIDER, IDC_PILEUP_SIZE_EDIT, 3, &current().size, FilterPileupParam::kSizeMin,
               FilterPileupParam::kSizeMax)
{
    usePairs({{&sizeSlider, &sizePair}});
    useChecks({{IDC_PILEUP_VARY, &current().vary}});
}

bool FilterPileupDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    ChoiceControls::fillList(m_hWnd, IDC_PILEUP_SHAPE, {"丸", "四角", "三角"}, current().shape);
    initPairs();
    FilterPileupParam& r = current();
    r.r = backColour.r, r.g = backColour.g, r.b = backColour.b, r.a = backColour.a;
    return true;
}

void FilterPileupDlg::OnShapeChanged()
{
    current().shape = ChoiceControls::selection(m_hWnd, IDC_PILEUP_SHAPE, current().shape);
    UpdatePreview();
}

void FilterPileupDlg::OnDefaults()
{
    // The ground turns black until the dialog opens again.
    lastPreviewed().tag = 0;
    current() = FilterPileupParam::defaults();
    ChoiceControls::selectItem(m_hWnd, IDC_PILEUP_SHAPE, current().shape);
    showButtons();
    refreshPairs();
    UpdatePreview();
}
