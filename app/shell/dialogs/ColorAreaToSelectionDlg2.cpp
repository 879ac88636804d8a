#include "app/shell/dialogs/ColorAreaToSelectionDlg2.h"

// The adding dialog's behaviour throughout; only the template differs.
static_assert(ColorAreaToSelectionDlg2::kTemplate != ColorAreaToSelectionDlg::kTemplate);
