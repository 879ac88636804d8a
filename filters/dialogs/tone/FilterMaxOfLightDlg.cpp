/*
 * Passes the dialog's resource id and parent to the one-slider base.
 */
#include "filters/dialogs/tone/FilterMaxOfLightDlg.h"

FilterMaxOfLightDlg::FilterMaxOfLightDlg(CWnd* parent) : OneSliderDialog(IDD_FILTER_MAXOFLIGHT, parent) {}
