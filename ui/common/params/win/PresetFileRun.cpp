/*
 * Runs the file dialog for an owner and, after a failure, moves the focus to the owner's default
 * button; a cancelled dialog leaves the focus alone.
 */
#include "ui/common/params/win/PresetFileRun.h"

#include <windows.h>

#include "framework/App.h"
#include "ui/common/FileMessages.h"

void focusDefaultButton(CWnd* owner)
{
    if (!owner || !owner->m_hWnd)
        return;
    const LRESULT def = ::SendMessageA(owner->m_hWnd, DM_GETDEFID, 0, 0);
    // The reply holds the id in its low word, valid only with DC_HASDEFID in the high word.
    const int id = HIWORD(def) == DC_HASDEFID ? int(LOWORD(def)) : IDOK;
    HWND button = ::GetDlgItem(owner->m_hWnd, id);
    // A disabled or hidden button cannot usefully take the focus, so it then stays put.
    if (!button || !::IsWindowEnabled(button) || !(::GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE))
        return;
    // The dialog's own move keeps the default frame on the right button.
    ::SendMessageA(owner->m_hWnd, WM_NEXTDLGCTL, WPARAM(button), TRUE);
}

bool runPresetFileDialog(CParamFileIODlg& io, CWnd* owner)
{
    const INT_PTR result = io.DoModal();
    if (result == CParamFileIODlg::kFailed)
        focusDefaultButton(owner);
    return result == CParamFileIODlg::kLoaded;
}

void refusePresetFile(CWnd* owner)
{
    AfxMessageBox(books::kFileReadFailed, MB_OK | MB_ICONSTOP);
    focusDefaultButton(owner);
}
