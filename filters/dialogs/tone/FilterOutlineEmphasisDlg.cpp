/*
 * Passes the dialog's resource id and parent to the one-slider base.
 */
#include "filters/dialogs/tone/FilterOutlineEmphasisDlg.h"

FilterOutlineEmphasisDlg::FilterOutlineEmphasisDlg(CWnd* parent) : OneSliderDialog(IDD_FILTER_OUTLINEEMPHASIS, parent) {}
