// File > page setup: the document's page properties through the page
// setup dialog.
#include "app/shell/TarvDoc.h"

#include "document/print/PrintLayout.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/print/PagePropDlg.h"
#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Preview.h"

namespace {

// While the print preview stands in the main window's place.
bool previewShown()
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame)
        return false;
    // The main frame's active view, not its child's: the preview takes the
    // frame's place while the child keeps its view.
    return dynamic_cast<CPreviewView*>(frame->GetActiveView()) != nullptr;
}

} // namespace

int CTarvDoc::RunPageSetup(bool showDialog)
{
    if (busy || previewShown())
        return 2;
    PageProps page = image.page;
    if (QV::FBitmap* group = image.layerGroup()) {
        page.width = group->width;
        page.height = group->height;
    }
    page = printlayout::preparedPageProps(page);
    image.page.width = page.width;
    image.page.height = page.height;
    if (!showDialog)
        return 1;
    PagePropDlg dlg(AfxGetMainWnd());
    dlg.props = page;
    if (dlg.DoModal() != IDOK)
        return 0;
    image.page = dlg.props;
    return 1;
}

void CTarvDoc::OnPageSetup()
{
    if (RunPageSetup(true) == 1)
        RecordMacroStep(fw::ID_FILE_PAGE_SETUP);
}

void CTarvDoc::OnUpdatePageSetup(CCmdUI* ui) { ui->Enable(!busy && !previewShown()); }
