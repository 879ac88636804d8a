/*
 * Passes the dialog's resource id and parent to the one-slider base.
 */
#include "filters/dialogs/tone/FilterPostalizationDlg.h"

FilterPostalizationDlg::FilterPostalizationDlg(CWnd* parent) : OneSliderDialog(IDD_FILTER_POSTALIZATION, parent) {}
