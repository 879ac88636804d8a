/*
 * Hands the dialog's resource and parent to the one-slider base.
 */
#include "filters/dialogs/artistic/FilterScratchDlg.h"

FilterScratchDlg::FilterScratchDlg(CWnd* parent) : OneSliderDialog(IDD_FILTER_SCRATCH, parent) {}
