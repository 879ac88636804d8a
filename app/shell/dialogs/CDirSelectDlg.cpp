#include "app/shell/dialogs/CDirSelectDlg.h"

#include <cstring>

namespace {
BOOL CALLBACK disableEdit(HWND child, LPARAM)
{
    char name[16];
    if (::GetClassNameA(child, name, sizeof name) && std::strcmp(name, "Edit") == 0)
        ::EnableWindow(child, FALSE);
    return TRUE;
}
} // namespace

bool CDirSelectDlg::OnInitDialog()
{
    if (!CFileDialog::OnInitDialog())
        return true;
    // The hook child's parent is the system dialog that holds the controls.
    HWND dialog = ::GetParent(m_hWnd);
    if (!dialog)
        return true;
    ::SetDlgItemTextA(dialog, IDOK, "OK");
    ::EnumChildWindows(dialog, disableEdit, 0);
    return true;
}
