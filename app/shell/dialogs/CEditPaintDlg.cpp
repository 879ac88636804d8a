/*
 * Routes edits of the opacity field to the inherited OnOpacityChanged handler.
 */
#include "app/shell/dialogs/CEditPaintDlg.h"

#include "framework/Controls.h"

FW_MESSAGES(CEditPaintDlg)
{
    return {
        fw::control(EN_CHANGE, kOpacity, &CEditPaintDlg::OnOpacityChanged),
    };
}
