/*
 * Restores a dialog's place when it opens, stores the place on WM_DESTROY, and saves the parameter
 * block from PostNcDestroy only if saveState is set and the last close was an OK. UseSavedState
 * clears the OK mark, so it must run before the dialog does. With no hook installed nothing is
 * restored or stored.
 */
#include "ui/controls/dialogs/CTarvDialog.h"

#include "ui/controls/dialogs/DialogStateHook.h"

FW_MESSAGES(CTarvDialog)
{
    return {
        fw::on<WM_DESTROY>(&CTarvDialog::OnDestroy),
    };
}

CTarvDialog::CTarvDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent), stateId(int(templateId)) {}

bool CTarvDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (DialogStateHook* store = dialogStateHook())
        store->RestoreWindowPos(this, stateId);
    return true;
}

void CTarvDialog::OnOK()
{
    stateChanged = true;
    CDialog::OnOK();
}

void CTarvDialog::OnCancel()
{
    // Takes back the mark of an earlier OK that left the dialog open.
    stateChanged = false;
    CDialog::OnCancel();
}

void CTarvDialog::OnDestroy()
{
    CDialog::OnDestroy();
    // Read again at each use, since the hook may change while the dialog lives.
    if (DialogStateHook* store = dialogStateHook())
        store->StoreWindowPos(this, stateId);
}

void CTarvDialog::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    if (!saveState || !stateChanged)
        return;
    if (DialogStateHook* store = dialogStateHook())
        store->SaveDialogState(*this, stateId);
}

bool CTarvDialog::UseSavedState(bool restore, bool save)
{
    if (restore)
        if (DialogStateHook* store = dialogStateHook())
            store->RestoreDialogState(*this, stateId);
    stateChanged = false;
    saveState = save;
    return true;
}

bool CTarvDialog::SetStateData(const void*, uint32_t) { return false; }
uint32_t CTarvDialog::GetStateSize() { return 0; }
bool CTarvDialog::GetStateData(void*, uint32_t) { return false; }
