#include "ui/controls/dialogs/CDirSelectDlg.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

CDirSelectDlg::CDirSelectDlg(bool openDialog, const char* defExt, const char* fileName, DWORD flags,
                             const char* filter, CWnd* parent)
    : CFileDialog(openDialog, defExt, nullptr, flags, filter, parent), name_(fileName ? fileName : "")
{
}

bool CDirSelectDlg::Choose(CWnd* parent, const char* title, const std::string& startFolder, const char* filter,
                           std::string& path, int& entry)
{
    // Names are validated, so that a typed folder is gone to, not taken as
    // a file's name in its parent.
    CDirSelectDlg dlg(true, nullptr, "　", OFN_HIDEREADONLY, filter, parent);
    dlg.m_ofn.lpstrTitle = title;
    dlg.m_ofn.lpstrInitialDir = startFolder.empty() ? nullptr : startFolder.c_str();
    dlg.m_ofn.nFilterIndex = DWORD(entry);
    if (dlg.DoModal() != IDOK)
        return false;
    path = dlg.m_szFileName;
    entry = int(dlg.m_ofn.nFilterIndex);
    return !path.empty();
}

bool CDirSelectDlg::OnInitDialog()
{
    if (!CFileDialog::OnInitDialog())
        return true;
    // The hook child's parent is the system dialog that holds the controls.
    HWND dialog = ::GetParent(m_hWnd);
    if (!dialog)
        return true;
    ::SetDlgItemTextA(dialog, IDOK, "OK");
    if (!name_.empty())
        ::SetWindowSubclass(dialog, SystemProc, 0, reinterpret_cast<DWORD_PTR>(this));
    return true;
}

void CDirSelectDlg::OnFolderChange()
{
    // After a typed folder was gone to, the field would hold nothing or the
    // folder's name: emptied, OK takes the folder shown. Posted, as the
    // dialog clears the field after it has told of the change.
    HWND dialog = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!dialog || name_.empty())
        return;
    for (int field : {cmb13, edt1})
        if (::GetDlgItem(dialog, field))
            ::PostMessageA(dialog, CDM_SETCONTROLTEXT, WPARAM(field), LPARAM(""));
}

LRESULT CALLBACK CDirSelectDlg::SystemProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self)
{
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
        // The dialog's own reading of the field (the field may be a control
        // whose window text is not what it shows); the answer is the size
        // the text needs with its end, a text longer than the buffer too.
        char typed[MAX_PATH] = {};
        const LRESULT size = ::SendMessageA(w, CDM_GETSPEC, sizeof typed, LPARAM(typed));
        if (size <= 1 && !typed[0]) {
            const char* name = reinterpret_cast<const CDirSelectDlg*>(self)->name_.c_str();
            for (int field : {cmb13, edt1})
                if (::GetDlgItem(w, field))
                    ::SendMessageA(w, CDM_SETCONTROLTEXT, WPARAM(field), LPARAM(name));
        }
    } else if (msg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(w, SystemProc, id);
    }
    return ::DefSubclassProc(w, msg, wp, lp);
}
