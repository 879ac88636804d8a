/*
 * Finds the running program's main objects and holds a small memory reserve. The lookups go from
 * the framework's application object to the main frame, then to its command panel or its active
 * view and document, giving null when a link is missing or of another type. The reserve is an
 * array of block pointers in which null marks an empty slot.
 */
#include "app/shell/TarvGlobals.h"

#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/tiles/Memory.h"

unsigned currentFileCommand = 0;
bool memoryWarningActive = false;

namespace {
void* g_workBuffers[kWorkBufferCount] = {};
}

CTarvApp* getTarvApp()
{
    return dynamic_cast<CTarvApp*>(AfxGetApp());
}

CTarvMainFrame* getMainFrame()
{
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CTarvMainFrame*>(app->m_pMainWnd) : nullptr;
}

CTarvCmdPanel* getCmdPanel()
{
    CTarvMainFrame* main = getMainFrame();
    return main ? &main->cmdPanel : nullptr;
}

void tellAllViewsPathMode(int pathMode)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (const std::unique_ptr<CDocTemplate>& t : app->GetTemplates())
        for (CDocument* d : t->GetDocuments())
            for (CView* v : d->GetViews())
                if (auto* view = dynamic_cast<CTarvView*>(v))
                    view->SetToolFlag(pathMode);
}

CTarvView* getActiveView()
{
    CTarvMainFrame* main = getMainFrame();
    if (!main || !main->GetSafeHwnd())
        return nullptr;
    // The frame's active view: the print preview stands in its place while shown.
    return dynamic_cast<CTarvView*>(main->GetActiveView());
}

CTarvDoc* getActiveDoc()
{
    CTarvView* view = getActiveView();
    return view ? view->GetDocument() : nullptr;
}

bool takeWorkBuffers()
{
    // Only empty slots are filled, so with 3 of 5 blocks held a call allocates 2. If one
    // allocation throws, every block is freed, including those held before the call.
    try {
        for (void*& b : g_workBuffers)
            if (!b)
                b = QV::memAlloc(kWorkBufferSize);
    } catch (...) {
        freeWorkBuffers();
        return false;
    }
    return true;
}

bool releaseOneWorkBuffer()
{
    for (void*& b : g_workBuffers)
        if (b) {
            QV::memFree(b);
            // Clearing the slot keeps a later free from releasing the block twice and lets
            // takeWorkBuffers fill it again.
            b = nullptr;
            return true;
        }
    return false;
}

void freeWorkBuffers()
{
    for (void*& b : g_workBuffers) {
        QV::memFree(b);
        b = nullptr;
    }
}

int heldWorkBuffers()
{
    int n = 0;
    for (void* b : g_workBuffers)
        n += b != nullptr;
    return n;
}
