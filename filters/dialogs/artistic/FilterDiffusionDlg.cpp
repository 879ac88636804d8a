/*
 * Hands the dialog's resource and parent to the one-slider base.
 */
#include "filters/dialogs/artistic/FilterDiffusionDlg.h"

FilterDiffusionDlg::FilterDiffusionDlg(CWnd* parent) : OneSliderDialog(IDD_FILTER_DIFFUSION, parent) {}
