/*
 * Runs the program from start-up to exit: AfxWinMain finds the application object through g_app,
 * names it, calls InitInstance and then stays in Run until the quit message. Run alternates
 * between idle passes on an empty queue and single messages, which are offered to
 * PreTranslateMessage before they are dispatched. Around the loop stand the shell's command line,
 * the document templates, the registry profile and the recent-file list, which is loaded from and
 * saved to that profile. SetRegistryKey has to come before any profile call, because the key paths
 * are built from the names it stores.
 */
#include "framework/App.h"
#include "framework/MessageText.h"
#include "framework/ModalState.h"
#include "framework/TestSeams.h"

#include "framework/Doc.h"
#include "framework/Frame.h"

#include <shellapi.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>

namespace {
CWinApp* g_app = nullptr;
} // namespace

namespace fw::detail {
void ReportWndProcException(const MSG& msg)
{
    if (g_app)
        g_app->OnWndProcException(msg);
}
} // namespace fw::detail

CWinApp::WinHelpHook CWinApp::s_winHelpHook = nullptr;

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

int AfxMessageBox(const char* text, UINT type, UINT)
{
    // A hook replaces the box entirely and gets the type as passed, before an icon is chosen.
    if (fw::detail::g_messageBoxHook)
        return fw::detail::g_messageBoxHook(text, type);
    // The window with the focus owns the box, unless it is a panel: a box
    // over a tool window left the main window taking input beside it.
    const HWND owner = fw::ModalState::OwnerFor(::GetFocus());
    const char* caption = g_app ? g_app->m_pszAppName : nullptr;
    // With no icon bits set, the buttons choose one: MB_OK and MB_OKCANCEL get the exclamation
    // mark, the two yes/no forms the question mark, and others such as MB_RETRYCANCEL none.
    if ((type & MB_ICONMASK) == 0) {
        UINT button = type & MB_TYPEMASK;
        type |= (button == MB_OK || button == MB_OKCANCEL) ? MB_ICONEXCLAMATION
              : (button == MB_YESNO || button == MB_YESNOCANCEL) ? MB_ICONQUESTION : 0;
    }
    // The modal state must last until the box returns; the string from ForBox also lives that
    // long, as a temporary lasts to the end of its full expression.
    fw::ModalState modal(owner);
    return ::MessageBoxA(owner, fw::MessageText::ForBox(text).c_str(), caption, type);
}

int AfxMessageBox(UINT id, UINT type, UINT helpId)
{
    CString text;
    fw::LoadFrameworkString(id, text);
    return AfxMessageBox(text, type, helpId);
}

// ---- command line ----

void CCommandLineInfo::ParseParam(const char* param, bool flag, bool last)
{
    if (flag)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
    // Comes after the parameter is stored, so a file name given as the last argument already
    // counts.
    ParseLast(last);
}

void CCommandLineInfo::ParseParamFlag(const char* param)
{
    if (fw::CompareNoCase(param, "pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (fw::CompareNoCase(param, "p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (fw::CompareNoCase(param, "dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (fw::CompareNoCase(param, "Embedding") == 0) {
        m_bRunEmbedded = true;
        m_bShowSplash = false;
        m_nShellCommand = FileNothing;
    } else if (fw::CompareNoCase(param, "Automation") == 0) {
        m_bRunAutomated = true;
        m_bShowSplash = false;
        m_nShellCommand = FileNothing;
    } else if (fw::CompareNoCase(param, "nologo") == 0) {
        m_bShowSplash = false;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const char* param)
{
    // Bare arguments go by position: the first is the file, and the next three are printer, driver
    // and port, taken only when the "pt" flag came earlier. Without that flag further bare
    // arguments are dropped.
    if (m_strFileName.IsEmpty())
        m_strFileName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = param;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = param;
}

void CCommandLineInfo::ParseLast(bool last)
{
    // Only the default command changes: "a.bmp" alone becomes FileOpen, while "/p a.bmp" stays
    // FilePrint.
    if (last && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

// ---- application ----

CWinApp::CWinApp(const char* appName)
{
    // Set during construction, so a global application object can be found by the time AfxWinMain
    // asks for it.
    g_app = this;
    if (appName)
        m_strAppName = appName;
}

CWinApp::~CWinApp()
{
    FreePrinter();
    // Cleared only when it still points here, so destroying an older object does not unhook a
    // newer one.
    if (g_app == this)
        g_app = nullptr;
}

FW_MESSAGES(CWinApp)
{
    // The update entry names just the first recent-file id, because its handler rebuilds the whole
    // list at once; the command range covers all four ids.
    return {
        fw::command(fw::ID_FILE_NEW, &CWinApp::OnFileNew),
        fw::command(fw::ID_FILE_OPEN, &CWinApp::OnFileOpen),
        fw::command(fw::ID_APP_EXIT, &CWinApp::OnAppExit),
        fw::update(fw::ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu),
        fw::command_range(fw::ID_FILE_MRU_FILE1, fw::ID_FILE_MRU_FILE4, &CWinApp::OnOpenRecentFile),
        fw::command(fw::ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup),
    };
}

int CWinApp::ExitInstance()
{
    // Without a registry key there is no profile path to write to, so the recent files are not
    // saved.
    if (!m_strRegistryKey.IsEmpty())
        SaveStdProfileSettings();
    return 0;
}

// A mouse move counts only when its kind or its point differs from the last one seen. The call
// stores the move, so asking twice about the same message answers false the second time.
bool CWinApp::IsIdleMessage(const MSG& msg)
{
    static thread_local POINT lastPt{-1, -1};
    static thread_local UINT lastMsg = 0;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        bool same = msg.message == lastMsg && msg.pt.x == lastPt.x && msg.pt.y == lastPt.y;
        lastPt = msg.pt;
        lastMsg = msg.message;
        return !same;
    }
    return msg.message != WM_PAINT && msg.message != 0x0118;
}

bool CWinApp::RestartsIdle(const MSG& msg)
{
    // A tip's check of the pointer, say, runs ten times a second and changes
    // nothing the idle passes update: only windows of ours act on timers.
    // The program sets no timer with a callback: one is a library's (a tab
    // strip's hot tracking checks the pointer ten times a second while it
    // rests on a tab), which redraws only its own control.
    if (msg.message == WM_TIMER && (msg.lParam || (msg.hwnd && !CWnd::FromHandlePermanent(msg.hwnd))))
        return false;
    return IsIdleMessage(msg);
}

namespace {
constexpr LONG kIdlePassesBeforeMark = 64;
} // namespace

int CWinApp::Run()
{
    LONG count = 0;
    bool idle = true;
    MSG msg;
    for (;;) {
        // PM_NOREMOVE leaves a waiting message in the queue for GetMessageA; the first one to
        // arrive ends the idle passes.
        while (idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            bool more = false;
            try {
                // OnIdle gets 0 on the first pass and 1 on the second, where the default version
                // stops.
                more = OnIdle(count++);
            } catch (...) {
                // A throwing pass counts as finished; otherwise a handler that fails each time
                // would keep the loop spinning.
                more = false;
            }
            if (!more)
                idle = false;
            // Idle passes that keep asking for more answer a mark all the same.
            else if (count >= kIdlePassesBeforeMark)
                fw::AnswerQueueMark();
        }
        // The queue empty, no handler running, the idle passes done: a mark
        // that came before is answered.
        if (fw::QueueMarkPending() && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            fw::AnswerQueueMark();
        // The result is 0 for WM_QUIT and -1 for an error; after an error msg holds nothing
        // usable, so the loop starts over before reading it.
        BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
        if (r == 0)
            break;
        if (r == -1)
            continue;
        bool done = false;
        try {
            done = PreTranslateMessage(&msg);
        } catch (...) {
            // A message whose pre-translation threw is still dispatched in the normal way.
            done = false;
        }
        if (!done) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // Decided after the dispatch, so the next update pass shows the state the handler left;
        // the count goes back to 0 because only pass 0 updates the commands.
        if (RestartsIdle(msg)) {
            idle = true;
            count = 0;
        }
    }
    return ExitInstance();
}

bool CWinApp::OnIdle(LONG count)
{
    if (count <= 0) {
        if (m_pMainWnd && m_pMainWnd->m_hWnd) {
            if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
                frame->OnIdleUpdateCmdUI();
            // The display can raise the main window over its tool windows
            // with no focus change seen here (at the end of start-up, say);
            // the order it reports back has been taken in by now.
            if (fw::OwnedWindowUnder(m_pMainWnd->m_hWnd))
                fw::KeepOwnedAbove(m_pMainWnd->m_hWnd);
        }
        // Asks for pass 1 even without a main window, since the temporary objects are cleared
        // there.
        return true;
    }
    fw::ClearTemporaryObjects();
    return false;
}

bool CWinApp::PreTranslateMessage(MSG* msg)
{
    // Each window from the target up to its top-level window.
    HWND top = nullptr;
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        // A window without a permanent object is passed over, but its parents are still asked.
        if (CWnd* w = CWnd::FromHandlePermanent(h)) {
            if (w->PreTranslateMessage(msg))
                return true;
        }
        top = h;
        // The walk must stop at the first window that is not a child: for a popup GetParent
        // returns the owner, which would lead on into another top-level window.
        if (!(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    // A tool window or floating bar of the main window shares its shortcuts.
    if (top && (!m_pMainWnd || top != m_pMainWnd->m_hWnd))
        return fw::TranslatePanelKey(msg);
    // Reached for messages of the main window and for thread messages, which have no window at
    // all.
    return false;
}

void CWinApp::OnWndProcException(const MSG&) {}

void CWinApp::WinHelp(DWORD_PTR data, UINT command)
{
    if (s_winHelpHook)
        s_winHelpHook(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, data, command);
}

// ---- documents ----

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) { m_templates.emplace_back(tmpl); }

int CWinApp::GetOpenDocumentCount() const
{
    int n = 0;
    for (auto& t : m_templates)
        n += int(t->GetDocuments().size());
    return n;
}

// The first template added opens every path, whatever its extension. Null is returned when there
// is no template.
CDocument* CWinApp::OpenDocumentFile(const char* path)
{
    if (m_templates.empty())
        return nullptr;
    return m_templates.front()->OpenDocumentFile(path);
}

bool CWinApp::SaveAllModified()
{
    for (auto& t : m_templates) {
        // Walks a copy, so a document list that changes during SaveModified cannot invalidate the
        // loop.
        for (CDocument* d : std::vector<CDocument*>(t->GetDocuments())) {
            // The first refusal stops the round; documents handled before it are not rolled back.
            if (!d->SaveModified())
                return false;
        }
    }
    return true;
}

void CWinApp::CloseAllDocuments(bool endSession)
{
    for (auto& t : m_templates)
        t->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    // The dialog takes the buffer's content as the initial file name, so it has to start out
    // empty.
    char path[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = fw::ModalState::OwnerFor(m_pMainWnd);
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    BOOL chosen;
    {
        // The inner block ends the modal state before the chosen document is opened.
        fw::ModalState modal(ofn.hwndOwner);
        chosen = GetOpenFileNameA(&ofn);
    }
    if (chosen)
        OpenDocumentFile(path);
}

void CWinApp::OnAppExit()
{
    // Sent as WM_CLOSE, so leaving by the menu goes through the same window handler as the close
    // button.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---- recent files ----

void CWinApp::AddToRecentFileList(const char* path)
{
    if (m_nMaxMRU == 0 || !path || !*path)
        return;
    // Entries are stored as full paths, so a file named once relatively and once absolutely is
    // recognised as the same one.
    char full[MAX_PATH];
    if (!GetFullPathNameA(path, MAX_PATH, full, nullptr))
        lstrcpynA(full, path, MAX_PATH);
    for (auto it = m_recent.begin(); it != m_recent.end(); ++it) {
        // The old entry goes before the new one is put in front: with A, B, C in the list, opening
        // B again gives B, A, C. Case is ignored, and the new spelling replaces the old.
        if (fw::CompareNoCase(it->str(), full) == 0) {
            m_recent.erase(it);
            break;
        }
    }
    m_recent.insert(m_recent.begin(), CString(full));
    if (m_recent.size() > m_nMaxMRU)
        m_recent.resize(m_nMaxMRU);
}

namespace {
// The path abbreviated; "&" doubles so it shows as it is in a menu.
std::string MenuText(int index, const CString& path)
{
    char head[16];
    std::snprintf(head, sizeof head, "&%d ", index);
    std::string out(head);
    // Abbreviated before the ampersands are doubled, so the extra ones neither count towards the
    // length nor get split by the cut.
    const std::string s = fw::AbbreviatePath(path.str());
    for (size_t i = 0; i < s.size(); ++i) {
        // A double-byte character is copied as a pair, so its second byte is not examined on its
        // own. A lead byte at the very end has no partner and is copied alone below.
        if (fw::IsLeadByte((unsigned char)s[i]) && i + 1 < s.size()) {
            out.append(s, i, 2);
            ++i;
        } else {
            // "R&D.bmp" becomes "R&&D.bmp", while the single "&" in the head keeps marking the
            // digit as the menu key.
            if (s[i] == '&')
                out += '&';
            out += s[i];
        }
    }
    return out;
}
} // namespace

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui)
{
    // Without a menu there are no items to rebuild, so just the enabled state is set.
    if (!ui->m_hMenu) {
        ui->Enable(!m_recent.empty());
        return;
    }
    HMENU menu = ui->m_hMenu;
    // The item's original text has to be read before the loop below deletes it; it is kept for
    // later times when the list is empty.
    if (m_mruPlaceholder.IsEmpty()) {
        char text[256] = "";
        GetMenuStringA(menu, ui->m_nIndex, text, sizeof text, MF_BYPOSITION);
        m_mruPlaceholder = text;
    }
    for (UINT id = fw::ID_FILE_MRU_FILE1; id <= fw::ID_FILE_MRU_FILE4; ++id)
        DeleteMenu(menu, id, MF_BYCOMMAND);
    if (m_recent.empty()) {
        InsertMenuA(menu, ui->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, fw::ID_FILE_MRU_FILE1,
                    m_mruPlaceholder);
        // Said outright: an update that leaves the state alone enables.
        ui->Enable(false);
        return;
    }
    // Entry 0 gets id 57616 and a text starting with "&1 ", inserted where the placeholder stood;
    // the others follow in order.
    for (size_t i = 0; i < m_recent.size(); ++i)
        InsertMenuA(menu, UINT(ui->m_nIndex + i), MF_BYPOSITION | MF_STRING, fw::ID_FILE_MRU_FILE1 + i,
                    MenuText(int(i + 1), m_recent[i]).c_str());
    ui->m_bEnableChanged = true;
}

void CWinApp::OnOpenRecentFile(UINT id)
{
    // Id 57618 gives index 2. The range test drops an id whose entry is no longer in the list.
    size_t index = id - fw::ID_FILE_MRU_FILE1;
    if (index >= m_recent.size())
        return;
    // A copy, because opening the document may reorder the list and a reference would then name
    // another file.
    CString path = m_recent[index];
    if (!OpenDocumentFile(path)) {
        // A file that failed to open leaves the list. It is looked up by path, as its index may
        // have changed meanwhile.
        for (auto it = m_recent.begin(); it != m_recent.end(); ++it) {
            if (fw::CompareNoCase(it->str(), path.str()) == 0) {
                m_recent.erase(it);
                break;
            }
        }
    }
}

// ---- profile ----

void CWinApp::SetRegistryKey(const char* company)
{
    m_strRegistryKey = company ? company : "";
    CString title;
    // The title from the string table names the profile, with the application name as fallback;
    // AfxWinMain has filled that name before InitInstance runs.
    if (title.LoadString(fw::IDS_APP_TITLE))
        m_strProfileName = title;
    else
        m_strProfileName = m_strAppName;
}

// Opens "Software\company\title\section" under the current user. Creating gives read and write
// access, plain opening read access only and fails for a missing section. The caller closes the
// key; null means failure.
HKEY CWinApp::OpenSectionKey(const char* section, bool create)
{
    std::string path = "Software\\" + m_strRegistryKey.str() + "\\" + m_strProfileName.str() + "\\" + section;
    HKEY key = nullptr;
    LONG r = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                      nullptr, &key, nullptr)
                    : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return r == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    HKEY key = OpenSectionKey(section, false);
    if (!key)
        return UINT(defaultValue);
    DWORD type = 0, value = 0, size = sizeof value;
    LONG r = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // Type and size are both checked, as a three-letter string with its terminator also fills four
    // bytes and would otherwise be read as a number.
    if (r != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return UINT(defaultValue);
    return value;
}

bool CWinApp::WriteProfileInt(const char* section, const char* entry, int value)
{
    HKEY key = OpenSectionKey(section, true);
    if (!key)
        return false;
    // Negative values keep their bits: -1 is stored as 4294967295, and casting GetProfileInt's
    // result to int gives -1 again.
    DWORD v = DWORD(value);
    LONG r = RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    CString def(defaultValue ? defaultValue : "");
    HKEY key = OpenSectionKey(section, false);
    if (!key)
        return def;
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only learns the type and size; the text is read once
    // both are accepted.
    LONG r = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    if (r != ERROR_SUCCESS || type != REG_SZ || size > 1 << 20) {
        RegCloseKey(key);
        return def;
    }
    // The registry may hold a string without its terminator, so one zero byte is added. "ab"
    // stored with its terminator has size 3, gets a buffer of 4 and is cut back to 2 below.
    std::string text(size_t(size) + 1, '\0');
    r = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ)
        return def;
    text.resize(std::strlen(text.c_str()));
    return CString(std::move(text));
}

bool CWinApp::WriteProfileString(const char* section, const char* entry, const char* value)
{
    HKEY key = OpenSectionKey(section, true);
    if (!key)
        return false;
    LONG r;
    if (!entry) {
        // A null entry deletes the whole section, whatever the value. Its key is closed and then
        // removed by name from the parent; RegDeleteKeyA refuses a section that has subkeys.
        RegCloseKey(key);
        std::string path = "Software\\" + m_strRegistryKey.str() + "\\" + m_strProfileName.str();
        HKEY parent = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &parent) != ERROR_SUCCESS)
            return false;
        r = RegDeleteKeyA(parent, section);
        RegCloseKey(parent);
        return r == ERROR_SUCCESS;
    }
    // A null value deletes the entry; if the entry did not exist, the result is false.
    if (!value)
        r = RegDeleteValueA(key, entry);
    else
        r = RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(std::strlen(value) + 1));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

bool CWinApp::GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& out)
{
    // Emptied first, so a caller sees no old bytes after any failure.
    out.clear();
    HKEY key = OpenSectionKey(section, false);
    if (!key)
        return false;
    DWORD type = 0, size = 0;
    LONG r = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    if (r == ERROR_SUCCESS && type == REG_BINARY && size <= (1u << 24)) {
        out.resize(size);
        r = RegQueryValueExA(key, entry, nullptr, &type, out.data(), &size);
        // Trims to the size the second query reported, or to nothing when it failed.
        out.resize(r == ERROR_SUCCESS ? size : 0);
    } else {
        // The first query may have succeeded with another type or over 16 MiB of data, so its
        // result is overwritten to make the final test fail.
        r = ERROR_INVALID_DATA;
    }
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

bool CWinApp::WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT size)
{
    HKEY key = OpenSectionKey(section, true);
    if (!key)
        return false;
    LONG r = RegSetValueExA(key, entry, 0, REG_BINARY, data, size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT mruCount)
{
    // The print preview's one or two pages.
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0) == 2 ? 2 : 1;
    // The list holds 16 entries at most; 0 turns it off, and AddToRecentFileList then does
    // nothing.
    m_nMaxMRU = mruCount > 16 ? 16 : mruCount;
    m_recent.clear();
    for (UINT i = 1; i <= m_nMaxMRU; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "File%u", i);
        CString path = GetProfileString("Recent File List", name, "");
        // Gaps close up: with only File1 and File3 stored, they become entries 0 and 1 and are
        // saved as File1 and File2.
        if (!path.IsEmpty())
            m_recent.push_back(path);
    }
}

void CWinApp::SaveStdProfileSettings()
{
    // A maximum of 0, also the value before any load, leaves the stored list untouched.
    if (m_nMaxMRU == 0)
        return;
    for (UINT i = 1; i <= m_nMaxMRU; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "File%u", i);
        // Numbers beyond the list are deleted, so a shorter list leaves no old names: with a
        // maximum of 4 and two files, File3 and File4 go.
        if (i <= m_recent.size())
            WriteProfileString("Recent File List", name, m_recent[i - 1]);
        else
            WriteProfileString("Recent File List", name, nullptr);
    }
}

// ---- shell ----

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    // Argument 0 is the program itself. With no others ParseParam is never called and the command
    // keeps its default.
    for (int i = 1; i < __argc; ++i) {
        const char* p = __argv[i];
        // Only one leading sign is removed, so "--p" arrives as "-p" and matches no flag.
        bool flag = p[0] == '-' || p[0] == '/';
        info.ParseParam(flag ? p + 1 : p, flag, i == __argc - 1);
    }
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnCmdMsg(fw::ID_FILE_NEW, 0, nullptr);
        return true;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        CDocument* doc = OpenDocumentFile(info.m_strFileName);
        if (!doc)
            return false;
        // Must be set before the print command is sent, since the handler reads it during
        // SendMessage; it is cleared afterwards so later prints use the default printer again.
        if (info.m_nShellCommand == CCommandLineInfo::FilePrintTo)
            m_printTo = {info.m_strPrinterName, info.m_strDriverName, info.m_strPortName};
        if (m_pMainWnd)
            m_pMainWnd->SendMessage(WM_COMMAND, fw::ID_FILE_PRINT_DIRECT);
        m_printTo = {};
        doc->OnCloseDocument();
        // Printing from the shell ends the program.
        return false;
    }
    default:
        // The DDE and embedding commands open nothing here, and true lets the start-up go on.
        return true;
    }
}

void CWinApp::RegisterShellFileTypes(bool)
{
    char exe[MAX_PATH];
    if (!GetModuleFileNameA(nullptr, exe, MAX_PATH))
        return;
    // Writes a key's default value. A key that cannot be created, for want of rights say, is
    // passed over and the rest are still tried.
    auto set = [](const std::string& key, const std::string& value) {
        HKEY h = nullptr;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) ==
            ERROR_SUCCESS) {
            RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           DWORD(value.size() + 1));
            RegCloseKey(h);
        }
    };
    int icon = 1;
    for (auto& t : m_templates) {
        CString ext, typeId, typeName;
        t->GetDocString(ext, CDocTemplate::filterExt);
        t->GetDocString(typeId, CDocTemplate::regFileTypeId);
        t->GetDocString(typeName, CDocTemplate::regFileTypeName);
        // Skipped before the icon number is used, so only templates with a type id take one: the
        // first gets 1, the next 2.
        if (typeId.IsEmpty())
            continue;
        // The quotes keep a program path with spaces in one piece. The switches written below are
        // those ParseParamFlag knows, and the four print-to arguments follow ParseParamNotFlag's
        // order: file, printer, driver, port.
        std::string id = typeId.str(), q = std::string("\"") + exe + "\"";
        set(id, typeName.str());
        set(id + "\\DefaultIcon", std::string(exe) + "," + std::to_string(icon++));
        set(id + "\\shell\\open\\command", q + " \"%1\"");
        set(id + "\\shell\\print\\command", q + " /p \"%1\"");
        set(id + "\\shell\\printto\\command", q + " /pt \"%1\" \"%2\" \"%3\" \"%4\"");
        if (!ext.IsEmpty())
            set(ext.str(), id);
    }
}

namespace fw {
int AfxWinMain(HINSTANCE instance, LPSTR cmdLine, int cmdShow)
{
    CWinApp* app = AfxGetApp();
    // The application object must exist before this call; nothing here creates one.
    if (!app)
        return -1;
    app->m_hInstance = instance;
    app->m_nCmdShow = cmdShow;
    (void)cmdLine;
    if (app->m_strAppName.IsEmpty()) {
        CString title;
        if (title.LoadString(IDS_APP_TITLE)) {
            app->m_strAppName = title;
        } else {
            char exe[MAX_PATH];
            GetModuleFileNameA(nullptr, exe, MAX_PATH);
            CString path(exe);
            int slash = path.ReverseFind('\\');
            // A path without a backslash gives slash -1, so Mid starts at 0 and takes it all.
            CString base = path.Mid(slash + 1);
            int dot = base.ReverseFind('.');
            // "paint.exe" becomes "paint"; a name whose only dot comes first is kept whole, as
            // cutting there would leave it empty.
            app->m_strAppName = dot > 0 ? base.Left(dot) : base;
        }
    }
    // Points at the text of m_strAppName, so whoever assigns that string later has to set this
    // pointer again.
    app->m_pszAppName = app->m_strAppName;
    // The common control classes have to be registered before InitInstance creates windows that
    // use them.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    bool ok = false;
    try {
        ok = app->InitInstance();
    } catch (...) {
        ok = false;
    }
    // A false result and an exception end alike: the main window is destroyed if there is one, the
    // message loop is skipped, and ExitInstance still runs and supplies the exit code.
    if (!ok) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
} // namespace fw
