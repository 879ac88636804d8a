#pragma once
// Control bars: status bar, button-less tool bar, dialog bar and the
// resizable docking bar. A frame lays its visible docked bars out in
// creation order, each taken off the remaining rectangle.
#include "framework/Frame.h"

#include <vector>

// Bar style bits.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_NOALIGN = 0;

// Status pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

class CControlBar : public CWnd {
    FW_MESSAGE_MAP(CControlBar, CWnd);

public:
    ~CControlBar() override;
    // The size the bar wants: stretch takes the full extent along its edge.
    virtual CSize CalcFixedLayout(bool stretch, bool horz);
    virtual void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) = 0;
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    void EnableDocking(DWORD style) { m_dwDockStyle = style; }
    // Margins inside the bar's edges.
    void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0) { m_rectBorders = CRect(left, top, right, bottom); }
    CRect GetBorders() const { return m_rectBorders; }
    bool IsVisible() const { return m_hWnd && IsWindowVisible(); }
    bool IsFloating() const { return m_bFloating; }
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    bool OnCmdMsg(UINT id, int code, void* extra) override;
    void PostNcDestroy() override;
    void OnDestroy();
    LRESULT OnIdleUpdate(WPARAM wp, LPARAM lp);
    BOOL OnEraseBkgnd(CDC* dc);

    bool m_bAutoDelete = false;

protected:
    friend class CFrameWnd;
    // Called after the window exists: joins the frame's bar list.
    void Register(CWnd* parent, DWORD style);
    void DrawBorders(CDC* dc, CRect& r);
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    CRect m_rectBorders{6, 2, 6, 2};
    CFrameWnd* m_pDockSite = nullptr;
    bool m_bFloating = false;
};

class CStatusBar : public CControlBar {
    FW_MESSAGE_MAP(CStatusBar, CControlBar);

public:
    bool Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = 0xE801);
    // Panes measured from each id's string; id 0 stretches.
    bool SetIndicators(const UINT* ids, int count);
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    bool SetPaneText(int index, const char* text, bool update = true);
    CString GetPaneText(int index) const;
    void GetItemRect(int index, RECT* r) const;
    int GetCount() const { return int(m_panes.size()); }
    CSize CalcFixedLayout(bool stretch, bool horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    void OnSize(UINT type, int cx, int cy);

private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        CString text;
    };
    void Relayout();
    std::vector<Pane> m_panes;
};

// A bar without buttons: a strip the program paints (the rulers).
class CToolBar : public CControlBar {
    FW_MESSAGE_MAP(CToolBar, CControlBar);

public:
    bool Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = 0xE800);
    void SetSizes(CSize button, CSize image) { m_sizeButton = button; (void)image; }
    void SetHeight(int height) { m_nHeight = height; }
    CSize CalcFixedLayout(bool stretch, bool horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;

    CSize m_sizeFixed{0, 0};   // when set, the size along the narrow edge

private:
    CSize m_sizeButton{23, 22};
    int m_nHeight = 0;
};

class CDialogBar : public CControlBar {
    FW_MESSAGE_MAP(CDialogBar, CControlBar);

public:
    // A DS_CONTROL child dialog from a template; it routes along its frame's route.
    bool Create(CWnd* parent, UINT templateId, DWORD style, UINT id);
    // The same from a template in memory.
    bool CreateIndirect(CWnd* parent, const void* dialogTemplate, size_t size, DWORD style, UINT id);
    CSize CalcFixedLayout(bool stretch, bool horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    bool PreTranslateMessage(MSG* msg) override;

    CSize m_sizeDefault;
};

// The resizable docking bar: docks on the left or right edge with a
// draggable inner edge, or floats in a mini frame.
class CSizingControlBar : public CControlBar {
    FW_MESSAGE_MAP(CSizingControlBar, CControlBar);

public:
    CSizingControlBar();
    ~CSizingControlBar() override;
    bool Create(const char* title, CWnd* parent, CSize size, bool hasGripper, UINT id,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_RIGHT);
    // Sizes when docked along a horizontal edge (width -1 = stretch), a
    // vertical edge (height -1 = stretch) and when floating.
    void SetSizes(CSize horz, CSize vert, CSize floating);
    CSize CalcFixedLayout(bool stretch, bool horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    // Docks on the given edge (CBRS_ALIGN_LEFT or CBRS_ALIGN_RIGHT), or floats at a screen point.
    // Allowed edges come from EnableDocking; without it, left and right.
    void Dock(DWORD align);
    void Float(CPoint screenPoint);
    DWORD GetDockedAlign() const { return m_dwStyle & CBRS_ALIGN_ANY; }
    // The floating frame while it exists (it deletes itself when destroyed).
    CMiniFrameWnd* GetFloatingFrame() const;
    CPoint GetFloatPoint() const;
    CSize GetVertSize() const { return m_szVert; }
    CSize GetFloatSize() const { return m_szFloat; }

    void OnPaint();
    LRESULT OnNcHitTest(CPoint pt);
    void OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
    void OnNcPaint();
    void OnNcLButtonDown(UINT hitTest, CPoint pt);
    void OnNcLButtonDblClk(UINT hitTest, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnSize(UINT type, int cx, int cy);
    void OnCaptureChanged(CWnd* wnd);

protected:
    CSize m_szHorz{-1, 150};
    CSize m_szVert{150, -1};
    CSize m_szFloat{200, 200};
    HWND m_hWndMini = nullptr;
    CFrameWnd* m_pMainFrame = nullptr;
    bool m_bTracking = false;
    bool m_bDragging = false;    // pressed on the gripper, button held
    bool m_bDragMoved = false;   // and moved beyond the system's drag rectangle
    CPoint m_dragStart;          // screen point of the press
    int m_trackStart = 0;
    int m_trackWidth = 0;
    CPoint m_dragOffset;
    static constexpr int kEdge = 4;      // the splitter strip on the inner side
    static constexpr int kGripper = 16;  // the gripper strip along the top: title and close button
    static constexpr int kCloseSize = 12;
    // The close button in window coordinates of the docked bar.
    CRect CloseButtonRect() const;
    // Draws the title into the gripper strip; programs may draw their own.
    virtual void DrawGripperTitle(CDC* dc, const CRect& strip, const CString& title);
    static constexpr int kSnap = 40;     // a drop this close to a frame edge docks there
};
