#include "filters/dialogs/tone/FilterNoiseDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterNoiseDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_NOISE_COLOUR, &FilterNoiseDlg::OnColourChanged),
    };
}

FilterNoiseDlg::FilterNoiseDlg(CWnd* parent) : FilterNoiseBase(IDD_FILTER_NOISE, parent) {}

bool FilterNoiseDlg::OnInitDialog()
{
    FilterNoiseBase::OnInitDialog();
    ChoiceControls::fillList(m_hWnd, IDC_NOISE_COLOUR, {"ﾓﾉﾄｰﾝ", "ｶﾗｰ", "赤", "黄", "緑", "ｼｱﾝ", "青", "ﾏｾﾞﾝﾀ"},
                             current().colour);
    return true;
}

void FilterNoiseDlg::OnColourChanged()
{
    current().colour = ChoiceControls::selection(m_hWnd, IDC_NOISE_COLOUR, current().colour);
    UpdatePreview();
}

void FilterNoiseDlg::OnDefaults()
{
    FilterNoiseBase::OnDefaults();
    ChoiceControls::selectItem(m_hWnd, IDC_NOISE_COLOUR, current().colour);
}
