/*
 * Offers a pattern from a list and a size by slider and edit. The base looks after the size pair;
 * the code here fills the list once the base has opened the dialog, copies a new selection into
 * the record and asks for the preview.
 */
#include "filters/dialogs/artistic/FilterLineGradationDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterLineGradationDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_LINEGRAD_TYPE, &FilterLineGradationDlg::OnTypeChanged),
    };
}

using QV::FilterLineGradationParam;

FilterLineGradationDlg::FilterLineGradationDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_LINE_GRADATION, parent, false),
      sizePair(IDC_LINEGRAD_SIZE_SLIDER, IDC_LINEGRAD_SIZE_EDIT, 3, &current().size, FilterLineGradationParam::kSizeMin,
               FilterLineGradationParam::kSizeMax)
{
    usePairs({{&sizeSlider, &sizePair}});
}

bool FilterLineGradationDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    ChoiceControls::fillList(m_hWnd, IDC_LINEGRAD_TYPE, {"縦線", "横線", "４５度線", "１３５度線", "三角", "四角"},
                             QV::LineGradationRecord::listRow(current().type));
    return true;
}

void FilterLineGradationDlg::OnTypeChanged()
{
    current().type = ChoiceControls::selection(m_hWnd, IDC_LINEGRAD_TYPE, current().type);
    UpdatePreview();
}

void FilterLineGradationDlg::OnDefaults()
{
    // The record is replaced first, since the list and the pair are both shown from it.
    current() = FilterLineGradationParam::defaults();
    ChoiceControls::selectItem(m_hWnd, IDC_LINEGRAD_TYPE, current().type);
    refreshPairs();
    UpdatePreview();
}
