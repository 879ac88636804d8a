/*
 * Passes the dialog's resource id and parent to the one-slider base.
 */
#include "filters/dialogs/tone/FilterMinOfLightDlg.h"

FilterMinOfLightDlg::FilterMinOfLightDlg(CWnd* parent) : OneSliderDialog(IDD_FILTER_MINOFLIGHT, parent) {}
