#include "app/shell/dialogs/CSelectExtendDlg2.h"

// The grow dialog's behaviour throughout; only the template differs.
static_assert(CSelectExtendDlg2::kTemplate != CSelectExtendDlg::kTemplate);
