/*
 * Edits a track's message and shows it during playback. installMacroPlayerSeams hands the player
 * the shared gDialogs object and the Shift+Esc poll, and Play reaches both through those pointers.
 * Each askContinue or showStop call builds its own modal dialog, so no text or result carries over
 * from one message to the next.
 */
#include "ui/books/recorder/MacroMessageDialogs.h"

#include <windows.h>

#include <string>

namespace {

std::string itemText(HWND dlg, int id)
{
    HWND w = ::GetDlgItem(dlg, id);
    if (!w)
        return {};
    const int n = ::GetWindowTextLengthA(w);
    // The extra byte takes the terminator GetWindowTextA writes; the resize then trims the string
    // to the bytes copied.
    std::string s(size_t(n > 0 ? n : 0) + 1, '\0');
    const int got = ::GetWindowTextA(w, s.data(), n + 1);
    s.resize(size_t(got > 0 ? got : 0));
    return s;
}

bool shiftEscapeHeld()
{
    // The high bit means the key is down now, so both must be held at the moment the player polls,
    // before a track starts.
    return (::GetAsyncKeyState(VK_SHIFT) & 0x8000) && (::GetAsyncKeyState(VK_ESCAPE) & 0x8000);
}

MacroMessageDialogs gDialogs;

}   // namespace

bool CMacroGetMessage::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, kTextId, EM_LIMITTEXT, kLimit, 0);
    ::SetDlgItemTextA(m_hWnd, kTextId, text.c_str());
    ::CheckDlgButton(m_hWnd, kContinueId, continueAllowed ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void CMacroGetMessage::OnOK()
{
    std::string t = itemText(m_hWnd, kTextId);
    // The size is in bytes: 51 two-byte characters make 102 and are refused, 50 pass.
    if (t.size() > size_t(kLimit))
        return;   // refused: the dialog stays
    text = std::move(t);
    continueAllowed = ::IsDlgButtonChecked(m_hWnd, kContinueId) == BST_CHECKED;
    CTarvDialog::OnOK();
}

bool CMacroPutMessage::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, kTextId, text.c_str());
    return true;
}

void CMacroPutMessage::OnOK()
{
    result = 1;
    CDialog::OnOK();
}

void CMacroPutMessage::OnCancel()
{
    // result starts at 1, so without this a closed dialog would tell the player to go on.
    result = 2;   // "停止", Esc and the close box
    CDialog::OnCancel();
}

bool CMacroPutMessage2::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, CMacroPutMessage::kTextId, text.c_str());
    return true;
}

bool MacroMessageDialogs::askContinue(const char* text)
{
    CMacroPutMessage dlg;
    dlg.text = text ? text : "";
    if (dlg.DoModal() == -1)
        return false;   // no dialog: stop rather than go on unasked
    return dlg.result == 1;
}

void MacroMessageDialogs::showStop(const char* text)
{
    CMacroPutMessage2 dlg;
    dlg.text = text ? text : "";
    dlg.DoModal();
}

void installMacroPlayerSeams()
{
    setMacroMessages(&gDialogs);
    setMacroAbortPoll(shiftEscapeHeld);
}
