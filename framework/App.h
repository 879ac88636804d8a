#pragma once
// The application object, its message loop with idle processing, the
// command line, the registry profile and the recent-file list.
#include "framework/CmdTarget.h"
#include "framework/Globals.h"
#include "framework/String.h"
#include "framework/Wnd.h"

#include <windows.h>

#include <memory>
#include <vector>

class CDocument;
class CDocTemplate;
class CDC;
class CPrintDialog;

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, FileNothing = -1 };
    virtual ~CCommandLineInfo() = default;
    // Flags arrive without their leading '-' or '/'.
    virtual void ParseParam(const char* param, bool flag, bool last);

    bool m_bShowSplash = true;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* param);
    void ParseParamNotFlag(const char* param);
    // The end-of-line step: a file name turns "new" into "open".
    void ParseLast(bool last);
};

class CWinApp : public CCmdTarget {
    FW_MESSAGE_MAP(CWinApp, CCmdTarget);

public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    virtual bool InitInstance() { return true; }
    virtual int ExitInstance();
    virtual int Run();
    // Count 0: the update pass, TRUE. From 1 on: clears temporaries, FALSE.
    virtual bool OnIdle(LONG count);
    // The app first, then each window from the target up to its top level.
    virtual bool PreTranslateMessage(MSG* msg);
    // An exception reached a window procedure; it has been dropped.
    virtual void OnWndProcException(const MSG& msg);
    virtual CDocument* OpenDocumentFile(const char* path);
    virtual void AddToRecentFileList(const char* path);
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    virtual bool SaveAllModified();
    virtual void CloseAllDocuments(bool endSession);

    void AddDocTemplate(CDocTemplate* tmpl);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetTemplates() const { return m_templates; }
    int GetOpenDocumentCount() const;

    // Profile under HKCU\Software\<company>\<app title>.
    void SetRegistryKey(const char* company);
    void LoadStdProfileSettings(UINT mruCount = 4);
    void SaveStdProfileSettings();
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
    bool WriteProfileInt(const char* section, const char* entry, int value);
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
    bool WriteProfileString(const char* section, const char* entry, const char* value);
    bool GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& out);
    bool WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT size);

    void ParseCommandLine(CCommandLineInfo& info);
    bool ProcessShellCommand(CCommandLineInfo& info);
    void RegisterShellFileTypes(bool compat = false);
    void EnableShellOpen() {}
    void Enable3dControls() {}
    void Enable3dControlsStatic() {}

    HCURSOR LoadCursor(UINT id) const { return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }
    HCURSOR LoadStandardCursor(const char* id) const { return ::LoadCursorA(nullptr, id); }
    HICON LoadIcon(UINT id) const { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }

    // Commands the program maps to.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    void OnUpdateRecentFileMenu(CCmdUI* ui);
    void OnOpenRecentFile(UINT id);

    const std::vector<CString>& RecentFiles() const { return m_recent; }

    // The application's printer: device names and settings as movable
    // blocks it owns, found without a dialog when none is selected yet.
    bool GetPrinterDeviceDefaults(PRINTDLGA* pd);
    // A context for the selected printer; false when there is none.
    bool CreatePrinterDC(CDC& dc);
    // Takes the blocks as the selection; the old ones are freed when asked.
    void SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, bool freeOld = true);
    // Runs a print dialog on the application's printer and keeps its answer.
    INT_PTR DoPrintDialog(CPrintDialog* dlg);
    void OnFilePrintSetup();
    HGLOBAL GetDevNames() const { return m_hDevNames; }
    HGLOBAL GetDevMode() const { return m_hDevMode; }
    // The shell's print-to request, used by the direct-print command in
    // place of the default printer while it is set.
    struct PrintToRequest {
        CString printer, driver, port;
    };
    PrintToRequest m_printTo;
    // Pages the print preview shows side by side (1 or 2), kept in "Settings".
    UINT m_nNumPreviewPages = 0;

    // Replaceable help hook: (owner, data, command).
    using WinHelpHook = void (*)(HWND, DWORD_PTR, UINT);
    static WinHelpHook s_winHelpHook;
    // Whether a help request reaches anything.
    static bool HelpAvailable() { return s_winHelpHook != nullptr; }

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    const char* m_pszAppName = nullptr;

    // Whether a message restarts the idle count (not WM_PAINT, 0x0118 or a mouse move in place).
    static bool IsIdleMessage(const MSG& msg);
    // Whether the message ends the waiting and starts idle processing anew:
    // the framework's idle test, except for the timers a control keeps for
    // itself, unless a program knows better.
    virtual bool RestartsIdle(const MSG& msg);

private:
    HKEY OpenSectionKey(const char* section, bool create);
    void FreePrinter();
    HGLOBAL m_hDevNames = nullptr;
    HGLOBAL m_hDevMode = nullptr;

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<CString> m_recent;
    UINT m_nMaxMRU = 0;
    CString m_mruPlaceholder;
    int m_untitledCount = 0;
    friend class CDocTemplate;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT id, UINT type = MB_OK, UINT helpId = 0);

namespace fw {
// The application entry, for programs that define their own WinMain.
int AfxWinMain(HINSTANCE instance, LPSTR cmdLine, int cmdShow);
// Framework command ids.
enum : UINT {
    ID_FILE_NEW = 57600, ID_FILE_OPEN = 57601, ID_FILE_CLOSE = 57602, ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604, ID_FILE_PAGE_SETUP = 57605, ID_FILE_PRINT_SETUP = 57606, ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608, ID_FILE_PRINT_PREVIEW = 57609,
    ID_PREVIEW_CLOSE = 58112, ID_PREVIEW_NUMPAGE = 58113, ID_PREVIEW_NEXT = 58114, ID_PREVIEW_PREV = 58115,
    ID_PREVIEW_PRINT = 58116, ID_PREVIEW_ZOOMIN = 58117, ID_PREVIEW_ZOOMOUT = 58118, ID_PREVIEW_BAR = 59394,
    IDS_PRINT_FAILED = 61702, IDS_COMMAND_FAILED = 61704, IDS_PREVIEW_PAGE = 61740, IDS_PREVIEW_PAGES = 61741,
    ID_FILE_MRU_FILE1 = 57616, ID_FILE_MRU_FILE4 = 57619, ID_APP_ABOUT = 57664, ID_APP_EXIT = 57665, ID_CONTEXT_HELP = 57669,
    ID_WINDOW_NEW = 57648, ID_WINDOW_ARRANGE = 57649, ID_WINDOW_CASCADE = 57650, ID_WINDOW_TILE_HORZ = 57651,
    ID_WINDOW_TILE_VERT = 57652, IDS_APP_TITLE = 57344, IDS_IDLEMESSAGE = 57345, ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_DIALOGBAR = 59394, ID_SEPARATOR = 0, AFX_IDW_PANE_FIRST = 0xE900, AFX_IDW_STATUS_BAR = 0xE801,
    FIRST_MDICHILD = 0xFF00
};
// A framework text by id: the program's string table first, then the
// framework's own CP932 texts; false (and empty) when neither has it.
bool LoadFrameworkString(UINT id, CString& out);
} // namespace fw
