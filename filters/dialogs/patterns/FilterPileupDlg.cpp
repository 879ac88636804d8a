#include "filters/dialogs/patterns/FilterPileupDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterPileupDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_PILEUP_SHAPE, &FilterPileupDlg::OnShapeChanged),
        fw::control(BN_CLICKED, IDC_PILEUP_VARY, &FilterPileupDlg::OnVary),
    };
}

using QV::FilterPileupParam;

FilterPileupDlg::FilterPileupDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_PILEUP, parent, false),
      sizePair(IDC_PILEUP_SIZE_SLIDER, IDC_PILEUP_SIZE_EDIT, 3, &current().size, FilterPileupParam::kSizeMin,
               FilterPileupParam::kSizeMax)
{
    usePairs({{&sizeSlider, &sizePair}});
}

bool FilterPileupDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    ChoiceControls::fillList(m_hWnd, IDC_PILEUP_SHAPE, {"丸", "四角", "三角"}, current().shape);
    initPairs();
    ::CheckDlgButton(m_hWnd, IDC_PILEUP_VARY, current().vary ? BST_CHECKED : BST_UNCHECKED);
    FilterPileupParam& r = current();
    r.r = backColour.r, r.g = backColour.g, r.b = backColour.b, r.a = backColour.a;
    return true;
}

void FilterPileupDlg::SetPanelColors(const QV::Color16& draw, const QV::Color16& back)
{
    drawColour = QV::Color16(draw.r, draw.g, draw.b, 0xFFFF);
    backColour = QV::Color16(back.r, back.g, back.b, 0xFFFF);
}

void FilterPileupDlg::OnShapeChanged()
{
    current().shape = ChoiceControls::selection(m_hWnd, IDC_PILEUP_SHAPE, current().shape);
    UpdatePreview();
}

void FilterPileupDlg::OnVary()
{
    current().vary = ::IsDlgButtonChecked(m_hWnd, IDC_PILEUP_VARY) == BST_CHECKED ? 1 : 0;
    UpdatePreview();
}

void FilterPileupDlg::OnDefaults()
{
    // The ground turns black until the dialog opens again.
    lastPreviewed().tag = 0;
    current() = FilterPileupParam::defaults();
    ChoiceControls::selectItem(m_hWnd, IDC_PILEUP_SHAPE, current().shape);
    ::CheckDlgButton(m_hWnd, IDC_PILEUP_VARY, BST_UNCHECKED);
    refreshPairs();
    UpdatePreview();
}
