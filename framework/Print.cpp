/*
 * Carries a print command from the choice of printer to the last page. CView::OnFilePrint has the
 * view prepare a CPrintInfo, whose dialog object supplies the printer context, and hands both to
 * RunPrintJob. That loop calls the view back page by page while a modeless box shows the progress
 * and offers Cancel. The box and the abort procedure meet in two per-thread variables, the active
 * box and the stop flag, because GDI passes the procedure no pointer of the program's own.
 */
#include "framework/Print.h"

#include "framework/App.h"
#include "framework/ModalState.h"
#include "framework/Controls.h"
#include "framework/DialogTemplate.h"
#include "framework/Doc.h"

#include <commdlg.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

// ---- CPrintDialog ----

FW_MESSAGES(CPrintDialog)
{
    return {};
}

CPrintDialog::CPrintDialog(bool printSetupOnly, DWORD flags, CWnd* parent) : CDialog(0, parent)
{
    m_pd.lStructSize = sizeof m_pd;
    // Both hooks are set whatever the mode, since HookProc is what ties the system's window to
    // this object.
    m_pd.Flags = flags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
    if (printSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
    m_pd.lpfnPrintHook = HookProc;
    m_pd.lpfnSetupHook = HookProc;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog()
{
    // m_ownDC records the context this object must delete; a context in m_pd.hDC that does not
    // match it is left alone.
    if (m_pd.hDC && m_pd.hDC == m_ownDC)
        ::DeleteDC(m_pd.hDC);
}

UINT_PTR CALLBACK CPrintDialog::HookProc(HWND h, UINT msg, WPARAM, LPARAM lp)
{
    if (msg != WM_INITDIALOG)
        return FALSE;
    // The system dialog itself (made from the program's template when one is
    // given): the object takes its messages from here on.
    auto* pd = reinterpret_cast<PRINTDLGA*>(lp);
    // For WM_INITDIALOG the system passes the PRINTDLG itself in lParam, and DoModal has put this
    // object's address in lCustData.
    auto* self = pd ? reinterpret_cast<CPrintDialog*>(pd->lCustData) : nullptr;
    // Exceptions stop here because the caller is the system's dialog code, which cannot carry
    // them; the dialog then opens with the system's own focus.
    try {
        if (self && !self->m_hWnd)
            self->SubclassWindow(h);
        if (self)
            return self->OnInitDialog() ? TRUE : FALSE;
    } catch (...) {
    }
    return TRUE;
}

bool CPrintDialog::OnInitDialog()
{
    // The system placed and filled the dialog; only the program's data remains.
    UpdateData(false);
    return true;
}

void CPrintDialog::OnOK() { Default(); }

void CPrintDialog::OnCancel() { Default(); }

// Runs the system dialog with this object reachable through lCustData. Cancel and a failed call
// both come back as IDCANCEL, so a caller cannot tell them apart from the answer.
INT_PTR CPrintDialog::DoModal()
{
    const HWND owner = fw::ModalState::OwnerFor(m_pParentWnd);
    fw::ModalState modal(owner);
    m_pd.hwndOwner = owner;
    m_pd.lCustData = reinterpret_cast<LPARAM>(this);
    // The system looks for the template in hInstance, so a program that sets only the flag and the
    // template name gets its resource module here.
    if ((m_pd.Flags & (PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE)) && !m_pd.hInstance)
        m_pd.hInstance = AfxGetResourceHandle();
    // A second run would overwrite hDC, so the context left from an earlier run is deleted first.
    if (m_pd.hDC && m_pd.hDC == m_ownDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
        m_ownDC = nullptr;
    }
    BOOL ok = ::PrintDlgA(&m_pd);
    // PrintDlgA returns only after its window is gone; the handle attached in HookProc is dropped
    // so that the object can be attached again on the next run.
    if (m_hWnd)
        Detach();
    if (m_pd.hDC)
        m_ownDC = m_pd.hDC;
    return ok ? IDOK : IDCANCEL;
}

bool CPrintDialog::GetDefaults()
{
    // Works on a copy, so m_pd keeps its values when the call fails. Hooks and templates are taken
    // out because no dialog appears.
    PRINTDLGA pd = m_pd;
    pd.Flags = (m_pd.Flags & ~(PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_ENABLEPRINTTEMPLATE |
                               PD_ENABLESETUPTEMPLATE)) | PD_RETURNDEFAULT | PD_RETURNDC;
    // PD_RETURNDEFAULT requires both device handles to be null; the call fails otherwise.
    pd.hDevMode = nullptr;
    pd.hDevNames = nullptr;
    pd.hDC = nullptr;
    if (!::PrintDlgA(&pd))
        return false;
    m_pd.hDevMode = pd.hDevMode;
    m_pd.hDevNames = pd.hDevNames;
    if (pd.hDC) {
        if (m_pd.hDC && m_pd.hDC == m_ownDC)
            ::DeleteDC(m_pd.hDC);
        m_pd.hDC = pd.hDC;
        m_ownDC = pd.hDC;
    }
    return true;
}

HDC CPrintDialog::CreatePrinterDC()
{
    if (!m_pd.hDevNames)
        return nullptr;
    auto* names = static_cast<const DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
    if (!names)
        return nullptr;
    // The DEVNAMES offsets count characters from the start of the block, which are bytes in this
    // ANSI form.
    const char* base = reinterpret_cast<const char*>(names);
    // Without a device mode CreateDCA gets null and the driver uses its default settings.
    const DEVMODEA* mode = m_pd.hDevMode ? static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
    HDC dc = ::CreateDCA(base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset, mode);
    if (mode)
        ::GlobalUnlock(m_pd.hDevMode);
    ::GlobalUnlock(m_pd.hDevNames);
    if (!dc)
        return nullptr;
    // The old context is deleted only once the new one exists, so a failed creation leaves the
    // dialog with the context it had.
    if (m_pd.hDC && m_pd.hDC == m_ownDC)
        ::DeleteDC(m_pd.hDC);
    m_pd.hDC = dc;
    m_ownDC = dc;
    return dc;
}

// Reads one name out of the DEVNAMES block: 0 is the device, 1 the driver and any other value the
// port. No block, or one that cannot be locked, gives an empty string.
CString CPrintDialog::DevNamesPart(int which) const
{
    if (!m_pd.hDevNames)
        return CString();
    auto* names = static_cast<const DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
    if (!names)
        return CString();
    size_t size = ::GlobalSize(m_pd.hDevNames);
    WORD offset = which == 0 ? names->wDeviceOffset : which == 1 ? names->wDriverOffset : names->wOutputOffset;
    CString out;
    if (offset < size) {
        const char* text = reinterpret_cast<const char*>(names) + offset;
        // The length is bounded by the block's end as well as by the terminator: with a 60-byte
        // block and offset 50, at most 10 bytes are read.
        out = CString(text, int(strnlen(text, size - offset)));
    }
    ::GlobalUnlock(m_pd.hDevNames);
    return out;
}

CString CPrintDialog::GetDeviceName() const { return DevNamesPart(0); }
CString CPrintDialog::GetDriverName() const { return DevNamesPart(1); }
CString CPrintDialog::GetPortName() const { return DevNamesPart(2); }

std::vector<BYTE> CPrintDialog::GetDevMode() const
{
    std::vector<BYTE> out;
    if (!m_pd.hDevMode)
        return out;
    const auto* mode = static_cast<const BYTE*>(::GlobalLock(m_pd.hDevMode));
    if (mode) {
        // The whole block is copied, not just sizeof(DEVMODEA), because a driver's private data
        // follows the public structure.
        out.assign(mode, mode + ::GlobalSize(m_pd.hDevMode));
        ::GlobalUnlock(m_pd.hDevMode);
    }
    return out;
}

// ---- CPrintInfo ----

CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(false, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE |
                                                                         PD_NOSELECTION | PD_HIDEPRINTTOFILE))
{
    SetMinPage(1);
    // 0xFFFF serves as "length not known": CView::OnPrepareDC checks for it and then ends the job
    // after page 1 unless the view has set a real maximum.
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() = default;

UINT CPrintInfo::GetFromPage() const
{
    // The typed range is cut to the document's own. For pages 1 to 12 and a typed range of 3 to
    // 20, GetFromPage gives 3 and GetToPage gives 12; with no range chosen they give 1 and 12.
    return m_pPD->PrintRange() ? std::max<UINT>(m_pPD->m_pd.nFromPage, GetMinPage()) : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return m_pPD->PrintRange() ? std::min<UINT>(m_pPD->m_pd.nToPage, GetMaxPage()) : GetMaxPage();
}

// ---- CPrintingDialog and the abort procedure ----

namespace {
thread_local CPrintingDialog* t_printing = nullptr;
thread_local bool t_userAbort = false;

} // namespace

CPrintingDialog::CPrintingDialog(CWnd* parent) : CDialog(0, parent) {}

CPrintingDialog::~CPrintingDialog()
{
    if (t_printing == this)
        t_printing = nullptr;
}

// Builds the box in memory and shows it without a modal loop. The stop flag is cleared before the
// window exists, so a Cancel from an earlier job cannot stop this one; t_printing is set only
// after the window was made.
bool CPrintingDialog::Create(const char* docName, const char* printerName, const char* portText)
{
    fw::DialogTemplate t;
    t.Dialog(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 180, 92, "印刷", 8);
    t.Item(SS_LEFT, 8, 8, 40, 10, 0xFFFF, fw::DialogTemplate::kStatic, "文書:");
    t.Item(SS_LEFT | SS_NOPREFIX, 50, 8, 122, 10, IDC_DOCNAME, fw::DialogTemplate::kStatic, docName);
    t.Item(SS_LEFT, 8, 20, 40, 10, 0xFFFF, fw::DialogTemplate::kStatic, "ﾌﾟﾘﾝﾀ:");
    t.Item(SS_LEFT | SS_NOPREFIX, 50, 20, 122, 10, IDC_PRINTERNAME, fw::DialogTemplate::kStatic, printerName);
    t.Item(SS_LEFT | SS_NOPREFIX, 50, 32, 122, 10, IDC_PORTNAME, fw::DialogTemplate::kStatic, portText);
    t.Item(SS_CENTER, 8, 48, 164, 10, IDC_PAGENUM, fw::DialogTemplate::kStatic, "");
    t.Item(SS_LEFT, 0, 0, 0, 0, 0xFFFF, fw::DialogTemplate::kStatic, "");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 65, 70, 50, 14, IDCANCEL, fw::DialogTemplate::kButton, "ｷｬﾝｾﾙ");
    t_userAbort = false;
    if (!CreateIndirect(t.Data(), m_pParentWnd))
        return false;
    t_printing = this;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return true;
}

void CPrintingDialog::SetPage(UINT page)
{
    CString format, text;
    fw::LoadFrameworkString(fw::IDS_PREVIEW_PAGE, format);
    text.Format(format, page);
    ::SetDlgItemTextA(m_hWnd, IDC_PAGENUM, text);
}

// The window is not destroyed here: the job is still running, and PrintingBox removes the box when
// the loop has ended. Disabling the button shows that the request was taken.
void CPrintingDialog::OnCancel()
{
    // The loop sees the stop after the current page and closes the box.
    t_userAbort = true;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
}

void CPrintingDialog::PostNcDestroy()
{
    // The abort procedure sends messages through t_printing, so the pointer must not outlast the
    // window. The comparison keeps one box from clearing another's entry.
    if (t_printing == this)
        t_printing = nullptr;
}

CPrintingDialog* CPrintingDialog::Active() { return t_printing; }
bool CPrintingDialog::UserAborted() { return t_userAbort; }
void CPrintingDialog::ResetAbort() { t_userAbort = false; }

namespace fw {
// Empties the thread's message queue so that the box repaints and its Cancel works during a job.
// GDI calls it while spooling, and RunPrintJob calls it after each page; FALSE tells either caller
// to stop.
BOOL CALLBACK PrintAbortProc(HDC, int)
{
    try {
        MSG msg;
        while (!t_userAbort && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessage has already removed the quit message, so it is posted again with its
            // exit code for the program's main loop. Pumping ends at once, or the loop would keep
            // fetching the same message; the job itself goes on.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(int(msg.wParam));
                break;
            }
            // IsDialogMessage gives the box its keyboard handling, such as Esc for Cancel; what it
            // does not take is dispatched as usual.
            if (!t_printing || !t_printing->m_hWnd || !::IsDialogMessageA(t_printing->m_hWnd, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
    } catch (...) {
        // Nothing crosses the system's call: a failure stops the job.
        t_userAbort = true;
    }
    return t_userAbort ? FALSE : TRUE;
}

CString PrintingPortText(const char* port, const char* outputFile)
{
    if (outputFile && *outputFile) {
        CString path(outputFile);
        // Takes the later of the two separators: for "out\a.prn" that is index 3, and the text
        // from index 4 is "a.prn". With no separator both searches give -1, so the whole name is
        // used.
        int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
        return AfxFormatString1("%1 へ", path.Mid(slash + 1));
    }
    return AfxFormatString1("%1 へ出力中", port ? port : "");
}

namespace {
// Disables the main window for the life of the job and enables it again on every path.
class MainWindowDisabled {
public:
    MainWindowDisabled()
    {
        CWnd* main = AfxGetMainWnd();
        m_hWnd = main ? main->m_hWnd : nullptr;
        // The handle is kept only if this object did the disabling. A window that was already
        // disabled stays so afterwards, for whoever disabled it.
        if (m_hWnd && ::IsWindowEnabled(m_hWnd))
            ::EnableWindow(m_hWnd, FALSE);
        else
            m_hWnd = nullptr;
    }
    ~MainWindowDisabled()
    {
        if (m_hWnd)
            ::EnableWindow(m_hWnd, TRUE);
    }
    MainWindowDisabled(const MainWindowDisabled&) = delete;
    MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

private:
    HWND m_hWnd;
};

// The printing box for the job's life.
class PrintingBox {
public:
    PrintingBox(CDC& dc, CPrintInfo& info, const char* docName) : m_box(AfxGetMainWnd())
    {
        CString printer = info.m_pPD->GetDeviceName();
        CString port = info.m_pPD->GetPortName();
        // The dialog has no device names when the context was made from the shell's print-to
        // request, so the names come from that request.
        if (printer.IsEmpty())
            printer = AfxGetApp() ? AfxGetApp()->m_printTo.printer : CString();
        if (port.IsEmpty())
            port = AfxGetApp() ? AfxGetApp()->m_printTo.port : CString();
        // The result is not checked: without a box the job still prints, and SetPage and the
        // destructor test for a window first.
        m_box.Create(docName, printer, PrintingPortText(port, info.m_strOutputFile));
        dc.SetAbortProc(PrintAbortProc);
    }
    ~PrintingBox()
    {
        if (m_box.m_hWnd)
            m_box.DestroyWindow();
        // Clears the stop flag with the box, so it does not carry over to later printing on this
        // thread.
        CPrintingDialog::ResetAbort();
    }
    void SetPage(UINT page)
    {
        if (m_box.m_hWnd)
            m_box.SetPage(page);
    }

private:
    CPrintingDialog m_box;
};

// The document's title, cut on a character boundary when it is too long for the spooler.
CString DocumentName(CView* view)
{
    CString title = view && view->GetDocument() ? view->GetDocument()->GetTitle() : CString();
    constexpr size_t kLimit = MAX_PATH - 1;
    if (size_t(title.GetLength()) > kLimit)
        title = title.Left(int(DbcsSafeCut(title, kLimit)));
    return title;
}
} // namespace

// Runs the whole job on a ready context. The result is true when no page failed and no stop was
// asked for, and also when the view ended the job early by itself.
bool RunPrintJob(CView* view, CDC& dc, CPrintInfo& info)
{
    dc.m_bPrinting = true;
    CString docName = DocumentName(view);
    view->OnBeginPrinting(&dc, &info);
    bool started = false, complete = false;
    try {
        // Held in an optional so that the box can be removed early when StartDoc fails.
        std::optional<PrintingBox> box(std::in_place, dc, info, docName);
        // Declared after the box and so destroyed before it: a box still open at the scope's end
        // closes when the main window is enabled again, and Windows can activate that window
        // instead of another program's.
        MainWindowDisabled disabled;
        DOCINFOA di{};
        di.cbSize = sizeof di;
        // The structure holds only pointers, so docName and m_strOutputFile must stay unchanged
        // until StartDoc returns. A null output lets the job go to the printer's port.
        di.lpszDocName = docName;
        di.lpszOutput = info.m_strOutputFile.IsEmpty() ? nullptr : info.m_strOutputFile.c_str();
        started = dc.StartDoc(&di) > 0;
        if (started) {
            bool failed = false;
            // Read once before the loop. A view that learns its length while printing ends the job
            // through m_bContinuePrinting; a new maximum page would not be seen here.
            UINT to = info.GetToPage();
            for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= to; ++info.m_nCurPage) {
                // Comes before StartPage so that a view with nothing left can stop without sending
                // out an empty sheet. This is a normal end: failed stays false and EndDoc follows.
                view->OnPrepareDC(&dc, &info);
                if (!info.m_bContinuePrinting)
                    break;
                box->SetPage(info.m_nCurPage);
                // Starts as the printable area in device pixels and is converted to logical units,
                // so it must follow OnPrepareDC, where the view may change the mapping. It is
                // rebuilt for each page, which undoes changes made by OnPrint.
                info.m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
                dc.DPtoLP(&info.m_rectDraw);
                if (dc.StartPage() <= 0) {
                    failed = true;
                    break;
                }
                view->OnPrint(&dc, &info);
                if (dc.EndPage() <= 0) {
                    failed = true;
                    break;
                }
                // The queue is served and a Cancel in the box seen between pages.
                if (!PrintAbortProc(dc.m_hDC, 0)) {
                    failed = true;
                    break;
                }
                if (info.m_nCurPage == 0xFFFF)
                    break;   // the largest page: no wrap to 0
            }
            if (failed)
                dc.AbortDoc();
            else
                dc.EndDoc();
            complete = !failed;
        } else {
            // The box goes first, so that the failure text is the only thing shown.
            box.reset();
        }
    } catch (...) {
        // Unwinding has already closed the box and enabled the main window here. AbortDoc is due
        // only if StartDoc succeeded.
        if (started)
            dc.AbortDoc();
        view->OnEndPrinting(&dc, &info);
        dc.m_bPrinting = false;
        throw;
    }
    if (!started)
        AfxMessageBox(IDS_PRINT_FAILED);
    view->OnEndPrinting(&dc, &info);
    dc.m_bPrinting = false;
    return complete;
}
} // namespace fw

// ---- the view's printing ----

void CView::OnPrepareDC(CDC*, CPrintInfo* info)
{
    // With no page count set, page 1 passes because 1 > 1 is false, and page 2 clears the flag, so
    // one page is printed. An override that finds page ends as it goes can set the flag again
    // after calling this.
    if (info && info->GetMaxPage() == 0xFFFF && info->m_nCurPage > 1)
        info->m_bContinuePrinting = false;
}

// Makes sure the print information has a printer context. Preview and direct printing show no
// dialog and reuse a context that is already there; ordinary printing asks the user. False means
// the caller must not start the job.
bool CView::DoPreparePrinting(CPrintInfo* info)
{
    CWinApp* app = AfxGetApp();
    if (!info || !app)
        return false;
    CPrintDialog* pd = info->m_pPD.get();
    if (info->m_bPreview || info->m_bDirect) {
        if (!pd->m_pd.hDC) {
            const CWinApp::PrintToRequest& to = app->m_printTo;
            if (info->m_bDirect && !to.printer.IsEmpty()) {
                // The shell's print-to request names the printer.
                CDC dc;
                if (!dc.CreateDC(to.driver, to.printer, to.port, nullptr))
                    return false;
                pd->m_pd.hDC = dc.Detach();
                pd->m_pd.Flags |= PD_RETURNDC;
            } else {
                if (!app->GetPrinterDeviceDefaults(&pd->m_pd) || !pd->CreatePrinterDC())
                    return false;
            }
        }
        pd->m_pd.nFromPage = WORD(info->GetMinPage());
        pd->m_pd.nToPage = WORD(info->GetMaxPage());
    } else {
        // Set before the dialog opens, so its page fields start out with the whole document.
        pd->m_pd.nFromPage = WORD(info->GetMinPage());
        pd->m_pd.nToPage = WORD(info->GetMaxPage());
        if (app->DoPrintDialog(pd) != IDOK)
            return false;
    }
    if (!pd->m_pd.hDC)
        return false;
    // 0 means the view made no choice of its own.
    if (info->m_nNumPreviewPages == 0)
        info->m_nNumPreviewPages = app->m_nNumPreviewPages;
    return true;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG& cur = fw::detail::CurrentMessage();
    // The same handler serves the ordinary and the direct command; the id in the message being
    // handled tells them apart.
    info.m_bDirect = cur.message == WM_COMMAND && LOWORD(cur.wParam) == fw::ID_FILE_PRINT_DIRECT;
    if (!OnPreparePrinting(&info))
        return;
    CPrintDialog* pd = info.m_pPD.get();
    // A file name already set during preparation is kept and no question is asked.
    if (info.m_strOutputFile.IsEmpty() && (pd->PrintToFile() || pd->GetPortName() == "FILE:")) {
        // Printing to a file: the name is asked here, never by the spooler.
        CFileDialog dlg(false, "prn", "Output.prn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        "ﾌﾟﾘﾝﾀ ﾌｧｲﾙ (*.prn)|*.prn|すべてのﾌｧｲﾙ (*.*)|*.*||", this);
        // Cancelling here leaves before RunPrintJob, so OnBeginPrinting and OnEndPrinting are not
        // called.
        if (dlg.DoModal() != IDOK)
            return;
        info.m_strOutputFile = dlg.GetPathName();
    }
    CDC dc;
    dc.m_hDC = pd->GetPrinterDC();   // the dialog owns it
    fw::RunPrintJob(this, dc, info);
    dc.m_hDC = nullptr;
}
