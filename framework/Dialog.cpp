/*
 * Runs dialogs built from templates and moves values between their controls and variables. DoModal
 * loads the template, creates the window, disables the owner and runs its own message loop until
 * EndDialog sets a flag; Create makes a modeless window and leaves the loop to the program.
 * UpdateData calls DoDataExchange, where the DDX functions copy one value each, in the direction
 * set by m_bSaveAndValidate, and the DDV functions check it. A refused value throws DDXFailure,
 * which UpdateData turns into false, so OnOK keeps the dialog open. A DDV call must directly
 * follow the DDX call for its control, since a failure returns the focus to the control prepared
 * last.
 */
#include "framework/Dialog.h"

#include "framework/App.h"
#include "framework/Controls.h"
#include "framework/Frame.h"
#include "framework/Globals.h"
#include "framework/ModalState.h"
#include "framework/TestSeams.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// FALSE means not handled, so the system's default dialog processing goes on.
INT_PTR CALLBACK DlgProc(HWND, UINT, WPARAM, LPARAM)
{
    // Every message reaches the object through the subclass first.
    return FALSE;
}

// Tells the owner that a modal loop over it is idle. A window of another
// thread or program is not told: the send would wait on a loop that is
// not this one, maybe for ever.
void tellOwnerIdle(HWND owner, WPARAM kind, LPARAM from)
{
    // For a window that is already gone the thread id is 0, which matches no thread, so nothing is
    // sent then either.
    if (owner && ::GetWindowThreadProcessId(owner, nullptr) == ::GetCurrentThreadId())
        ::SendMessageA(owner, WM_ENTERIDLE, kind, from);
}

// Null means the template is missing. The memory belongs to the loaded module, so callers do not
// free it.
const void* LoadTemplate(UINT id)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));   // RT_DIALOG
    if (!res)
        return nullptr;
    HGLOBAL mem = LoadResource(module, res);
    return mem ? LockResource(mem) : nullptr;
}
} // namespace

FW_MESSAGES(CDialog)
{
    return {fw::raw(fw::WM_HELPHITTEST, &CDialog::OnHelpHitTest), fw::raw(WM_HELP, &CDialog::OnHelp)};
}

// The high part tells the two kinds apart: control 1001 (0x3E9) gives 0x103E9, and a dialog with
// template 130 (0x82) gives 0x20082.
LRESULT CDialog::OnHelpHitTest(WPARAM, LPARAM lp)
{
    // A control under the point answers its id, else the dialog its template.
    POINT p{short(LOWORD(lp)), short(HIWORD(lp))};
    // Takes client coordinates and returns the dialog itself when no child is there. Disabled
    // controls are still found, as only hidden ones are skipped.
    HWND child = ::ChildWindowFromPointEx(m_hWnd, p, CWP_SKIPINVISIBLE);
    if (child && child != m_hWnd) {
        int id = ::GetDlgCtrlID(child);
        // Labels commonly share 0xFFFF (or -1) as their id, which would name no single control, so
        // they fall through to the dialog's answer.
        if (id > 0 && id != 0xFFFF)
            return 0x10000 + id;
    }
    return 0x20000 + (m_nIDHelp ? m_nIDHelp : m_nIDTemplate);
}

CDialog::~CDialog()
{
    // Only the object registered for the window may destroy it; a temporary wrapper round the same
    // handle must leave it alone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        HWND h = m_hWnd;
        // Detach first: DestroyWindow sends messages at once, and they must not reach an object
        // whose derived parts are already destroyed. The handle was saved above so that it
        // outlasts the detaching.
        UnsubclassWindow();
        ::DestroyWindow(h);
    }
}

HWND CDialog::CreateFromTemplate(const void* tmpl, HWND parent)
{
    if (!tmpl)
        return nullptr;
    HWND h;
    {
        // The hook has to be in place during the call, because WM_INITDIALOG is sent before
        // CreateDialogIndirectParamA returns and must find this object bound. The block ends its
        // life right after.
        fw::detail::CreateHook hook(this);
        h = CreateDialogIndirectParamA(AfxGetResourceHandle(), static_cast<LPCDLGTEMPLATEA>(tmpl), parent, DlgProc, 0);
    }
    // Success needs this object still to be bound to the new window. If initialisation destroyed
    // or detached it, the caller gets null rather than a stale handle.
    if (!h || m_hWnd != h)
        return nullptr;
    return h;
}

// Keeps the template id for OnHelpHitTest. A null parent leaves an earlier m_pParentWnd in force,
// and a missing template ends in false.
bool CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    if (parent)
        m_pParentWnd = parent;
    return CreateIndirect(LoadTemplate(templateId), m_pParentWnd);
}

bool CDialog::CreateIndirect(const void* dialogTemplate, CWnd* parent)
{
    if (parent)
        m_pParentWnd = parent;
    // The main window stands in only when no parent is set at all. A parent object without a
    // window gives no owner.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
    return CreateFromTemplate(dialogTemplate, owner) != nullptr;
}

// Returns the value given to EndDialog, or -1 when the template is missing, creation fails, or the
// loop stops without EndDialog, as on WM_QUIT.
INT_PTR CDialog::DoModal()
{
    const void* tmpl = LoadTemplate(m_nIDTemplate);
    if (!tmpl)
        return -1;
    // A panel's dialog stands over the main window, a nested one over its dialog.
    const HWND owner = fw::ModalState::OwnerFor(m_pParentWnd);
    fw::ModalState modal(owner);
    // These are set before creation because OnInitDialog runs inside it and may call EndDialog.
    // The dialog is then not shown by the code below and the loop is skipped, but the result is
    // kept.
    m_bModal = true;
    m_bEnded = false;
    m_nModalResult = -1;
    if (!CreateFromTemplate(tmpl, owner)) {
        m_bModal = false;
        return -1;
    }
    bool disabled = false;
    // Only an owner that was enabled is disabled here, and disabled remembers it. An owner some
    // outer dialog had already disabled must stay so afterwards.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabled = true;
    }
    // Its loop answers marks (fw::WM_QUEUEMARK): the property says so from
    // the start, with a number no mark carries.
    if (m_hWnd)
        ::SetPropA(m_hWnd, fw::kQueueMarkProp, reinterpret_cast<HANDLE>(1));
    // A template without WS_VISIBLE is shown here, once initialisation has filled and placed it.
    if (!m_bEnded && m_hWnd && !::IsWindowVisible(m_hWnd))
        ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    // Runs with the dialog created and before the first message is fetched. The hook may end the
    // dialog, as the loop tests the flags first.
    if (fw::detail::g_nextDialogHook && !m_bEnded && m_hWnd)
        fw::detail::g_nextDialogHook(this);
    MSG msg;
    bool quit = false;
    int quitCode = 0;
    // Ends either through EndDialog or because the window itself has gone.
    while (!m_bEnded && m_hWnd) {
        // A mark posted to this dialog is answered once its queue is empty.
        if (fw::QueueMarkPending() && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            fw::AnswerQueueMark(m_hWnd);
        // As the system's dialogs do, the owner hears each time the loop
        // runs out of messages: it has no idle pass of its own meanwhile.
        if (owner && !(::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & DS_NOIDLEMSG) &&
            !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            tellOwnerIdle(owner, MSGF_DIALOGBOX, LPARAM(m_hWnd));
            // The owner's handler ran inside that send and may have closed the dialog. Without
            // this test GetMessage could wait for a message that never comes.
            if (m_bEnded || !m_hWnd)
                break;
        }
        BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
        // WM_QUIT is meant for the whole thread, but this loop has just taken it. Its code is kept
        // and posted again after clean-up, so that the outer loop ends too.
        if (r == 0) {
            quit = true;
            quitCode = int(msg.wParam);
            break;
        }
        // On an error msg holds nothing fit to dispatch.
        if (r == -1)
            continue;
        // The dialog and its controls see their messages first (tips, tabbing, Esc, Enter).
        bool done = false;
        // The loop serves the whole thread, so messages for other windows also arrive; they skip
        // the walk below and are dispatched directly.
        bool ours = msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd);
        // Climbs from the target window to the dialog and lets each bound object look at the
        // message until one takes it.
        for (HWND h = ours ? msg.hwnd : nullptr; h && !done; h = ::GetParent(h)) {
            if (CWnd* w = CWnd::FromHandlePermanent(h)) {
                try {
                    // An exception counts as not handled. Letting it out of the loop would skip
                    // the clean-up below and leave the owner disabled.
                    done = w->PreTranslateMessage(&msg);
                } catch (...) {
                    done = false;
                }
            }
            // Stops at the dialog or at a window that is no child, because GetParent on a popup
            // returns its owner, which lies outside this chain.
            if (h == m_hWnd || !(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
                break;
        }
        if (!done) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    // The owner comes back before the dialog goes, so focus returns to it.
    if (disabled)
        ::EnableWindow(owner, TRUE);
    // Activates the owner only if this dialog is still the active window, so it does not take the
    // focus from another one.
    if (owner && m_hWnd && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    // Null when the window was destroyed while the loop ran; there is nothing left to hide or
    // destroy then.
    if (m_hWnd) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        DestroyWindow();
    }
    if (quit)
        ::PostQuitMessage(quitCode);
    m_bModal = false;
    return m_nModalResult;
}

// In the modal case it just records the result; the window lives until DoModal's loop notices.
// Code after the call still runs with valid controls, and a second call before then replaces the
// result.
void CDialog::EndDialog(int result)
{
    if (m_bModal) {
        m_nModalResult = result;
        m_bEnded = true;
        // Wake the loop if it waits.
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
    } else if (m_hWnd) {
        ::EndDialog(m_hWnd, result);
    }
}

// True lets the system put the focus on the first control. An override that sets the focus itself
// returns false.
bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

// When a field is refused the user has been told and the dialog stays open.
void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Only DDXFailure becomes false; other exceptions go on to the caller. Variables exchanged before
// the refused field keep their new values, as nothing is rolled back.
bool CWnd::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const fw::DDXFailure&) {
        return false;
    }
    return true;
}

bool CDialog::PreTranslateMessage(MSG* msg)
{
    if (CWnd::PreTranslateMessage(msg))
        return true;
    if (!(GetStyle() & WS_CHILD) && fw::PreTranslateHelpKey(this, msg))
        return true;
    // A page inside a frame: the program's shortcuts come before the
    // dialog keys, which would take every key.
    if ((GetStyle() & WS_CHILD) && fw::TranslatePanelKey(msg))
        return true;
    // Only keys go to IsDialogMessage, which handles Tab, arrows, Enter and Esc. True means it has
    // already dispatched the message, so the loop must not do so again.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hWnd)
        return ::IsDialogMessageA(m_hWnd, msg) != FALSE;
    return false;
}

bool CDialog::OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    // A modal window over this dialog (a nested dialog, a box, a file
    // dialog) tells only its owner when its loop is idle: passed on, the
    // windows under every dialog hear it.
    if (msg == WM_ENTERIDLE && m_hWnd)
        tellOwnerIdle(::GetWindow(m_hWnd, GW_OWNER), wp, lp);
    if (msg == WM_INITDIALOG) {
        // A map entry would come first; the virtual is the usual way.
        if (const fw::MapEntry* e = fw::FindEntry(GetMessageMap(), fw::Kind::Message, msg, 0)) {
            fw::Call c;
            c.msg = msg;
            c.wp = wp;
            c.lp = lp;
            CRect before;
            ::GetWindowRect(m_hWnd, &before);
            e->fn(this, c);
            *result = c.result;
            CenterUnplaced(before);
            return true;
        }
        // Taken before OnInitDialog so that CenterUnplaced can tell whether it moved the window.
        CRect before;
        ::GetWindowRect(m_hWnd, &before);
        *result = OnInitDialog() ? TRUE : FALSE;
        CenterUnplaced(before);
        return true;
    }
    return CWnd::OnWndMsg(msg, wp, lp, result);
}

// Runs right after initialisation, which may have destroyed the window, hence the IsWindow test.
// Child pages and windows already on screen stay where they are.
void CDialog::CenterUnplaced(const CRect& before)
{
    // A popup opens centred on its owner, unless its initialisation placed it.
    if (!m_hWnd || !::IsWindow(m_hWnd) || (GetStyle() & WS_CHILD) || ::IsWindowVisible(m_hWnd))
        return;
    CRect now;
    ::GetWindowRect(m_hWnd, &now);
    // Only the top left corner counts: a dialog that merely resized itself is still centred, one
    // that moved by a single pixel is not.
    if (now.TopLeft() != before.TopLeft())
        return;
    // A hidden or missing parent is no use to centre on, so null is passed instead.
    CWnd* over = m_pParentWnd && m_pParentWnd->m_hWnd && ::IsWindowVisible(m_pParentWnd->m_hWnd) ? m_pParentWnd : nullptr;
    CenterWindow(over);
}

bool CDialog::OnCmdMsg(UINT id, int code, void* extra)
{
    // Map entries come first, so a dialog with its own entry for IDOK or IDCANCEL replaces the
    // default closing below.
    if (CWnd::OnCmdMsg(id, code, extra))
        return true;
    // Other codes with the same ids, such as control notifications, must not close the dialog.
    if (code != fw::CN_COMMAND)
        return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

// ---- data exchange ----

namespace fw {

// Accepts a whole decimal number with spaces or tabs round it: " 42 " gives 42 and "010" gives 10,
// while "", "12a" and "- 5" fail. On failure out is left as it was.
bool ParseInt(const char* text, long long& out)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    // strtoll returns 0 for text without digits, so a digit is demanded here to tell that from a
    // real zero.
    if (*p < '0' || *p > '9')
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    out = v;
    return true;
}

// Same rules for spaces and trailing text as ParseInt, but strtod also takes exponents: "1e3"
// gives 1000.
bool ParseReal(const char* text, double& out)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    if (!*text)
        return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // strtod reads "inf" and "nan" as numbers and returns infinity for "1e999"; the finite test
    // refuses all three.
    if (*end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}
} // namespace fw

namespace {
void Report(const char* text) { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

// Going through PrepareEditCtrl also records the control, so a later Fail knows which field to
// return to.
CString GetText(CDataExchange* dx, int id)
{
    CString s;
    HWND h = dx->PrepareEditCtrl(id);
    CWnd(h).GetWindowText(s);
    return s;
}

void SetText(CDataExchange* dx, int id, const char* text)
{
    HWND h = dx->PrepareEditCtrl(id);
    ::SetWindowTextA(h, text);
}

// Works in long long for every target type, so the bounds are tested before the value is narrowed:
// "300" for a BYTE is refused against 255 instead of turning into 44.
template <class T>
void ExchangeInt(CDataExchange* dx, int id, T& value, long long lo, long long hi)
{
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        if (!fw::ParseInt(GetText(dx, id), v) || v < lo || v > hi) {
            // The message comes before Fail, which throws, so the focus moves to the field after
            // the box has closed.
            Report("整数を入力してください。");
            dx->Fail();
        }
        value = T(v);
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
        SetText(dx, id, buf);
    }
}

// digits counts significant digits, not decimals. A float 0.1 with 6 digits prints "0.1" rather
// than its inexact tail, and 1234567 prints "1.23457e+06".
std::string FormatReal(double v, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}
} // namespace

// Remembers the control for Fail and DDV_MaxChars. An id missing from the dialog throws at once,
// in both directions.
HWND CDataExchange::PrepareCtrl(int id)
{
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!h)
        fw::ThrowResourceError();
    m_idLastControl = id;
    m_bEditLastControl = false;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND h = PrepareCtrl(id);
    // Must come after PrepareCtrl, which clears this flag. It tells Fail that the control has text
    // to select.
    m_bEditLastControl = true;
    return h;
}

// Never returns. When saving, it first puts the focus on the last prepared control and selects all
// its text, ready to be typed over. WM_NEXTDLGCTL is sent rather than SetFocus so that the dialog
// also updates its default button.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl) {
        HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl);
        if (h) {
            ::SendMessageA(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, WPARAM(h), 1);
            if (m_bEditLastControl)
                ::SendMessageA(h, EM_SETSEL, 0, -1);
        }
    }
    throw fw::DDXFailure();
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // DoDataExchange runs again on each UpdateData, so only the first pass binds. Later passes
    // return before PrepareCtrl and leave the last recorded control unchanged.
    if (control.m_hWnd)
        return;   // bound already
    HWND h = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(h))
        fw::ThrowResourceError();
    // An owner-drawn combo measured itself before it was bound: measure again.
    if (auto* combo = dynamic_cast<CComboBox*>(&control)) {
        DWORD style = control.GetStyle();
        if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
            // -1 stands for the selection field and 0 for the list items; their heights are kept
            // separately.
            for (int item : {-1, 0}) {
                MEASUREITEMSTRUCT mis{};
                mis.CtlType = ODT_COMBOBOX;
                mis.CtlID = UINT(id);
                mis.itemID = UINT(item);
                // Starts from the present height, so a MeasureItem that does nothing sets the same
                // value again.
                mis.itemHeight = UINT(::SendMessageA(h, CB_GETITEMHEIGHT, WPARAM(item), 0));
                combo->MeasureItem(&mis);
                ::SendMessageA(h, CB_SETITEMHEIGHT, WPARAM(item), LPARAM(mis.itemHeight));
            }
        }
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeInt(dx, id, value, INT32_MIN, INT32_MAX); }
// The lower bound 0 refuses "-1", which would otherwise wrap to 4294967295.
void DDX_Text(CDataExchange* dx, int id, UINT& value) { ExchangeInt(dx, id, value, 0, UINT32_MAX); }
void DDX_Text(CDataExchange* dx, int id, long& value) { ExchangeInt(dx, id, value, LONG_MIN, LONG_MAX); }
void DDX_Text(CDataExchange* dx, int id, short& value) { ExchangeInt(dx, id, value, INT16_MIN, INT16_MAX); }
void DDX_Text(CDataExchange* dx, int id, BYTE& value) { ExchangeInt(dx, id, value, 0, 255); }

void DDX_Text(CDataExchange* dx, int id, float& value)
{
    if (dx->m_bSaveAndValidate) {
        double v = 0;
        // 3.4e38 lies just under the largest float, about 3.4028e38, so the cast below cannot
        // overflow.
        if (!fw::ParseReal(GetText(dx, id), v) || std::fabs(v) > 3.4e38) {
            Report("数値を入力してください。");
            dx->Fail();
        }
        value = float(v);
    } else {
        SetText(dx, id, FormatReal(value, 6).c_str());
    }
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    if (dx->m_bSaveAndValidate) {
        double v = 0;
        if (!fw::ParseReal(GetText(dx, id), v)) {
            Report("数値を入力してください。");
            dx->Fail();
        }
        value = v;
    } else {
        // A double holds 15 significant digits faithfully, so the text shown reads back as what
        // the user typed, up to that length.
        SetText(dx, id, FormatReal(value, 15).c_str());
    }
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    if (dx->m_bSaveAndValidate)
        value = GetText(dx, id);
    else
        SetText(dx, id, value);
}

// The value is 0, 1 or 2 as in BM_GETCHECK; anything else is shown as unchecked.
void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = int(::SendMessageA(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(h, BM_SETCHECK, WPARAM(value >= 0 && value <= 2 ? value : 0), 0);
}

// id must be the first button of the group. value is the zero-based place of the checked button:
// with the second of three checked it is 1, with none checked -1.
void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = -1;
    // The group runs from this button to the next WS_GROUP.
    int index = 0;
    // The test stands at the end because the first button normally has WS_GROUP itself and would
    // stop the loop at once.
    do {
        // Other controls inside the group, such as labels, are passed over and take no index.
        if (::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (dx->m_bSaveAndValidate) {
                if (::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = index;
            } else {
                ::SendMessageA(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++index;
        }
        h = ::GetWindow(h, GW_HWNDNEXT);
    } while (h && !(::GetWindowLongPtrA(h, GWL_STYLE) & WS_GROUP));
}

// The selected index of a list control, read or set by its own messages.
static void ddxListIndex(CDataExchange* dx, int id, int& index, UINT getSelection, UINT setSelection)
{
    // -1 means no selection both ways: it is what the control answers, and setting it clears the
    // selection.
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = int(::SendMessageA(h, getSelection, 0, 0));
    else
        ::SendMessageA(h, setSelection, WPARAM(index), 0);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) { ddxListIndex(dx, id, index, CB_GETCURSEL, CB_SETCURSEL); }

void DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // Reads the shown text, so what the user typed counts even if it is not in the list.
        CWnd(h).GetWindowText(value);
    } else if (::SendMessageA(h, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(value.c_str())) == CB_ERR) {
        ::SetWindowTextA(h, value);
    }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) { ddxListIndex(dx, id, index, LB_GETCURSEL, LB_SETCURSEL); }

// SB_CTL says that h is itself a scroll bar, not a window that has one. The range has to be set
// beforehand, as the position is kept inside it.
void DDX_Scroll(CDataExchange* dx, int id, int& value)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = ::GetScrollPos(h, SB_CTL);
    else
        ::SetScrollPos(h, SB_CTL, value, TRUE);
}

namespace {
// Both ends are allowed: with 1 to 10, 10 passes and 11 is refused. Nothing is checked while
// loading, so an out-of-range variable can still be shown.
template <class T>
void CheckIntRange(CDataExchange* dx, T value, T lo, T hi)
{
    if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi))
        return;
    char a[32], b[32];
    std::snprintf(a, sizeof a, "%lld", static_cast<long long>(lo));
    std::snprintf(b, sizeof b, "%lld", static_cast<long long>(hi));
    Report(AfxFormatString2("%1 から %2 までの整数を入力してください。", a, b));
    dx->Fail();
}

// digits matches the precision DDX_Text shows, so the limits in the message look like the numbers
// in the field.
void CheckRealRange(CDataExchange* dx, double value, double lo, double hi, int digits)
{
    if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi))
        return;
    Report(AfxFormatString2("%1 から %2 までの数値を入力してください。", FormatReal(lo, digits).c_str(),
                            FormatReal(hi, digits).c_str()));
    dx->Fail();
}
} // namespace

void DDV_MinMaxInt(CDataExchange* dx, int v, int lo, int hi) { CheckIntRange(dx, v, lo, hi); }
void DDV_MinMaxUInt(CDataExchange* dx, UINT v, UINT lo, UINT hi) { CheckIntRange(dx, v, lo, hi); }
void DDV_MinMaxLong(CDataExchange* dx, long v, long lo, long hi) { CheckIntRange(dx, v, lo, hi); }
void DDV_MinMaxShort(CDataExchange* dx, short v, short lo, short hi) { CheckIntRange(dx, v, lo, hi); }
void DDV_MinMaxByte(CDataExchange* dx, BYTE v, BYTE lo, BYTE hi) { CheckIntRange(dx, v, lo, hi); }
void DDV_MinMaxFloat(CDataExchange* dx, float v, float lo, float hi) { CheckRealRange(dx, v, lo, hi, 6); }
void DDV_MinMaxDouble(CDataExchange* dx, double v, double lo, double hi) { CheckRealRange(dx, v, lo, hi, 15); }

void DDV_MaxChars(CDataExchange* dx, const CString& value, int count)
{
    // While loading, the limit is given to the control so that typing stops there.
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_idLastControl)
            ::SendMessageA(::GetDlgItem(dx->m_pDlgWnd->m_hWnd, dx->m_idLastControl), EM_LIMITTEXT, WPARAM(count), 0);
        return;
    }
    // Checked again on saving because text set by the program is not held to the control's limit.
    // With a count of 8, length 8 passes and 9 is refused.
    if (value.GetLength() > count) {
        char n[16];
        std::snprintf(n, sizeof n, "%d", count);
        Report(AfxFormatString2("%1 文字以内で入力してください。", n, nullptr));
        dx->Fail();
    }
}
