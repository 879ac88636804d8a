/*
 * Hands the dialog's resource and parent to the one-slider base.
 */
#include "filters/dialogs/artistic/FilterOilpictureDlg.h"

FilterOilpictureDlg::FilterOilpictureDlg(CWnd* parent) : OneSliderDialog(IDD_FILTER_OILPICTURE, parent) {}
