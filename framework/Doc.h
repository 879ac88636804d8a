#pragma once
// Documents, views and document templates. Factories stand in for run-time
// classes: fw::MakeTemplate<Doc, Frame, View>(id) builds them.
#include "framework/Archive.h"
#include "framework/CmdTarget.h"
#include "framework/Wnd.h"

#include <functional>
#include <vector>

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;
class CPrintInfo;
class CPreviewView;
struct CPrintPreviewState;

struct CCreateContext {
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    std::function<CView*()> m_newView;
    CFrameWnd* m_pCurrentFrame = nullptr;
    CView* m_pLastView = nullptr;
};

class CDocument : public CCmdTarget {
    FW_MESSAGE_MAP(CDocument, CCmdTarget);

public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Sets the title and updates every frame's caption.
    virtual void SetTitle(const char* title);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const char* path, bool addToMRU = true);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual bool IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    const std::vector<CView*>& GetViews() const { return m_views; }
    void AddView(CView* view);
    // Removing the last view closes an auto-delete document.
    void RemoveView(CView* view);
    void UpdateAllViews(CView* sender, LPARAM hint = 0, void* hintObject = nullptr);

    virtual bool OnNewDocument();
    // Reads through a CFile opened shared deny-write and a loading archive.
    virtual bool OnOpenDocument(const char* path);
    // Writes a temporary file beside the target, then replaces the target.
    virtual bool OnSaveDocument(const char* path);
    // Destroys the document's frames and deletes an auto-delete document.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    virtual void Serialize(CArchive& ar);
    virtual bool SaveModified();
    // How the save question names the document: its path, or its title
    // while it has none.
    virtual CString QuestionName() const { return m_strPathName.IsEmpty() ? m_strTitle : m_strPathName; }
    virtual bool DoSave(const char* path, bool replace = true);
    virtual bool DoFileSave();
    virtual bool CanCloseFrame(CFrameWnd* frame);
    virtual void ReportSaveLoadException(const char* path, std::exception_ptr e, bool saving);
    virtual void OnChangedViewList();

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    bool m_bAutoDelete = true;

private:
    friend class CDocTemplate;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
    bool m_bModified = false;
};

class CView : public CWnd {
    FW_MESSAGE_MAP(CView, CWnd);

public:
    CView() = default;
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* dc) { (void)dc; }
    // With print information: ends a job of unknown length after page 1.
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* sender, LPARAM hint, void* hintObject);
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated);
    virtual void OnActivateFrame(UINT state, CFrameWnd* frame) { (void)state; (void)frame; }
    // Printing (Print.cpp): the hooks a program overrides.
    virtual bool OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) { (void)dc; (void)info; }
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) { (void)dc; (void)info; }
    virtual void OnPrint(CDC* dc, CPrintInfo* info) { (void)info; OnDraw(dc); }
    // The preview closed (Preview.cpp); by default the end of printing.
    virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview);
    // Preview or direct printing: the default printer's context without a
    // dialog, false when there is none; otherwise the print dialog, false
    // when cancelled.
    bool DoPreparePrinting(CPrintInfo* info);
    // The default page loop (57607, 57608); programs may map their own.
    void OnFilePrint();
    // The print preview (57609) in the main frame's place.
    void OnFilePrintPreview();
    // Starts the preview: a tool bar from the dialog template at the preview
    // bar's position and a preview view made by `makeView`; false when it
    // could not start, with the frame as it was.
    bool DoPrintPreview(UINT toolBarId, CView* printView, std::function<CPreviewView*()> makeView,
                        CPrintPreviewState* state);

    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    void PostNcDestroy() override { delete this; }

    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);

    CDocument* m_pDocument = nullptr;
};

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    using DocFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CFrameWnd*()>;
    using ViewFactory = std::function<CView*()>;

    CDocTemplate(UINT id, DocFactory doc, FrameFactory frame, ViewFactory view);
    ~CDocTemplate() override;

    bool GetDocString(CString& out, DocStringIndex index) const;
    const std::vector<CDocument*>& GetDocuments() const { return m_docs; }
    void AddDocument(CDocument* doc);
    void RemoveDocument(CDocument* doc);
    // The document that holds the file already is brought forward;
    // otherwise the file is read into a new one.
    virtual CDocument* OpenDocumentFile(const char* path, bool makeVisible = true);
    // The file read into a new document even when another one holds it.
    CDocument* OpenNewDocumentFile(const char* path, bool makeVisible = true);
    CDocument* CreateNewDocument();
    // A hidden frame for doc; its view joins doc during creation.
    CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible = true);
    void SetDefaultTitle(CDocument* doc);
    void CloseAllDocuments(bool endSession);

    UINT m_nIDResource;

private:
    DocFactory m_doc;
    FrameFactory m_frame;
    ViewFactory m_view;
    std::vector<CDocument*> m_docs;
    CString m_strDocStrings;
    int m_nUntitledCount = 0;
};

using CMultiDocTemplate = CDocTemplate;

namespace fw {
template <class Doc, class Frame, class View>
CDocTemplate* MakeTemplate(UINT id)
{
    return new CDocTemplate(id, [] { return static_cast<CDocument*>(new Doc); },
                            [] { return static_cast<CFrameWnd*>(new Frame); },
                            [] { return static_cast<CView*>(new View); });
}
} // namespace fw
