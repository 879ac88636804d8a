#include "filters/dialogs/tone/FilterInterlaceDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterInterlaceDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_INTERLACE_EVEN, &FilterInterlaceDlg::OnEven),
        fw::control(BN_CLICKED, IDC_INTERLACE_ODD, &FilterInterlaceDlg::OnOdd),
        fw::control(BN_CLICKED, IDC_INTERLACE_AVERAGE, &FilterInterlaceDlg::OnAverage),
        fw::control(BN_CLICKED, IDC_INTERLACE_COPY, &FilterInterlaceDlg::OnCopy),
    };
}

FilterInterlaceDlg::FilterInterlaceDlg(CWnd* parent) : FilterRecordDialog(IDD_FILTER_INTERLACE, parent, false) {}

bool FilterInterlaceDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    ChoiceControls::checkRadio(m_hWnd, {IDC_INTERLACE_EVEN, IDC_INTERLACE_ODD}, current().baseLine);
    ChoiceControls::checkRadio(m_hWnd, {IDC_INTERLACE_AVERAGE, IDC_INTERLACE_COPY}, current().method);
    return true;
}

void FilterInterlaceDlg::set(int32_t QV::FilterInterlaceParam::*field, int32_t value)
{
    current().*field = value;
    UpdatePreview();
}
