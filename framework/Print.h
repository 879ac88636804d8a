#pragma once
// Printing: the print dialog on the system's, the print information record,
// the modeless printing box with its abort procedure, and the page loop that
// CView::OnFilePrint runs.
#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "framework/String.h"

#include <windows.h>

#include <memory>

class CView;

// The system's print dialog. The device blocks in m_pd belong to the
// application (it lends them and takes back what the dialog answers); a
// printer context the dialog created is deleted with the dialog.
class CPrintDialog : public CDialog {
    FW_MESSAGE_MAP(CPrintDialog, CDialog);

public:
    explicit CPrintDialog(bool printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* parent = nullptr);
    ~CPrintDialog() override;

    // The system dialog; with PD_ENABLEPRINTTEMPLATE (or the setup one) it is
    // made from the program's template, whose control ids must be the
    // system's. This object attaches to it and sees its messages.
    INT_PTR DoModal() override;
    // The default printer without a dialog; false when there is none.
    bool GetDefaults();
    // A context for the printer in m_pd's device blocks, owned by the dialog.
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }

    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    // A copy of the device settings, or an empty vector.
    std::vector<BYTE> GetDevMode() const;
    bool PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    bool PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    bool PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

    bool OnInitDialog() override;
    // OK and Cancel belong to the system's dialog procedure.
    void OnOK() override;
    void OnCancel() override;

    PRINTDLGA m_pd{};

private:
    static UINT_PTR CALLBACK HookProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    CString DevNamesPart(int which) const;
    HDC m_ownDC = nullptr;
};

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = WORD(page); }
    void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = WORD(page); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The range chosen in the dialog, else the whole document.
    UINT GetFromPage() const;
    UINT GetToPage() const;

    // The print dialog, owned; a program may put its own in its place.
    std::unique_ptr<CPrintDialog> m_pPD;
    bool m_bDirect = false;        // print without a dialog (57608)
    bool m_bPreview = false;       // for the print preview
    bool m_bContinuePrinting = true;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;   // 0: the application's choice
    CString m_strPageDesc;         // "one page\ntwo pages" texts of the preview
    CString m_strOutputFile;       // the file printed to, when one is wanted
    void* m_lpUserData = nullptr;
    CRect m_rectDraw;
};

// The modeless box shown while printing: document, printer, port and page
// texts and a Cancel button that stops the job after the current page.
class CPrintingDialog : public CDialog {
public:
    enum : UINT { IDC_DOCNAME = 0xE150, IDC_PRINTERNAME = 0xE151, IDC_PORTNAME = 0xE152, IDC_PAGENUM = 0xE153 };
    explicit CPrintingDialog(CWnd* parent);
    ~CPrintingDialog() override;
    // Created from a template made in code; programs need no resources for it.
    bool Create(const char* docName, const char* printerName, const char* portText);
    void SetPage(UINT page);
    void OnCancel() override;
    void PostNcDestroy() override;

    // The box of the running job, for the abort procedure.
    static CPrintingDialog* Active();
    static bool UserAborted();
    static void ResetAbort();
};

namespace fw {
// The abort procedure: pumps the queue through the printing box and answers
// FALSE once its Cancel was pressed.
BOOL CALLBACK PrintAbortProc(HDC dc, int code);

// The default page loop on a printer context (or a stand-in): the view's
// OnBeginPrinting, StartDoc, per page OnPrepareDC, StartPage, OnPrint,
// EndPage, then EndDoc, or AbortDoc after a stop or failure, and
// OnEndPrinting on every path. The main window is disabled from StartDoc to
// the end. Answers whether every page was printed.
bool RunPrintJob(CView* view, CDC& dc, CPrintInfo& info);

// The port text of the printing box: "%1 へ出力中", or "%1 へ" with the file's title.
CString PrintingPortText(const char* port, const char* outputFile);
} // namespace fw
