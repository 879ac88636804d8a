#pragma once
// Frame windows: the plain frame, the MDI frame and child, the mini frame.
#include "framework/Doc.h"
#include "framework/Wnd.h"

#include <vector>

class CControlBar;

class CFrameWnd : public CWnd {
    FW_MESSAGE_MAP(CFrameWnd, CWnd);

public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // Menu, accelerators, icon and title (before the first "\n") of one id.
    virtual bool LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | fw::FWS_ADDTOTITLE, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    bool Create(const char* className, const char* title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = CRect(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0), CWnd* parent = nullptr,
                const char* menuName = nullptr, DWORD exStyle = 0, CCreateContext* context = nullptr);

    virtual CView* GetActiveView() const { return m_pViewActive; }
    virtual void SetActiveView(CView* view, bool notify = true);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void RecalcLayout(bool notify = true);
    virtual void OnUpdateFrameTitle(bool addToTitle);
    virtual void ActivateFrame(int cmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* doc, bool makeVisible);
    virtual bool OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = 0xE900);
    // Command routing: active view, document, active child, main frame, app.
    bool OnCmdMsg(UINT id, int code, void* extra) override;
    bool OnCommand(WPARAM wp, LPARAM lp) override;
    // Whether the command's update handler greys it.
    bool IsCommandDisabled(UINT id);
    bool PreTranslateMessage(MSG* msg) override;
    // The frame's own keys (its accelerators); true when the key became a
    // command.
    virtual bool TranslateFrameKeys(MSG* msg);
    void PostNcDestroy() override { delete this; }
    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    // The idle update of status panes, dialog bars and the active child's bars.
    virtual void OnIdleUpdateCmdUI();

    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    CControlBar* GetControlBar(UINT id) const;
    void ShowControlBar(CControlBar* bar, bool show, bool delay = false);
    const std::vector<CControlBar*>& GetControlBars() const { return m_listControlBars; }
    void EnableDocking(DWORD style) { m_dwDockStyle = style; }
    // Docks a resizable bar on an edge it allows, or floats it at a screen point.
    void DockControlBar(CControlBar* bar, DWORD align);
    void FloatControlBar(CControlBar* bar, CPoint screenPoint);
    void SetMessageText(const char* text);
    void SetMessageText(UINT id);
    CWnd* GetMessageBar() const;
    void BeginModalState();
    void EndModalState();
    bool InModalState() const { return m_nModalState > 0; }
    void SetTitle(const char* title) { m_strTitle = title; }
    const CString& GetTitle() const { return m_strTitle; }
    // Hides the bars and the client for a full-frame view (the preview); Restore shows them again.
    void HideBarsAndClient();
    void RestoreBarsAndClient();
    // The window that takes the rest of the client area after the bars.
    virtual HWND GetClientWindow() const;

    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnMenuSelect(UINT id, UINT flags, HMENU menu);
    void OnDropFiles(HDROP drop);
    BOOL OnEraseBkgnd(CDC* dc);
    BOOL OnNcActivate(BOOL active);
    LRESULT OnSetMessageString(WPARAM wp, LPARAM lp);
    LRESULT OnIdleUpdate(WPARAM wp, LPARAM lp);
    void OnUpdateControlBarMenu(CCmdUI* ui);
    // WM_HELP: WinHelp with 0x10000 + the menu item or tracked command, else the frame's help id.
    LRESULT OnHelp(WPARAM wp, LPARAM lp);
    // Shift+F1 and ID_CONTEXT_HELP: the context-help mode.
    void OnContextHelp();

    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDTracking = 0;   // the menu item selected now, 0 when no menu is open
    HMENU m_hMenuDefault = nullptr;
    UINT m_nIDHelp = 0;
    bool m_bAutoMenuEnable = true;
    CString m_strTitle;
    CView* m_pViewActive = nullptr;

protected:
    std::vector<CControlBar*> m_listControlBars;
    DWORD m_dwDockStyle = 0;
    int m_nModalState = 0;
    std::vector<HWND> m_modalDisabled;
    std::vector<HWND> m_hiddenForPreview;
    bool m_bInRecalcLayout = false;
    DWORD m_dwIdleStyle = 0;   // creation style: FWS_ADDTOTITLE keeps the caption current
};

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    FW_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd);

public:
    bool OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override;
    LRESULT DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PreTranslateMessage(MSG* msg) override;
    // The child-window keys of the client, then the accelerators.
    bool TranslateFrameKeys(MSG* msg) override;
    bool OnCommand(WPARAM wp, LPARAM lp) override;
    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;
    // The settable active-view slot (the preview replaces the view).
    void SetActiveViewSlot(CView* view) { m_pViewSlot = view; }
    CView* GetActiveViewSlot() const { return m_pViewSlot; }
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
    void MDITile(int how = MDITILE_HORIZONTAL) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, WPARAM(how), 0); }
    void MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
    void MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
    HWND GetClientWindow() const override { return m_hWndMDIClient; }
    void OnIdleUpdateCmdUI() override;

    void OnWindowNew();
    void OnUpdateMDIWindowCmd(CCmdUI* ui);
    void OnMDIWindowCmd(UINT id);

    HWND m_hWndMDIClient = nullptr;

private:
    CView* m_pViewSlot = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
    FW_MESSAGE_MAP(CMDIChildWnd, CFrameWnd);

public:
    bool LoadFrame(UINT id, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW | fw::FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    LRESULT DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    // Accelerators belong to the MDI frame: a child has only its windows' tips.
    bool PreTranslateMessage(MSG* msg) override { return CWnd::PreTranslateMessage(msg); }
    void ActivateFrame(int cmdShow = -1) override;
    void OnUpdateFrameTitle(bool addToTitle) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, WPARAM(m_hWnd), 0); }
    bool DestroyWindow() override;

    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    LRESULT OnMDIActivateRaw(WPARAM wp, LPARAM lp);
    void OnClose();

    int m_nWindow = 0;   // ":1", ":2" when a document has several frames
};

// Mini frame styles.
constexpr DWORD MFS_SYNCACTIVE = 0x0100;
constexpr DWORD MFS_4THICKFRAME = 0x0200;
constexpr DWORD MFS_THICKFRAME = 0x0400;
constexpr DWORD MFS_MOVEFRAME = 0x0800;
constexpr DWORD MFS_BLOCKSYSMENU = 0x1000;

class CMiniFrameWnd : public CFrameWnd {
    FW_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd);

public:
    // A WS_POPUP tool window owned by parent (the main frame).
    bool Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0);
    bool CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id = 0);
    LRESULT OnNcHitTest(CPoint pt);
    // With synchronised activation the caption looks active while its owner is.
    BOOL OnNcActivate(BOOL active);
    void OnClose();
    DWORD GetMiniStyle() const { return m_miniStyle; }

protected:
    DWORD m_miniStyle = 0;
};

namespace fw {
// A panel is a window inside a frame that is the main window or a window it
// owns (a tool window, a floating bar). A key pressed in a panel reaches the
// main window's accelerators while the main window takes input, unless the
// focused control keeps it: the keys its dialog code asks for, the standard
// keys of its class (a drop-down list's F4 and Alt+Down, a list's arrows,
// Home, End, Delete and Esc, a slider's arrows and Page keys), a text box its
// typing, clipboard and undo keys, a control holding the mouse (an open
// list) every key; a key whose command is greyed stays with the control.
// Alt and a letter open the main window's menus. True when the key became a
// command or opened a menu.
bool TranslatePanelKey(MSG* msg);
// Alt and a letter (WM_SYSCHAR) in a panel: the main window's menu of that
// letter opens, as it does from a document. True when it did.
bool OpenMainMenuFromPanel(MSG* msg);
// Whether top is the main window or a frame window that it owns.
bool IsProgramFrame(HWND top);
// Whether top is a frame window that the main window owns.
bool IsPanelFrame(HWND top);
} // namespace fw
