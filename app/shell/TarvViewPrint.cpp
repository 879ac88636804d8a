// The view's printing: the document's page layout over one or more sheets,
// in place of the framework's page loop.
#include "app/shell/TarvView.h"

#include <memory>
#include <string>

#include "document/DocImage.h"
#include "document/print/PrintBands.h"
#include "document/print/PrintLayout.h"
#include "document/print/SpoolerName.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvHost.h"
#include "app/shell/print/FTarvPreviewView.h"
#include "app/shell/print/FTarvPrintDialog.h"
#include "app/shell/print/PrintRender.h"
#include "app/shell/print/PrinterDevice.h"
#include "app/shell/print/SheetPrinter.h"
#include "framework/App.h"
#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "framework/Frame.h"
#include "framework/Preview.h"
#include "framework/Print.h"
#include "framework/Wnd.h"

namespace {

// As the system's print dialogs say it.
constexpr const char* kNoPrinter = "プリンタがインストールされていません。";

// The main window stays disabled while the job runs.
class MainDisabled {
public:
    MainDisabled()
    {
        CWnd* main = AfxGetMainWnd();
        // A main window that is already disabled is left alone: the handle is kept only when this
        // object does the disabling, so the destructor can't enable a window that someone else
        // disabled. With no main window both steps do nothing.
        m_hWnd = main && ::IsWindowEnabled(main->m_hWnd) ? main->m_hWnd : nullptr;
        if (m_hWnd)
            ::EnableWindow(m_hWnd, FALSE);
    }
    ~MainDisabled()
    {
        if (m_hWnd)
            ::EnableWindow(m_hWnd, TRUE);
    }
    MainDisabled(const MainDisabled&) = delete;
    MainDisabled& operator=(const MainDisabled&) = delete;

private:
    HWND m_hWnd;
};

// The page properties as printing takes them: the document's image size,
// then sanitised and the grid limited.
PageProps printedPageProps(DocImage& image)
{
    // Works on a copy, so the document's own page settings stay as they are. Without a layer group
    // the stored width and height go on to the preparation.
    PageProps p = image.page;
    if (QV::FBitmap* group = image.layerGroup()) {
        p.width = group->width;
        p.height = group->height;
    }
    return printlayout::preparedPageProps(p);
}

// Converts both paper sides to device pixels, each with the resolution of its own axis, and
// compares exactly, so one pixel of difference counts. A side that has no pixel value counts as
// different too, which makes the caller ask first.
bool paperDiffers(const PageProps& p, const PrinterDevice& device)
{
    const auto w = printlayout::hundredthsToPixels(p.paperWidth, device.resolution.cx);
    const auto h = printlayout::hundredthsToPixels(p.paperHeight, device.resolution.cy);
    return !w || !h || *w != device.physical.cx || *h != device.physical.cy;
}

// Every way out of the print routine ends the view's printing state.
class PrintingState {
public:
    explicit PrintingState(CTarvView& view) : m_view(view) {}
    ~PrintingState() { m_view.ReleasePrintJob(); }
    PrintingState(const PrintingState&) = delete;
    PrintingState& operator=(const PrintingState&) = delete;

private:
    CTarvView& m_view;
};

} // namespace

bool CTarvView::OnPreparePrinting(CPrintInfo* info)
{
    // Set before the framework's preparation and not taken back here when that fails. Undoing it
    // is left to PrintingState in PrintDocument and to ReleasePrintJob in StartPrintPreview.
    printing = true;
    // The preview steps through sheets itself; the framework sees one page.
    if (info && info->m_bPreview) {
        info->SetMinPage(1);
        info->SetMaxPage(1);
        info->m_nCurPage = 1;
    }
    return DoPreparePrinting(info);
}

namespace {

bool previewStandsInFrame()
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return frame && dynamic_cast<CPreviewView*>(frame->GetActiveView()) != nullptr;
}

} // namespace

void CTarvView::OnFilePrintPreview()
{
    if (StartPrintPreview() == 1)
        RecordMacroStep(fw::ID_FILE_PRINT_PREVIEW);
}

void CTarvView::OnUpdateFilePrintPreview(CCmdUI* ui)
{
    CTarvDoc* doc = GetDocument();
    ui->Enable(doc && !doc->busy);
}

int CTarvView::StartPrintPreview()
{
    CTarvDoc* doc = GetDocument();
    DocImage* image = GetDocImage();
    if (!doc || doc->busy || !image || !image->layerGroup() || previewStandsInFrame())
        return 2;
    // Without a printer there is no sheet to show; page setup still works.
    if (!hasDefaultPrinter()) {
        AfxMessageBox(kNoPrinter, MB_OK | MB_ICONEXCLAMATION);
        return 2;
    }
    // The state is owned here until the preview stands, so a failure frees it on return. On
    // success the new view takes over the ownership of the object whose bare pointer
    // DoPrintPreview was given.
    auto state = std::make_unique<CPrintPreviewState>();
    FTarvPreviewView* made = nullptr;
    if (!DoPrintPreview(state.get(), made) || !made) {
        // The preparation may have begun the print job before it failed.
        ReleasePrintJob();
        AfxMessageBox(fw::IDS_COMMAND_FAILED);
        return 2;
    }
    made->TakeState(std::move(state));
    return 1;
}

bool CTarvView::DoPrintPreview(CPrintPreviewState* state, FTarvPreviewView*& made)
{
    made = nullptr;
    // The lambda hands the new view's address out through the reference. That pointer alone
    // doesn't prove success, since it may be set before a later step fails, so the caller tests
    // the result as well.
    return CView::DoPrintPreview(FTarvPreviewView::kToolBar, this, [&made] { return made = new FTarvPreviewView; },
                                 state);
}

bool CTarvView::DrawImageBanded(CDC& dc, const printlayout::Rect& clip, const printlayout::Rect& destination,
                                const printlayout::Rect& source, const printlayout::Rect& bandArea,
                                const printlayout::Rect& imageArea)
{
    DocImage* image = GetDocImage();
    QV::FBitmap* group = image ? image->layerGroup() : nullptr;
    if (!group)
        return false;
    CWaitCursor wait;
    bool rendered = true;
    for (const printlayout::DrawCall& call : printlayout::planPreviewBands(clip, destination, source, bandArea,
                                                                            imageArea)) {
        // IntersectClipRect can only shrink the clip, so each call's clip is undone before the
        // next. Without the restore, two bands that don't overlap would leave the second with an
        // empty clip. A failed band doesn't stop the others; it only turns the result to false.
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(call.clip.left, call.clip.top, call.clip.right, call.clip.bottom);
        if (!renderImageRect(group, dc, call.destination, call.source))
            rendered = false;
        dc.RestoreDC(saved);
    }
    return rendered;
}

void CTarvView::OnBeginPrinting(CDC*, CPrintInfo*) { ReleasePrintJob(); }

void CTarvView::OnEndPrinting(CDC*, CPrintInfo*) { ReleasePrintJob(); }

void CTarvView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview)
{
    CView::OnEndPrintPreview(dc, info, point, preview);
    ReleasePrintJob();
}

void CTarvView::ReleasePrintJob() { printing = false; }

void CTarvView::OnFilePrint()
{
    if (PrintDocument(true) == 1)
        RecordMacroStep(fw::ID_FILE_PRINT);
}

void CTarvView::OnUpdateFilePrint(CCmdUI* ui)
{
    CTarvDoc* doc = GetDocument();
    ui->Enable(doc && !doc->busy);
}

// Gives 1 for a printed job, 0 when the user backs out of the file name or the paper question, and
// 2 otherwise, which includes a cancelled print dialog and a job stopped while printing.
int CTarvView::PrintDocument(bool showDialog)
{
    DocImage* image = GetDocImage();
    CTarvDoc* doc = GetDocument();
    if (!image || !doc || doc->busy || !image->layerGroup())
        return 2;
    const PageProps props = printedPageProps(*image);
    const int64_t sheets = printlayout::sheetCount(props);
    if (sheets > printlayout::kMaxPrintedSheets) {
        AfxMessageBox(fw::IDS_PRINT_FAILED);
        return 2;
    }

    CPrintInfo info;
    info.m_pPD = std::make_unique<FTarvPrintDialog>(this);
    // Cleared first so that a value from an earlier run can't end this one. If it is set during
    // the preparation, the routine leaves with 2 and prints nothing.
    printSettingsOnly = 0;
    const MSG& cur = fw::detail::CurrentMessage();
    // OnFilePrint passes true for showDialog, so the direct command is recognised by the message
    // being handled: a WM_COMMAND with ID_FILE_PRINT_DIRECT in its low word sets m_bDirect all the
    // same.
    info.m_bDirect = !showDialog || (cur.message == WM_COMMAND && LOWORD(cur.wParam) == fw::ID_FILE_PRINT_DIRECT);
    info.SetMinPage(1);
    info.SetMaxPage(static_cast<UINT>(sheets));
    info.m_nCurPage = 1;
    // Must exist before OnPreparePrinting, which sets the printing flag: from here each return,
    // early or late, clears it again.
    PrintingState state(*this);
    if (!OnPreparePrinting(&info) || printSettingsOnly) {
        printSettingsOnly = 0;
        return 2;
    }
    CPrintDialog* pd = info.m_pPD.get();
    // A file name is asked for only when the job goes to a file and the preparation left none. The
    // printer's DC is not taken yet, so cancelling needs no cleanup.
    if (info.m_strOutputFile.IsEmpty() && (pd->PrintToFile() || pd->GetPortName() == "FILE:")) {
        CFileDialog dlg(false, "prn", "Output.prn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        "ﾌﾟﾘﾝﾀ ﾌｧｲﾙ (*.prn)|*.prn|すべてのﾌｧｲﾙ (*.*)|*.*||", this);
        dlg.m_ofn.lpstrTitle = "ﾌｧｲﾙへ出力";
        if (dlg.DoModal() != IDOK)
            return 0;
        info.m_strOutputFile = dlg.GetPathName();
    }
    const std::string docName = printlayout::spoolerDocumentName(doc->GetTitle());

    CDC dc;
    // The handle is only borrowed, so m_hDC has to be null again before dc is destroyed, or dc
    // would still hold the dialog's handle then. A new return below needs the same line.
    dc.m_hDC = pd->GetPrinterDC(); // the dialog owns it
    PrinterDevice device;
    if (!readPrinterDevice(dc, device)) {
        dc.m_hDC = nullptr;
        AfxMessageBox(fw::IDS_PRINT_FAILED);
        return 2;
    }
    if (paperDiffers(props, device) &&
        AfxMessageBox("「ﾍﾟｰｼﾞ設定」ﾀﾞｲｱﾛｸﾞと異なる用紙ｻｲｽﾞが選択されています。\n印刷を続行しますか",
                      MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        dc.m_hDC = nullptr;
        AfxMessageBox(fw::IDS_PRINT_FAILED);
        return 0;
    }

    // Declared outside the block so that the progress box is gone and the main window enabled
    // again before a result message appears.
    SheetPrinter::Result result;
    {
        CPrintingDialog box(AfxGetMainWnd());
        box.Create(docName.c_str(), pd->GetDeviceName(),
                   fw::PrintingPortText(pd->GetPortName(), info.m_strOutputFile));
        // An abort procedure has to be on the DC before the document starts, hence before print is
        // called.
        dc.SetAbortProc(fw::PrintAbortProc);
        MainDisabled disabled;
        QV::FBitmap* group = image->layerGroup();
        SheetPrinter printer(dc, props, device, [group](CDC& target, const printlayout::Rect& d,
                                                         const printlayout::Rect& s) {
            return renderImageRect(group, target, d, s);
        });
        printer.onPage = [&box](uint32_t page) {
            if (box.m_hWnd)
                box.SetPage(page);
        };
        const UINT from = info.GetFromPage(), to = info.GetToPage();
        result = printer.print(docName, std::string(info.m_strOutputFile.c_str()), from, to);
        if (box.m_hWnd)
            box.DestroyWindow();
        // The abort state is static and outlives this box, so it is reset for the next job.
        CPrintingDialog::ResetAbort();
    }
    dc.m_hDC = nullptr;
    switch (result) {
    case SheetPrinter::Result::Printed:
        return 1;
    case SheetPrinter::Result::Stopped:
        AfxMessageBox("印刷を中止しました");
        return 2;
    case SheetPrinter::Result::NotStarted:
        AfxMessageBox(fw::IDS_PRINT_FAILED);
        return 2;
    case SheetPrinter::Result::Failed:
        break;
    }
    showMemoryMessage();
    return 2;
}
