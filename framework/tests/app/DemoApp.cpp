// A small program on the framework: documents through a template into MDI
// children with rulers, a status bar and a book bar, commands along the
// route, saving and loading through CArchive, a modal dialog with data
// exchange, a recent-file list and a clean shutdown.
#include "framework/App.h"
#include "framework/Bars.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/Doc.h"
#include "framework/Frame.h"
#include "framework/Print.h"

#include <algorithm>

#include "framework/tests/TestFrames.h"
#include "framework/tests/TestIds.h"

namespace {

// A complete application in one unit: the document holds a text and an angle, the view draws and
// prints them, and the frames own the bars. Menu commands reach handlers through the per-class
// message maps, so a handler without a map entry is never called by its command. Whatever changes
// the document then marks it modified and calls UpdateAllViews, which is how open views learn of
// the new values. InitInstance ties the classes together through the template, and the view's
// unchecked cast of its document relies on that pairing.
class DemoDoc : public CDocument {
    FW_MESSAGE_MAP(DemoDoc, CDocument);

public:
    void Serialize(CArchive& ar) override
    {
        // Both branches must keep the same order and widths, text first and then a 32-bit angle,
        // or saved files no longer load.
        if (ar.IsStoring()) {
            ar << text << int32_t(angle);
        } else {
            int32_t a = 0;
            ar >> text >> a;
            angle = a;
        }
    }
    void OnDocCmd()
    {
        angle += 10;
        SetModifiedFlag();
        UpdateAllViews(nullptr);
    }
    CString text = "Tarvelin";
    int angle = 0;
};

FW_MESSAGES(DemoDoc)
{
    return {fw::command(ID_TEST_DOCCMD, &DemoDoc::OnDocCmd)};
}

class ValuesDlg : public CDialog {
public:
    explicit ValuesDlg(CWnd* parent) : CDialog(IDD_VALUES, parent) {}
    // Runs in both directions, filling the controls and reading them back. Each range check
    // directly follows the transfer of its own field, so it tests the value just read.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_NUMBER, angle);
        DDV_MinMaxInt(dx, angle, -359, 359);
        DDX_Text(dx, IDC_REAL, zoom);
        DDV_MinMaxDouble(dx, zoom, 0.0625, 1600.0);
        DDX_Text(dx, IDC_NAME, name);
        // The default text "Tarvelin" has exactly 8 characters and just fits; a ninth is refused.
        DDV_MaxChars(dx, name, 8);
    }
    int angle = 0;
    double zoom = 100.0;
    CString name;
};

class DemoView : public CView {
    FW_MESSAGE_MAP(DemoView, CView);

public:
    // The cast is unchecked: it holds only while this view is paired with DemoDoc in the template.
    DemoDoc* Doc() const { return static_cast<DemoDoc*>(GetDocument()); }
    void OnDraw(CDC* dc) override
    {
        CString line;
        line.Format("%s  %d", Doc()->text.c_str(), Doc()->angle);
        dc->TextOut(10, 10, line);
    }
    // Three pages, each with the text, the angle and a frame inside the printable area.
    bool OnPreparePrinting(CPrintInfo* info) override
    {
        // The page count goes in before DoPreparePrinting receives the info, so the print setup
        // already knows the last page.
        info->SetMaxPage(3);
        return DoPreparePrinting(info);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        CRect page = info->m_rectDraw;
        // Sizes derive from the page, so the layout scales with printer resolution. A width of
        // 2000 units gives an inset of 100 and a pen 10 wide; the max calls keep both at least 1
        // on tiny pages.
        int inset = std::max(1, int(page.Width()) / 20);
        CPen pen(PS_SOLID, std::max(1, inset / 10), RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&pen);
        // The hollow brush leaves the inside of the frame unpainted.
        HGDIOBJ oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(page.left + inset, page.top + inset, page.right - inset, page.bottom - inset);
        // The old objects go back before the local pen is destroyed, since GDI cannot delete an
        // object that is still selected.
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
        LOGFONTA lf{};
        // A negative height asks for character height without internal leading: a page 4000 units
        // high gives -100, and 8 is the smallest size used.
        lf.lfHeight = -std::max(8, int(page.Height()) / 40);
        lf.lfCharSet = SHIFTJIS_CHARSET;
        lstrcpyA(lf.lfFaceName, "ＭＳ ゴシック");
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* oldFont = dc->SelectObject(&font);
        CString line;
        line.Format("%s  %d°  ﾍﾟｰｼﾞ %u", Doc()->text.c_str(), Doc()->angle, info->m_nCurPage);
        dc->TextOut(page.left + inset * 2, page.top + inset * 2, line);
        dc->SelectObject(oldFont);
    }
    void OnViewCmd() { MessageBeep(0); }
    void OnDialog()
    {
        ValuesDlg dlg(this);
        dlg.angle = Doc()->angle;
        dlg.name = Doc()->text;
        // The dialog works on copies, so Cancel leaves the document untouched. OK marks it
        // modified even if nothing was edited.
        if (dlg.DoModal() == IDOK) {
            Doc()->angle = dlg.angle;
            Doc()->text = dlg.name;
            Doc()->SetModifiedFlag();
            Doc()->UpdateAllViews(nullptr);
        }
    }
};

FW_MESSAGES(DemoView)
{
    return {
        fw::command(ID_TEST_VIEWCMD, &DemoView::OnViewCmd),
        fw::command(ID_TEST_DIALOG, &DemoView::OnDialog),
    };
}

class DemoChild : public CMDIChildWnd {
    FW_MESSAGE_MAP(DemoChild, CMDIChildWnd);

public:
    // Not an override: WM_CREATE gets here through the message map. The base must succeed first,
    // and returning -1 makes window creation fail.
    int OnCreate(LPCREATESTRUCTA cs)
    {
        if (CMDIChildWnd::OnCreate(cs) == -1)
            return -1;
        return CreateTestRulers(this, rulerH, rulerV) ? 0 : -1;
    }
    void OnChildCmd() { MessageBeep(0); }
    CToolBar rulerH;
    CToolBar rulerV;
};

FW_MESSAGES(DemoChild)
{
    return {
        fw::on<WM_CREATE>(&DemoChild::OnCreate),
        fw::command(ID_TEST_CHILDCMD, &DemoChild::OnChildCmd),
    };
}

class DemoMain : public TitleMainFrame {
    FW_MESSAGE_MAP(DemoMain, TitleMainFrame);

public:
    int OnCreate(LPCREATESTRUCTA cs)
    {
        if (CMDIFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!CreateTestBars(this, status, nullptr))
            return -1;
        // The book bar: docked right and hidden at first, left or right only.
        if (!book.Create("ﾌﾞｯｸﾂｰﾙ", this, CSize(289, 200), true, 505, WS_CHILD | CBRS_RIGHT))
            return -1;
        book.SetSizes(CSize(-1, 150), CSize(289, -1), CSize(280, 200));
        book.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        return 0;
    }
    void OnMainCmd() { MessageBeep(0); }
    // Follows the active child: without one the indicator is disabled and its text is left as it
    // was.
    void OnUpdateIndicator(CCmdUI* ui)
    {
        CMDIChildWnd* child = MDIGetActive();
        ui->Enable(child != nullptr);
        if (child)
            ui->SetText("ready");
    }
    CStatusBar status;
    CSizingControlBar book;
};

FW_MESSAGES(DemoMain)
{
    return {
        fw::on<WM_CREATE>(&DemoMain::OnCreate),
        fw::command(ID_TEST_MAINCMD, &DemoMain::OnMainCmd),
        fw::update(ID_INDICATOR_A, &DemoMain::OnUpdateIndicator),
    };
}

class DemoApp : public CWinApp {
    FW_MESSAGE_MAP(DemoApp, CWinApp);

public:
    bool InitInstance() override
    {
        Enable3dControls();
        // The key comes before LoadStdProfileSettings, which reads the recent-file list, here up
        // to 4 entries, from the settings stored under it.
        SetRegistryKey("Brimlow");
        LoadStdProfileSettings(4);
        // Registered before the command line is processed, because opening a file named there
        // needs a template.
        AddDocTemplate(fw::MakeTemplate<DemoDoc, DemoChild, DemoView>(IDR_DOCTYPE));
        auto* main = new DemoMain;
        if (!main->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | fw::FWS_ADDTOTITLE)) {
            delete main;
            return false;
        }
        m_pMainWnd = main;
        main->DragAcceptFiles();
        CCommandLineInfo info;
        ParseCommandLine(info);
        // A start without a file would ask for a new document; this turns it into an empty frame
        // with no child.
        if (info.m_nShellCommand == CCommandLineInfo::FileNew)
            info.m_nShellCommand = CCommandLineInfo::FileNothing;
        if (!ProcessShellCommand(info))
            return false;
        main->ShowWindow(m_nCmdShow);
        main->UpdateWindow();
        return true;
    }
    void OnAppCmd() { MessageBeep(0); }
};

FW_MESSAGES(DemoApp)
{
    return {fw::command(ID_TEST_APPCMD, &DemoApp::OnAppCmd)};
}

// The single application object, constructed during static initialisation before the program's
// entry point runs.
DemoApp theApp;

} // namespace
