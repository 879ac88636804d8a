/*
 * Ties documents, views and frames together from opening through saving to closing. A template
 * makes a document and its frame, the view joins the document while its window is created, and
 * then the file is read or a default title given; the frame's initial update comes last. Closing
 * runs through the frames: as their windows go, the views delete themselves and leave the
 * document. An auto-delete document that loses its last view closes itself, so m_bAutoDelete is
 * switched off while frames are built or torn down. Saving writes a temporary file that then
 * replaces the target.
 */
#include "framework/Doc.h"

#include "framework/App.h"
#include "framework/ModalState.h"
#include "framework/Frame.h"
#include "framework/TestSeams.h"

#include <algorithm>

// ---- CDocument ----

CDocument::CDocument() { ++fw::detail::g_liveDocuments; }

CDocument::~CDocument()
{
    --fw::detail::g_liveDocuments;
    // The template's list holds plain pointers, so the document must leave it before its memory
    // goes.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
    // Views that outlive the document lose their pointer here; otherwise ~CView would call
    // RemoveView on a deleted object.
    for (CView* v : m_views)
        v->m_pDocument = nullptr;
}

FW_MESSAGES(CDocument)
{
    return {
        fw::command(fw::ID_FILE_CLOSE, &CDocument::OnFileClose),
        fw::command(fw::ID_FILE_SAVE, &CDocument::OnFileSave),
        fw::command(fw::ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
    };
}

void CDocument::SetTitle(const char* title)
{
    m_strTitle = title ? title : "";
    // Number the frames when the document shows in several.
    std::vector<CFrameWnd*> frames;
    // A frame with several views of this document is listed once, in the order of its first view.
    for (CView* v : m_views) {
        CFrameWnd* f = v->GetParentFrame();
        if (f && std::find(frames.begin(), frames.end(), f) == frames.end())
            frames.push_back(f);
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        // Two frames get the numbers 1 and 2; a lone frame gets 0. Frames that are not MDI
        // children are not numbered but still refresh their caption.
        if (auto* child = dynamic_cast<CMDIChildWnd*>(frames[i]))
            child->m_nWindow = frames.size() > 1 ? int(i + 1) : 0;
        frames[i]->OnUpdateFrameTitle(true);
    }
}

void CDocument::SetPathName(const char* path, bool addToMRU)
{
    char full[MAX_PATH];
    if (!path || !GetFullPathNameA(path, MAX_PATH, full, nullptr))
        lstrcpynA(full, path ? path : "", MAX_PATH);
    m_strPathName = full;
    // The title is the file name.
    char title[MAX_PATH];
    // A nonzero result means no title could be made from the path, so the full path serves as the
    // title.
    if (GetFileTitleA(full, title, MAX_PATH) != 0)
        lstrcpynA(title, full, MAX_PATH);
    SetTitle(title);
    if (addToMRU && AfxGetApp())
        AfxGetApp()->AddToRecentFileList(full);
}

void CDocument::AddView(CView* view)
{
    // Adding a view twice is harmless: the second call returns before the list or the titles
    // change.
    if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // OnCloseDocument may delete this object, so nothing may touch a member after it; hence the
    // immediate return. RemoveView likewise makes this notification its last step.
    if (m_views.empty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    // Setting the same title again renumbers the frames, since a view coming or going can change
    // how many there are.
    if (!m_views.empty())
        SetTitle(m_strTitle);
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, void* hintObject)
{
    // The loop runs over a copy, so an OnUpdate that adds or removes views does not invalidate the
    // iteration.
    for (CView* v : std::vector<CView*>(m_views))
        if (v != sender)
            v->OnUpdate(sender, hint, hintObject);
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(false);
    return true;
}

// Rethrows the stored exception to find its type. A CUserException stays silent, a CException
// supplies its own text, and anything else, a null pointer or an empty text falls back to a
// general message with the path.
void CDocument::ReportSaveLoadException(const char* path, std::exception_ptr e, bool saving)
{
    char text[1024] = "";
    bool have = false;
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const CUserException&) {
        return;   // already reported
    } catch (const CException& x) {
        have = x.GetErrorMessage(text, sizeof text) && text[0];
    } catch (...) {
    }
    if (!have) {
        CString msg;
        msg.Format(saving ? "%s\nファイルを保存できませんでした。" : "%s\nファイルを開けませんでした。", path ? path : "");
        lstrcpynA(text, msg, sizeof text);
    }
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

bool CDocument::OnOpenDocument(const char* path)
{
    CFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(path, std::make_exception_ptr(fe), false);
        return false;
    }
    // The old contents go only once the file is open, so a file that cannot be opened leaves the
    // document as it was.
    DeleteContents();
    // The document counts as modified while loading and is cleared only after the archive and the
    // file have closed without an exception.
    SetModifiedFlag(true);
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (...) {
        file.Abort();
        // Serialize may have stopped halfway, so the partly read contents are thrown away.
        DeleteContents();
        ReportSaveLoadException(path, std::current_exception(), false);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

// The target stays untouched until the rename, so a failure before that leaves the old file whole.
// The modified flag is cleared only after the rename has succeeded.
bool CDocument::OnSaveDocument(const char* path)
{
    // Write beside the target, so the final replace is a rename on one volume.
    char full[MAX_PATH];
    if (!GetFullPathNameA(path, MAX_PATH, full, nullptr))
        lstrcpynA(full, path, MAX_PATH);
    // A read-only file is never replaced: Windows refuses the rename, a
    // rename on another system would not.
    const DWORD attributes = GetFileAttributesA(full);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        ReportSaveLoadException(
            full, std::make_exception_ptr(CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, full)), true);
        return false;
    }
    CString folder(full);
    int slash = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
    folder = slash >= 0 ? folder.Left(slash + 1) : CString(".\\");
    char temp[MAX_PATH];
    // With 0 as the number the system picks a free name and creates the file, which is why the
    // failure paths below delete it.
    if (!GetTempFileNameA(folder, "tv", 0, temp)) {
        DWORD os = GetLastError();
        ReportSaveLoadException(full, std::make_exception_ptr(CFileException(CFileException::CauseFromOsError(os), os, full)), true);
        return false;
    }
    CFile file;
    try {
        CFileException fe;
        // The user knows the document, not the hidden file beside it.
        if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &fe))
            throw CFileException(fe.m_cause, fe.m_lOsError, full);
        {
            // The inner block ends the archive's life before the file is flushed and closed.
            // bNoFlushOnDelete keeps its destructor from writing leftover data when Serialize
            // throws.
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
            ar.m_pDocument = this;
            Serialize(ar);
            ar.Close();
        }
        // The data must be on disk before the rename makes it the document.
        file.Flush();
        file.Close();
        if (fw::detail::g_fileStepHook && !fw::detail::g_fileStepHook("rename"))
            throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, full);
        if (!MoveFileExA(temp, full, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DWORD os = GetLastError();
            throw CFileException(CFileException::CauseFromOsError(os), os, full);
        }
    } catch (const CFileException& e) {
        // Writing the file beside it failed (a full disk): the box names the
        // document, not the hidden file.
        file.Abort();
        DeleteFileA(temp);
        // The cause and the system error are kept; only the file name is swapped.
        ReportSaveLoadException(full, std::make_exception_ptr(CFileException(e.m_cause, e.m_lOsError, full)), true);
        return false;
    } catch (...) {
        file.Abort();
        DeleteFileA(temp);
        ReportSaveLoadException(full, std::current_exception(), true);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

// Ends with the document deleted if it was auto-delete, so callers must not use it afterwards.
// Otherwise it stays alive, without contents.
void CDocument::OnCloseDocument()
{
    bool autoDelete = m_bAutoDelete;
    m_bAutoDelete = false;   // the views going away must not close us again
    // The frames are gathered first because destroying them removes views from m_views, which
    // would upset a loop over that list.
    std::vector<CFrameWnd*> frames;
    for (CView* v : m_views) {
        CFrameWnd* f = v->GetParentFrame();
        if (f && std::find(frames.begin(), frames.end(), f) == frames.end())
            frames.push_back(f);
    }
    for (CFrameWnd* f : frames)
        if (f->m_hWnd)
            f->DestroyWindow();
    DeleteContents();
    m_bAutoDelete = autoDelete;
    if (autoDelete)
        delete this;
}

void CDocument::Serialize(CArchive&) {}

// True means the caller may go on: nothing was modified, the user declined to save, or the save
// succeeded. Cancelling the question, or a save that fails or is cancelled, gives false.
bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    // The question is about this document: its window comes to the front
    // first, restored when it was minimised.
    if (!m_views.empty())
        if (CFrameWnd* f = m_views.front()->GetParentFrame(); f && f->m_hWnd && f->IsWindowVisible())
            f->ActivateFrame(f->IsIconic() ? SW_RESTORE : -1);
    CString prompt = AfxFormatString2("%1 への変更を保存しますか?", QuestionName(), nullptr);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return DoFileSave();
    default:
        return true;
    }
}

// An empty path brings up the file dialog, starting from the current path or, without one, the
// title. With replace false the data is written but the document keeps its old path and title.
bool CDocument::DoSave(const char* path, bool replace)
{
    CString target(path ? path : "");
    if (target.IsEmpty()) {
        char buf[MAX_PATH];
        lstrcpynA(buf, m_strPathName.IsEmpty() ? m_strTitle.c_str() : m_strPathName.c_str(), MAX_PATH);
        CString filter, ext;
        if (m_pDocTemplate) {
            m_pDocTemplate->GetDocString(filter, CDocTemplate::filterName);
            m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
        }
        // The dialog wants pairs of strings separated by zeros and closed by an extra zero. The
        // filter name is followed by a pattern such as *.txt, made from the extension .txt. The
        // string f must live until the dialog returns.
        std::string f = filter.str() + '\0' + "*" + ext.str() + '\0' + '\0';
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = fw::ModalState::OwnerFor(AfxGetMainWnd());
        fw::ModalState modal(ofn.hwndOwner);
        ofn.lpstrFilter = filter.IsEmpty() ? nullptr : f.c_str();
        ofn.lpstrFile = buf;
        ofn.nMaxFile = MAX_PATH;
        // The default extension is given without its dot, so .txt is passed as txt; the template
        // string must therefore begin with the dot.
        ofn.lpstrDefExt = ext.IsEmpty() ? nullptr : ext.c_str() + 1;
        ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER;
        if (!GetSaveFileNameA(&ofn))
            return false;
        target = buf;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(target))
        return false;
    if (replace)
        SetPathName(target);
    return true;
}

bool CDocument::DoFileSave()
{
    DWORD attrs = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(m_strPathName);
    // A document without a path, or whose file is read-only, goes to the file dialog for a new
    // name. A path whose file has vanished is simply written again.
    if (m_strPathName.IsEmpty() || (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

// The save question comes up only when every view sits in the frame being closed; one view
// elsewhere keeps the document open.
bool CDocument::CanCloseFrame(CFrameWnd* frame)
{
    for (CView* v : m_views)
        if (v->GetParentFrame() != frame)
            return true;   // another frame stays open
    return SaveModified();
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // This may delete the document, so it has to stay the last statement.
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

// ---- CView ----

FW_MESSAGES(CView)
{
    return {
        fw::on<WM_CREATE>(&CView::OnCreate),
        fw::on<WM_DESTROY>(&CView::OnDestroy),
        fw::on<WM_PAINT>(&CView::OnPaint),
        fw::on<WM_MOUSEACTIVATE>(&CView::OnMouseActivate),
        fw::command(fw::ID_FILE_PRINT, &CView::OnFilePrint),
        fw::command(fw::ID_FILE_PRINT_DIRECT, &CView::OnFilePrint),
        fw::command(fw::ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview),
    };
}

CView::~CView()
{
    // Removing the last view here can close and delete an auto-delete document.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

bool CView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = fw::RegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                            LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return true;
}

int CView::OnCreate(LPCREATESTRUCTA cs)
{
    if (Default() == -1)
        return -1;
    // The creation parameter carries the context from CreateNewFrame. A view created without a
    // context or document stays unattached.
    auto* ctx = static_cast<CCreateContext*>(cs->lpCreateParams);
    if (ctx && ctx->m_pCurrentDoc)
        ctx->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // Climbs through every enclosing frame, as an MDI child and the main frame can both remember
    // this view. The pointers are cleared before the default handling, while the parent chain
    // still exists.
    for (CFrameWnd* f = GetParentFrame(); f; f = f->GetParentFrame()) {
        if (f->m_pViewActive == this)
            f->SetActiveView(nullptr, false);
        if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(f); mdi && mdi->GetActiveViewSlot() == this)
            mdi->SetActiveViewSlot(nullptr);
    }
    Default();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* top, UINT hitTest, UINT message)
{
    // The base class decides first; if it refuses activation, neither the active view nor the
    // focus changes.
    int r = CWnd::OnMouseActivate(top, hitTest, message);
    if (r == MA_NOACTIVATE || r == MA_NOACTIVATEANDEAT)
        return r;
    if (CFrameWnd* f = GetParentFrame()) {
        f->SetActiveView(this);
        if (::GetFocus() != m_hWnd)
            SetFocus();
    }
    return r;
}

void CView::OnUpdate(CView*, LPARAM, void*) { Invalidate(true); }

void CView::OnActivateView(bool activate, CView* activated, CView*)
{
    // Focus is taken only when the view's top-level window is already active, so activating a view
    // in the background does not pull the focus away from another window.
    if (activate && activated == this && m_hWnd) {
        CFrameWnd* f = GetParentFrame();
        if (f && ::GetActiveWindow() == f->GetTopLevelParent()->m_hWnd)
            SetFocus();
    }
}

// ---- CDocTemplate ----

CDocTemplate::CDocTemplate(UINT id, DocFactory doc, FrameFactory frame, ViewFactory view)
    : m_nIDResource(id), m_doc(std::move(doc)), m_frame(std::move(frame)), m_view(std::move(view))
{
    m_strDocStrings.LoadString(id);
}

CDocTemplate::~CDocTemplate()
{
    for (CDocument* d : std::vector<CDocument*>(m_docs))
        d->m_pDocTemplate = nullptr;
}

// The parts are separated by newlines and counted from 0: in "A\nB\nC" index 1 starts at position
// 2, ends at 3 and gives B. A missing part and an empty one both return false with out empty.
bool CDocTemplate::GetDocString(CString& out, DocStringIndex index) const
{
    out.Empty();
    const std::string& s = m_strDocStrings.str();
    size_t start = 0;
    for (int i = 0; i < int(index); ++i) {
        size_t nl = s.find('\n', start);
        if (nl == std::string::npos)
            return false;
        start = nl + 1;
    }
    size_t end = s.find('\n', start);
    out = CString(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    return !out.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* doc)
{
    m_docs.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc)
{
    std::erase(m_docs, doc);
    if (doc->m_pDocTemplate == this)
        doc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CDocument* doc = m_doc();
    if (doc)
        AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd*)
{
    // The context is a local object whose address goes to the window creation, so it is valid only
    // until LoadFrame returns and must not be kept.
    CCreateContext ctx;
    ctx.m_pCurrentDoc = doc;
    ctx.m_pNewDocTemplate = this;
    ctx.m_newView = m_view;
    CFrameWnd* frame = m_frame();
    if (!frame)
        return nullptr;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | fw::FWS_ADDTOTITLE, AfxGetMainWnd(), &ctx)) {
        // A frame that got a window deleted itself when it was destroyed.
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
    // Setting the unchanged title again brings the captions and frame numbers up to date now that
    // the view has joined.
    if (doc)
        doc->SetTitle(doc->GetTitle());
}

void CDocTemplate::SetDefaultTitle(CDocument* doc)
{
    CString name;
    if (!GetDocString(name, docName))
        name = "Untitled";
    CString title;
    // The counter rises with each call and never falls, so a name Doc gives Doc1, then Doc2, even
    // if the first document was closed or failed to start.
    title.Format("%s%d", name.c_str(), ++m_nUntitledCount);
    doc->SetTitle(title);
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, bool makeVisible)
{
    if (path && *path) {
        char full[MAX_PATH];
        if (!GetFullPathNameA(path, MAX_PATH, full, nullptr))
            lstrcpynA(full, path, MAX_PATH);
        // Paths are compared in full form and without regard to case, matching what SetPathName
        // stores. A document found this way is returned as it is, without reading the file again.
        for (CDocument* d : m_docs) {
            if (fw::CompareNoCase(d->GetPathName().str(), full) == 0) {
                if (!d->GetViews().empty()) {
                    if (CFrameWnd* f = d->GetViews().front()->GetParentFrame())
                        f->ActivateFrame();
                }
                return d;
            }
        }
    }
    return OpenNewDocumentFile(path, makeVisible);
}

CDocument* CDocTemplate::OpenNewDocumentFile(const char* path, bool makeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // While the frame is built, losing its only view must not delete the document.
    bool autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = false;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        // Auto-delete was off while the frame was built, so the document still exists and has to
        // be deleted here.
        delete doc;
        return nullptr;
    }
    // Auto-delete goes off first: destroying the frame takes the view with it, and the document
    // would otherwise delete itself before the explicit delete.
    auto fail = [&] {
        doc->m_bAutoDelete = false;
        if (frame->m_hWnd)
            frame->DestroyWindow();
        delete doc;
        return static_cast<CDocument*>(nullptr);
    };
    if (!path || !*path) {
        SetDefaultTitle(doc);
        bool ok = false;
        try {
            ok = doc->OnNewDocument();
        } catch (...) {
            ok = false;
        }
        if (!ok)
            return fail();
    } else {
        CWaitCursor wait;
        bool ok = false;
        try {
            ok = doc->OnOpenDocument(path);
        } catch (...) {
            ok = false;
        }
        if (!ok)
            return fail();
        // The path is set only after a successful read, so a file that failed to open does not
        // enter the recent file list.
        doc->SetPathName(path);
    }
    // The views get their first update only now, when the document holds its data.
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

void CDocTemplate::CloseAllDocuments(bool)
{
    // Closing a document can delete it and take it out of m_docs, so the loop needs its own copy.
    // No save question is asked here.
    for (CDocument* d : std::vector<CDocument*>(m_docs))
        d->OnCloseDocument();
}
