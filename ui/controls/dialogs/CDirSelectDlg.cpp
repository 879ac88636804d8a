#include "ui/controls/dialogs/CDirSelectDlg.h"

#include <commdlg.h>
#include <dlgs.h>

bool CDirSelectDlg::OnInitDialog()
{
    if (!CFileDialog::OnInitDialog())
        return true;
    // The hook child's parent is the system dialog that holds the controls.
    HWND dialog = ::GetParent(m_hWnd);
    if (!dialog)
        return true;
    ::SetDlgItemTextA(dialog, IDOK, "OK");
    return true;
}

void CDirSelectDlg::OnFolderChange()
{
    // After a typed folder was gone to, the field would hold nothing or the
    // folder's name: the starting name makes OK take the folder shown. Posted,
    // as the dialog clears the field after it has told of the change.
    HWND dialog = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!dialog || name_.empty())
        return;
    for (int field : {cmb13, edt1})
        if (::GetDlgItem(dialog, field))
            ::PostMessageA(dialog, CDM_SETCONTROLTEXT, WPARAM(field), LPARAM(name_.c_str()));
}
