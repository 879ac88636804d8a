// The recorder list's per-row controls: the name box and the twelve buttons
// of the current row, placed, shown, enabled and checked by the model's
// states, and what each does when clicked.
#include <windows.h>

#include <string>

#include "framework/App.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/CEleMacroKeyDlg.h"
#include "ui/books/recorder/CEleMacroView.h"
#include "ui/books/recorder/MacroMessageDialogs.h"
#include "ui/books/recorder/TvkEleMacro.h"
#include "ui/controls/PaletteDialog.h"

namespace {

// One button of the table below. x and width are in pixels from the list's left edge; the height
// and the offset from the row's top are the same for all. recorderRow tells which kind of row
// shows the button: true for a recorder, false for a track.
struct ButtonPlace {
    UINT id;
    int x, width;
    DWORD style;
    int icon, iconWidth, iconHeight;
    bool recorderRow;
};

constexpr DWORD kPush = BS_PUSHBUTTON | BS_ICON;
// Not an automatic radio button: a click leaves its check alone, and UpdateControls sets it from
// the model, so a pressed look means a state the model reports.
constexpr DWORD kRadio = BS_RADIOBUTTON | BS_PUSHLIKE | BS_ICON;

// Entry i describes buttons[i], so the two arrays share one order. Recorder and track buttons may
// use the same x, as 171 for both stop buttons, because one kind is hidden while the other shows.
// Menu has no BS_ICON, so it gets a caption and font instead.
constexpr ButtonPlace kPlaces[CEleMacroView::kButtonCount] = {
    {CEleMacroView::Expand, 26, 48, kPush, 600, 42, 10, true},
    {CEleMacroView::Key, 75, 40, kPush, 601, 33, 10, true},
    {CEleMacroView::Menu, 120, 48, BS_AUTOCHECKBOX | BS_PUSHLIKE, 604, 24, 10, true},
    {CEleMacroView::StopRec, 171, 22, kPush, 593, 11, 11, true},
    {CEleMacroView::RecordRec, 194, 22, kRadio, 594, 11, 11, true},
    {CEleMacroView::PlayRec, 217, 22, kRadio, 595, 11, 11, true},
    {CEleMacroView::Reset, 26, 55, kPush, 602, 33, 10, false},
    {CEleMacroView::Message, 82, 59, kPush, 603, 33, 10, false},
    {CEleMacroView::MessageOn, 148, 22, kRadio, 599, 11, 11, false},
    {CEleMacroView::StopTrack, 171, 22, kPush, 597, 11, 11, false},
    {CEleMacroView::RecordTrack, 194, 22, kRadio, 594, 11, 11, false},
    {CEleMacroView::PlayTrack, 217, 22, kRadio, 596, 11, 11, false},
};

constexpr int kRecordingIcon = 605;
constexpr int kRecordIcon = 594;
constexpr int kNameLimit = 260;

// Reads through a buffer one byte longer for the terminator; a window without text gives an empty
// string.
std::string windowText(HWND w)
{
    const int n = ::GetWindowTextLengthA(w);
    std::string s(size_t(n > 0 ? n : 0) + 1, '\0');
    const int got = ::GetWindowTextA(w, s.data(), n + 1);
    s.resize(size_t(got > 0 ? got : 0));
    return s;
}

}   // namespace

// Null for an id outside the table, which is how OnCommand tells these buttons from other
// controls.
CCmdButton* CEleMacroView::button(UINT id)
{
    for (int i = 0; i < kButtonCount; ++i)
        if (kPlaces[i].id == id)
            return &buttons[i];
    return nullptr;
}

// The first child that fails stops the rest, and the function returns false before the store is
// loaded or the book registered.
bool CEleMacroView::CreateControls()
{
    if (!m_hWnd)
        return false;
    bool ok = nameBox.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, CRect(26, 3, 238, 18),
                               this, kNameBoxId);
    if (ok) {
        nameBox.LimitText(kNameLimit);
        if (HFONT font = CPaletteDialog::PaletteFont())
            nameBox.SetFont(font, false);
    }
    for (int i = 0; ok && i < kButtonCount; ++i) {
        const ButtonPlace& p = kPlaces[i];
        const char* text = p.id == Menu ? "ﾒﾆｭｰ" : "";
        ok = buttons[i].Create(text, p.style, CRect(p.x, 20, p.x + p.width, 35), this, p.id);
        if (ok && (p.style & BS_ICON))
            buttons[i].CButton::SetIcon(loadProgramIcon(p.icon, p.iconWidth, p.iconHeight));
        else if (ok)
            buttons[i].SetFont(CPaletteDialog::PaletteFont(), false);
    }
    ok = ok && dropMarker.Create("", SS_BLACKRECT, CRect(0, 0, 243, 2), this, 0xFFFF);
    if (!ok)
        return false;
    // The store is loaded before the book becomes the recording target, and the controls are set
    // last so they show what loading left as the current row.
    LoadStore();
    setMacroBook(&book);
    UpdateControls();
    return true;
}

// One set of controls serves the whole list: it is moved onto the current row, and the buttons of
// the other row kind are hidden. With the current item on visible row 2, top is 74 and the buttons
// span 94 to 109. A negative row means the item is scrolled out or folded away, and everything is
// hidden.
void CEleMacroView::UpdateControls()
{
    if (!nameBox.m_hWnd)
        return;
    const RecorderBook::ControlStates s = book.controlStates();
    const int row = book.visibleRow(book.current());
    const int top = row * RecorderBook::kRowHeight;
    const bool shown = row >= 0;
    // SetWindowText sends EN_CHANGE before it returns; with the flag set, OnNameChange ignores it
    // instead of writing the name back to the model.
    loadingControls = true;
    const bool recorderRow = s.recorderGroup && shown;
    const bool trackRow = s.trackGroup && shown;
    if (recorderRow) {
        CMacro* r = book.recorder(book.current().recorder);
        const char* name = r->name.text() ? r->name.text() : "";
        // Rewriting equal text would throw the caret to the start, and a refresh can come while
        // the user types in the box.
        if (windowText(nameBox.m_hWnd) != name)
            nameBox.SetWindowText(name);
        nameBox.MoveWindow(26, top + 3, 212, 15, true);
        if (CCmdButton* m = button(Menu))
            m->SetCheck(r->menu ? BST_CHECKED : BST_UNCHECKED);
    }
    if (trackRow)
        button(MessageOn)->SetCheck(book.track(book.current())->messageOn ? BST_CHECKED : BST_UNCHECKED);
    nameBox.ShowWindow(recorderRow ? SW_SHOWNA : SW_HIDE);
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonPlace& p = kPlaces[i];
        CCmdButton& b = buttons[i];
        const bool visible = p.recorderRow ? recorderRow : trackRow;
        if (visible)
            b.MoveWindow(p.x, top + 20, p.width, 15, true);
        b.ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
        bool enabled = true;
        switch (p.id) {
        case RecordRec:
        case RecordTrack:
            enabled = s.recordEnabled;
            b.SetCheck(s.recordPressed ? BST_CHECKED : BST_UNCHECKED);
            // Any image number other than the recording one falls back to the plain record icon.
            b.CButton::SetIcon(loadProgramIcon(s.recordImage == kRecordingIcon ? kRecordingIcon : kRecordIcon, 11, 11));
            break;
        case StopRec:
        case StopTrack: enabled = s.stopEnabled; break;
        case PlayRec:
        case PlayTrack:
            enabled = s.playEnabled;
            b.SetCheck(s.playPressed ? BST_CHECKED : BST_UNCHECKED);
            break;
        case Reset:
        case Message:
        case MessageOn: enabled = s.trackEditEnabled; break;
        // Expand, Key and Menu are locked during playback. Play reads the recorder's expanded
        // state once at its start, so folding it midway would put its row count off.
        default: enabled = !book.playing(); break;
        }
        b.EnableWindow(enabled);
    }
    loadingControls = false;
}

// Messages from the name box end here whatever their code; a button's are taken only for
// BN_CLICKED, and the rest go to the base class.
bool CEleMacroView::OnCommand(WPARAM wp, LPARAM lp)
{
    const UINT id = LOWORD(wp);
    const UINT code = HIWORD(wp);
    if (id == kNameBoxId) {
        if (code == EN_CHANGE)
            OnNameChange();
        return true;
    }
    if (button(id) && code == BN_CLICKED) {
        OnButton(id);
        return true;
    }
    return CStatic::OnCommand(wp, lp);
}

void CEleMacroView::OnNameChange()
{
    // Track -1 stands for the recorder's own row; a track row has no name to edit.
    if (loadingControls || book.current().track != -1)
        return;
    book.setName(book.current().recorder, windowText(nameBox.m_hWnd).c_str());
}

// Each case passes the click to the model, and the closing refresh redraws the controls from the
// state that results, so the buttons come out right even when the model turned the command down.
void CEleMacroView::OnButton(UINT id)
{
    const RecorderItem cur = book.current();
    switch (id) {
    case Expand: book.toggleExpanded(cur.recorder); break;
    case Key: EditKey(); focusMainWindow(); break;
    // An automatic check box has already flipped when its click arrives, so the new check is the
    // value to store. MessageOn does not flip by itself, so there the model toggles its own flag.
    case Menu: book.setMenuFlag(cur.recorder, button(Menu)->GetCheck() == BST_CHECKED); break;
    case StopRec: book.stopRecording(); break;
    case StopTrack:
        book.stopRecording();
        focusMainWindow();
        break;
    case RecordRec: book.recordAtRecorder(); break;
    case RecordTrack: book.recordAfterTrack(); break;
    case PlayRec:
    case PlayTrack: book.Play(false, false); break;
    case Reset: ResetTrack(); focusMainWindow(); break;
    case Message: EditMessage(); focusMainWindow(); break;
    case MessageOn: book.toggleMessageOn(cur); break;
    default: break;
    }
    refresh();
}

void CEleMacroView::EditKey()
{
    const int index = book.current().recorder;
    CMacro* r = book.recorder(index);
    if (!r || book.current().track != -1 || book.playing())
        return;
    CEleMacroKeyDlg dlg;
    book.usedKeys(index, dlg.usedKeys);
    // Virtual keys become dialog numbers by taking off 112: F5 is 116 and opens as 4, and adding
    // 112 afterwards restores it. A key outside the range opens as 0, none, which is also stored
    // as 0.
    dlg.keyNumber = r->functionKey >= CMacro::kFirstKey && r->functionKey <= CMacro::kLastKey ? r->functionKey - 112 : 0;
    dlg.shift = r->shift;
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog's loop may have run anything: look the recorder up again.
    if (book.recorder(index) != r)
        return;
    book.setKey(index, dlg.keyNumber == 0 ? 0 : 112 + dlg.keyNumber, dlg.shift != 0);
}

void CEleMacroView::EditMessage()
{
    const RecorderItem cur = book.current();
    CMacroCmd* t = book.track(cur);
    if (!t || book.playing())
        return;
    CMacroGetMessage dlg;
    dlg.text = t->message.text() ? t->message.text() : "";
    dlg.continueAllowed = t->continueAllowed;
    // The same item must still lead to the same track after the modal loop; otherwise the edit is
    // dropped rather than written to another track.
    if (dlg.DoModal() != IDOK || book.track(cur) != t)
        return;
    book.setMessage(cur, dlg.text.c_str(), dlg.continueAllowed != 0);
}

void CEleMacroView::ResetTrack()
{
    CMacroCmd* t = book.track(book.current());
    if (!t || book.playing())
        return;
    // Only a step with a dialog has settings to ask for again. ReplayForReset then runs the step
    // with both flags on; for a disabled track it returns 2 without running anything.
    if (!t->step() || !t->step()->HasDialog()) {
        AfxMessageBox("このトラックは再設定できません", MB_OK);
        return;
    }
    t->ReplayForReset();
}
