/*
 * Binds one pair of radio buttons to the direction of the solarisation record.
 */
#include "filters/dialogs/tone/FilterSolarizationDlg.h"

FilterSolarizationDlg::FilterSolarizationDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_SOLARIZATION, parent, false)
{
    useRadios({{{IDC_SOLARIZATION_BRIGHT, IDC_SOLARIZATION_DARK}, &current().direction}});
}
