#include "filters/dialogs/blocks/FilterTwistDlg.h"

#include "filters/dialogs/ChoiceControls.h"

using QV::FilterTwistParam;

FW_MESSAGES(FilterTwistDlg)
{
    return {fw::control(CBN_SELCHANGE, IDC_TWIST_DIRECTION, &FilterTwistDlg::OnDirectionChanged)};
}

FilterTwistDlg::FilterTwistDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_TWIST, parent, false),
      sizePair(IDC_TWIST_SIZE_SLIDER, IDC_TWIST_SIZE_EDIT, 3, &current().size, FilterTwistParam::kSizeMin,
               FilterTwistParam::kSizeMax)
{
    usePairs({{&sizeSlider, &sizePair}});
}

bool FilterTwistDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    ChoiceControls::fillList(m_hWnd, IDC_TWIST_DIRECTION, {"90度", "180度", "270度", "ﾗﾝﾀﾞﾑ"}, current().direction);
    return true;
}

void FilterTwistDlg::OnDirectionChanged()
{
    current().direction = ChoiceControls::selection(m_hWnd, IDC_TWIST_DIRECTION, current().direction);
    UpdatePreview();
}

void FilterTwistDlg::OnDefaults()
{
    SliderPairsDialog::OnDefaults();
    ChoiceControls::selectItem(m_hWnd, IDC_TWIST_DIRECTION, current().direction);
}
