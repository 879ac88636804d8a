#include "filters/dialogs/tone/FilterSolarizationDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterSolarizationDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_SOLARIZATION_BRIGHT, &FilterSolarizationDlg::OnBright),
        fw::control(BN_CLICKED, IDC_SOLARIZATION_DARK, &FilterSolarizationDlg::OnDark),
    };
}

FilterSolarizationDlg::FilterSolarizationDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_SOLARIZATION, parent, false)
{
}

bool FilterSolarizationDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    ChoiceControls::checkRadio(m_hWnd, {IDC_SOLARIZATION_BRIGHT, IDC_SOLARIZATION_DARK}, current().direction);
    return true;
}

void FilterSolarizationDlg::choose(int32_t direction)
{
    current().direction = direction;
    ChoiceControls::checkRadio(m_hWnd, {IDC_SOLARIZATION_BRIGHT, IDC_SOLARIZATION_DARK}, direction);
    UpdatePreview();
}
