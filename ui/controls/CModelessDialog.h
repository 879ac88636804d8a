#pragma once
// The base of the program's modeless dialogs: OK saves the controls into
// the members and closes (a value the exchange refuses keeps the dialog
// open), Cancel closes, and the object deletes itself once its window is
// gone. Create it with new; a dialog that another owner deletes overrides
// PostNcDestroy.
#include "framework/Dialog.h"

class CModelessDialog : public CDialog {
public:
    using CDialog::CDialog;
    ~CModelessDialog() override;

    void OnOK() override;
    void OnCancel() override;
    // Closes the dialog.
    virtual void Close();
    void PostNcDestroy() override;

private:
    // Deleted while its window was there: the window goes without a
    // second delete.
    bool inDestructor_ = false;
};
