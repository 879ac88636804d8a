/*
 * Implements the bars that sit along a frame window's edges, from status and tool bars to a side
 * panel that resizes, docks and floats. Creation makes the window first and then calls Register,
 * which finds the frame and adds the bar to it. That frame pointer carries command routing and
 * idle updates until WM_DESTROY or the destructor removes the bar. CalcFixedLayout reports the
 * size a bar wants, with 32767 as the length of a stretched side. The sizing bar changes its own
 * style, size or parent on mouse input and then has the main frame lay out again.
 */
#include "framework/Bars.h"

#include "framework/App.h"
#include "framework/Globals.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The class brush is a system color index plus one, the form Windows accepts in place of a brush
// handle.
const char* BarClass()
{
    return fw::RegisterWndClass(CS_DBLCLKS, fw::ArrowCursor(), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

// A status pane measures its id's string (text before "\n").
int MeasurePane(HWND bar, UINT id)
{
    CString s;
    // Id 0 marks a separator; it and an id without a string measure 0.
    if (id == 0 || !s.LoadString(id))
        return 0;
    int nl = s.Find('\n');
    if (nl >= 0)
        s = s.Left(nl);
    HDC dc = GetDC(bar);
    // A fresh DC carries the system font, so the bar's own font is selected or the widths would
    // not match the drawn text. The font must therefore be set before panes are measured.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(bar, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, s, s.GetLength(), &size);
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
    return size.cx;
}

// The status bar's update item: disabled shows no text.
class StatusCmdUI : public CCmdUI {
public:
    explicit StatusCmdUI(CStatusBar* bar) : m_bar(bar) {}
    void Enable(bool on) override
    {
        m_bEnabled = on;
        m_bEnableChanged = true;
        // Just the disabled bit changes, so stretch and border bits survive. SetPaneStyle returns
        // early when the result equals the current style, which keeps repeated idle updates from
        // redrawing the pane.
        UINT style = m_bar->GetPaneStyle(int(m_nIndex)) & ~SBPS_DISABLED;
        if (!on)
            style |= SBPS_DISABLED;
        m_bar->SetPaneStyle(int(m_nIndex), style);
    }
    // A check shows as a raised pane; every nonzero value looks the same.
    void SetCheck(int check) override
    {
        UINT style = m_bar->GetPaneStyle(int(m_nIndex)) & ~SBPS_POPOUT;
        if (check)
            style |= SBPS_POPOUT;
        m_bar->SetPaneStyle(int(m_nIndex), style);
    }
    void SetText(const char* text) override { m_bar->SetPaneText(int(m_nIndex), text); }

private:
    CStatusBar* m_bar;
};
} // namespace

// ---- CControlBar ----

FW_MESSAGES(CControlBar)
{
    return {
        fw::on<WM_DESTROY>(&CControlBar::OnDestroy),
        fw::on<WM_ERASEBKGND>(&CControlBar::OnEraseBkgnd),
        fw::raw(fw::WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdate),
    };
}

// After WM_DESTROY the pointer is already null, so the bar is not removed from its frame twice.
CControlBar::~CControlBar()
{
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

void CControlBar::Register(CWnd* parent, DWORD style)
{
    // The low 16 bits hold the CBRS_ flags; the callers have already passed the high half to
    // window creation as WS_ styles.
    m_dwStyle = style & 0xFFFF;
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    // The parent may be a plain window inside a frame, in which case the frame above it becomes
    // the dock site.
    if (!m_pDockSite && parent)
        m_pDockSite = parent->GetParentFrame();
    if (m_pDockSite)
        m_pDockSite->AddControlBar(this);
    if (m_dwStyle & CBRS_TOOLTIPS)
        EnableToolTips(true);
}

CSize CControlBar::CalcFixedLayout(bool stretch, bool horz)
{
    CRect r;
    GetWindowRect(&r);
    CSize s = r.Size();
    // The conditional yields a reference to one field, so just the length along the bar is
    // replaced and the thickness stays as measured.
    if (stretch)
        (horz ? s.cx : s.cy) = 32767;
    return s;
}

bool CControlBar::OnCmdMsg(UINT id, int code, void* extra)
{
    // The bar's own handlers come first; the frame is asked when they decline.
    if (CWnd::OnCmdMsg(id, code, extra))
        return true;
    // A bar's commands go along its frame's route.
    CFrameWnd* frame = m_pDockSite ? m_pDockSite : GetParentFrame();
    return frame && frame->OnCmdMsg(id, code, extra);
}

void CControlBar::OnDestroy()
{
    Default();
    if (m_pDockSite) {
        m_pDockSite->RemoveControlBar(this);
        m_pDockSite = nullptr;
    }
}

// After the delete the object is gone, so nothing may touch a member once this returns. An
// auto-deleting bar must be allocated with new.
void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

LRESULT CControlBar::OnIdleUpdate(WPARAM wp, LPARAM)
{
    // WPARAM carries the flag that tells whether items without a handler are disabled. A detached
    // bar has no target and skips the update.
    if (m_pDockSite)
        OnUpdateCmdUI(m_pDockSite, wp != 0);
    return 0;
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc)
{
    CRect r;
    GetClientRect(&r);
    ::FillRect(dc->m_hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    // The borders are drawn inside the client area as part of the erase, so they come back
    // whenever the background does. TRUE tells Windows that no further erasing is needed.
    DrawBorders(dc, r);
    return TRUE;
}

void CControlBar::DrawBorders(CDC* dc, CRect& r)
{
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (m_dwStyle & CBRS_BORDER_LEFT)
        dc->FillSolidRect(r.left, r.top, 1, r.Height(), light);
    if (m_dwStyle & CBRS_BORDER_TOP)
        dc->FillSolidRect(r.left, r.top, r.Width(), 1, light);
    // Right and bottom are exclusive in a RECT, so the last visible pixel lies one before them.
    // Light on the left and top with shadow here makes the bar look raised.
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        dc->FillSolidRect(r.right - 1, r.top, 1, r.Height(), shadow);
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        dc->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, shadow);
}

// ---- CStatusBar ----

FW_MESSAGES(CStatusBar)
{
    return {
        fw::on<WM_SIZE>(&CStatusBar::OnSize),
    };
}

bool CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // These CCS_ styles stop the common control from placing and sizing itself, which leaves its
    // position to the frame's layout.
    DWORD ws = (style & 0xFFFF0000) | WS_CHILD | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (!CreateEx(0, STATUSCLASSNAMEA, nullptr, ws, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(UINT_PTR(id))))
        return false;
    // Set before any SetIndicators call, since MeasurePane asks the window for this font.
    SetFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    Register(parent, style);
    return true;
}

bool CStatusBar::SetIndicators(const UINT* ids, int count)
{
    // The pane index shares the SB_SETTEXT WPARAM with the drawing type and must fit in its low
    // byte. A count of 0 with null ids is valid and clears the panes.
    if (count < 0 || (count > 0 && !ids) || count > 255)
        return false;
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        Pane p{ids[i], ids[i] == 0 ? SBPS_STRETCH | SBPS_NOBORDERS : SBPS_NORMAL, MeasurePane(m_hWnd, ids[i]), CString()};
        m_panes.push_back(p);
    }
    // The message pane shows the idle text from the start, not only after a menu closed.
    if (!m_panes.empty() && m_panes[0].id == fw::ID_SEPARATOR)
        fw::LoadFrameworkString(fw::IDS_IDLEMESSAGE, m_panes[0].text);
    // Adding panes sends nothing to the control; this call creates the parts and shows their
    // texts.
    Relayout();
    return true;
}

// The first match wins, so looking up 0 finds the first separator. A missing id gives -1, which
// the pane methods treat as out of range.
int CStatusBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id)
            return int(i);
    return -1;
}

// The result 0 means either a separator or an index out of range.
UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && size_t(index) < m_panes.size() ? m_panes[size_t(index)].id : 0;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || size_t(index) >= m_panes.size()) {
        id = 0;
        style = 0;
        width = 0;
        return;
    }
    const Pane& p = m_panes[size_t(index)];
    id = p.id;
    style = p.style;
    width = p.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || size_t(index) >= m_panes.size())
        return;
    Pane& p = m_panes[size_t(index)];
    p.id = id;
    p.style = style;
    p.width = width;
    Relayout();
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && size_t(index) < m_panes.size() ? m_panes[size_t(index)].style : 0;
}

// This resends the text but does not compute the part edges again, so a changed SBPS_STRETCH takes
// effect at the next Relayout. SetPaneInfo does both at once.
void CStatusBar::SetPaneStyle(int index, UINT style)
{
    if (index < 0 || size_t(index) >= m_panes.size() || m_panes[size_t(index)].style == style)
        return;
    m_panes[size_t(index)].style = style;
    SetPaneText(index, m_panes[size_t(index)].text);
}

bool CStatusBar::SetPaneText(int index, const char* text, bool)
{
    if (index < 0 || size_t(index) >= m_panes.size())
        return false;
    Pane& p = m_panes[size_t(index)];
    p.text = text ? text : "";
    // No borders wins over popout when both bits are set.
    UINT type = (p.style & SBPS_NOBORDERS) ? SBT_NOBORDERS : (p.style & SBPS_POPOUT) ? SBT_POPOUT : 0;
    // The stored text is kept while a disabled pane shows an empty one, so enabling the pane
    // brings the text back without a new SetText.
    const char* shown = (p.style & SBPS_DISABLED) ? "" : p.text.c_str();
    SendMessage(SB_SETTEXTA, WPARAM(index) | type, reinterpret_cast<LPARAM>(shown));
    return true;
}

CString CStatusBar::GetPaneText(int index) const
{
    if (index < 0 || size_t(index) >= m_panes.size())
        return CString();
    return m_panes[size_t(index)].text;
}

void CStatusBar::GetItemRect(int index, RECT* r) const
{
    SendMessage(SB_GETRECT, WPARAM(index), reinterpret_cast<LPARAM>(r));
}

// Sums the fixed panes first, then gives a stretching pane what is left. With a client width of
// 500, a gap of 8, a grip of 17 and panes of stretch, 40 and 40, fixed is 96, the stretch pane
// gets 387, and the edges are 387, 435 and -1. In a narrow window the stretch width stops at 0.
void CStatusBar::Relayout()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    int borders[3] = {};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // The third SB_GETBORDERS value is the space between parts.
    const int gap = borders[2] + 6;
    int fixed = 0;
    for (const Pane& p : m_panes)
        if (!(p.style & SBPS_STRETCH))
            fixed += p.width + gap;
    std::vector<int> edges;
    int x = 0;
    int grip = (GetStyle() & SBARS_SIZEGRIP) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    for (const Pane& p : m_panes) {
        int w = (p.style & SBPS_STRETCH) ? std::max(0, client.Width() - fixed - grip) : p.width + gap;
        x += w;
        edges.push_back(x);
    }
    if (!edges.empty())
        edges.back() = -1;   // the last part runs to the end
    SendMessage(SB_SETPARTS, WPARAM(edges.size()), reinterpret_cast<LPARAM>(edges.data()));
    // Sending the texts again also applies each pane's border type and disabled state to the new
    // parts.
    for (size_t i = 0; i < m_panes.size(); ++i)
        SetPaneText(int(i), m_panes[i].text);
}

void CStatusBar::OnSize(UINT, int, int)
{
    // The control handles the new size first, then the edges are computed from the new client
    // width.
    Default();
    Relayout();
}

CSize CStatusBar::CalcFixedLayout(bool stretch, bool horz)
{
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // The height follows the font, so a font 13 high gives 21. The width stays 0 unless the bar
    // stretches horizontally.
    CSize s(stretch && horz ? 32767 : 0, tm.tmHeight + 8);
    return s;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler)
{
    // One update object serves all panes: m_nIndex tells Enable, SetCheck and SetText which pane
    // to change, so it must be set before DoUpdate. Separators have no command and are skipped.
    StatusCmdUI ui(this);
    ui.m_nIndexMax = UINT(m_panes.size());
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == 0)
            continue;
        ui.m_nID = m_panes[i].id;
        ui.m_nIndex = UINT(i);
        ui.DoUpdate(target, disableIfNoHandler);
    }
}

// ---- CToolBar ----

FW_MESSAGES(CToolBar)
{
    return {};
}

bool CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!CreateEx(0, BarClass(), nullptr, (style & 0xFFFF0000) | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                  parent ? parent->m_hWnd : nullptr, reinterpret_cast<HMENU>(UINT_PTR(id))))
        return false;
    Register(parent, style);
    return true;
}

CSize CToolBar::CalcFixedLayout(bool stretch, bool horz)
{
    // An explicit m_nHeight beats the button size, and a positive m_sizeFixed beats both. Buttons
    // 16 high with neither set give a thickness of 22.
    int thick = m_nHeight > 0 ? m_nHeight : (horz ? m_sizeButton.cy : m_sizeButton.cx) + 6;
    if (horz && m_sizeFixed.cy > 0)
        thick = m_sizeFixed.cy;
    if (!horz && m_sizeFixed.cx > 0)
        thick = m_sizeFixed.cx;
    return horz ? CSize(stretch ? 32767 : 0, thick) : CSize(thick, stretch ? 32767 : 0);
}

// Idle updates end here; a plain tool bar changes nothing.
void CToolBar::OnUpdateCmdUI(CFrameWnd*, bool) {}

// ---- CDialogBar ----

FW_MESSAGES(CDialogBar)
{
    return {};
}

namespace {
// FALSE leaves messages to the dialog manager, and for WM_INITDIALOG it also keeps the new bar
// from taking the focus.
INT_PTR CALLBACK BarDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
} // namespace

bool CDialogBar::Create(CWnd* parent, UINT templateId, DWORD style, UINT id)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5));
    if (!res)
        return false;
    DWORD size = SizeofResource(module, res);
    // This memory belongs to the module and must not be written, which is why CreateIndirect
    // patches a copy.
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, res)));
    return CreateIndirect(parent, data, size, style, id);
}

bool CDialogBar::CreateIndirect(CWnd* parent, const void* dialogTemplate, size_t size, DWORD style, UINT id)
{
    HINSTANCE module = AfxGetResourceHandle();
    const BYTE* data = static_cast<const BYTE*>(dialogTemplate);
    if (!data || size < 18)
        return false;
    // A copy whose style makes it a control child.
    std::vector<BYTE> copy(data, data + size);
    // An extended template opens with version 1 and signature 0xFFFF. Its style follows the two
    // words, the help id and the extended style, so it starts at byte 12; a plain template starts
    // with the style.
    bool extended = copy[0] == 1 && copy[1] == 0 && copy[2] == 0xFF && copy[3] == 0xFF;
    size_t at = extended ? 12 : 0;
    if (copy.size() < at + 4)
        return false;
    DWORD dlgStyle = DWORD(copy[at]) | DWORD(copy[at + 1]) << 8 | DWORD(copy[at + 2]) << 16 | DWORD(copy[at + 3]) << 24;
    // A child window cannot be a popup and needs no caption or frame. WS_VISIBLE goes too, so the
    // bar stays hidden until it is registered and the caller's style asks for it.
    dlgStyle &= ~DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE | WS_DISABLED);
    dlgStyle |= WS_CHILD | DS_CONTROL;
    for (int i = 0; i < 4; ++i)
        copy[at + size_t(i)] = BYTE(dlgStyle >> (8 * i));
    HWND h;
    {
        // The hook covers just the create call; the m_hWnd test afterwards confirms that the new
        // window was attached to this object.
        fw::detail::CreateHook hook(this);
        h = CreateDialogIndirectParamA(module, reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()),
                                       parent ? parent->m_hWnd : nullptr, BarDlgProc, 0);
    }
    if (!h || m_hWnd != h)
        return false;
    SetDlgCtrlID(int(id));
    CRect r;
    GetWindowRect(&r);
    // The size the template produced is what CalcFixedLayout answers from now on.
    m_sizeDefault = r.Size();
    Register(parent, style);
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    return true;
}

CSize CDialogBar::CalcFixedLayout(bool stretch, bool horz)
{
    if (!stretch)
        return m_sizeDefault;
    return horz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler)
{
    (void)disableIfNoHandler;
    // Only push buttons grey when nothing handles them.
    UpdateDialogControls(target, true);
}

bool CDialogBar::PreTranslateMessage(MSG* msg)
{
    if (CWnd::PreTranslateMessage(msg))
        return true;
    // Keys for the frame's accelerators pass; tabbing stays in the bar.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_TAB))
        return ::IsDialogMessageA(m_hWnd, msg) != FALSE;
    return false;
}

// ---- CSizingControlBar ----

namespace {
// The floating frame of a sizing bar: a caption double-click docks the bar
// again, the close box hides it.
class BarMiniFrame : public CMiniFrameWnd {
    FW_MESSAGE_MAP(BarMiniFrame, CMiniFrameWnd);

public:
    explicit BarMiniFrame(CSizingControlBar* bar) : m_bar(bar) {}
    void OnNcLButtonDblClk(UINT hitTest, CPoint pt)
    {
        // The bar can be gone before its frame, so the handle is looked up first and compared with
        // m_bar; m_bar is not dereferenced unless they match.
        if (hitTest == HTCAPTION && CWnd::FromHandlePermanent(m_barWnd) == m_bar) {
            m_bar->Dock(m_bar->GetDockedAlign());
            return;
        }
        CWnd::OnNcLButtonDblClk(hitTest, pt);
    }
    // Hiding instead of destroying keeps the frame and its handle, so a later Float can use them
    // again.
    void OnClose()
    {
        ShowWindow(SW_HIDE);
        if (CWnd::FromHandlePermanent(m_barWnd) == m_bar)
            m_bar->ShowWindow(SW_HIDE);
    }
    void OnSize(UINT type, int cx, int cy)
    {
        // After the base handling, the bar, as top child, is stretched over the client area. That
        // sends it WM_SIZE, and its OnSize records the new floating size.
        CFrameWnd::OnSize(type, cx, cy);
        if (HWND child = ::GetTopWindow(m_hWnd))
            ::MoveWindow(child, 0, 0, cx, cy, TRUE);
    }
    HWND m_barWnd = nullptr;

private:
    CSizingControlBar* m_bar;
};

FW_MESSAGES(BarMiniFrame)
{
    return {
        fw::on<WM_NCLBUTTONDBLCLK>(&BarMiniFrame::OnNcLButtonDblClk),
        fw::on<WM_CLOSE>(&BarMiniFrame::OnClose),
        fw::on<WM_SIZE>(&BarMiniFrame::OnSize),
    };
}
} // namespace

FW_MESSAGES(CSizingControlBar)
{
    return {
        fw::on<WM_PAINT>(&CSizingControlBar::OnPaint),
        fw::on<WM_NCHITTEST>(&CSizingControlBar::OnNcHitTest),
        fw::on<WM_NCCALCSIZE>(&CSizingControlBar::OnNcCalcSize),
        fw::on<WM_NCPAINT>(&CSizingControlBar::OnNcPaint),
        fw::on<WM_NCLBUTTONDOWN>(&CSizingControlBar::OnNcLButtonDown),
        fw::on<WM_NCLBUTTONDBLCLK>(&CSizingControlBar::OnNcLButtonDblClk),
        fw::on<WM_LBUTTONUP>(&CSizingControlBar::OnLButtonUp),
        fw::on<WM_MOUSEMOVE>(&CSizingControlBar::OnMouseMove),
        fw::on<WM_SETCURSOR>(&CSizingControlBar::OnSetCursor),
        fw::on<WM_SIZE>(&CSizingControlBar::OnSize),
        fw::on<WM_CAPTURECHANGED>(&CSizingControlBar::OnCaptureChanged),
    };
}

CSizingControlBar::CSizingControlBar() = default;

CSizingControlBar::~CSizingControlBar()
{
    // The bar's window moves back to the main frame first, because destroying the mini frame would
    // destroy its children as well.
    if (CMiniFrameWnd* mini = GetFloatingFrame()) {
        if (m_hWnd && m_pMainFrame && m_pMainFrame->m_hWnd)
            ::SetParent(m_hWnd, m_pMainFrame->m_hWnd);
        mini->DestroyWindow();
    }
}

// A handle is stored instead of a pointer, since the frame may have been destroyed meanwhile. The
// lookup and cast give null if the handle no longer belongs to a mini frame.
CMiniFrameWnd* CSizingControlBar::GetFloatingFrame() const
{
    if (!m_hWndMini || !::IsWindow(m_hWndMini))
        return nullptr;
    return dynamic_cast<CMiniFrameWnd*>(CWnd::FromHandlePermanent(m_hWndMini));
}

bool CSizingControlBar::Create(const char* title, CWnd* parent, CSize size, bool, UINT id, DWORD style)
{
    // The height of -1 means full length: CalcFixedLayout turns a negative length into 32767, so a
    // width of 200 docked at the side gives 200 by 32767.
    m_szVert = CSize(size.cx, -1);
    if (!CreateEx(0, BarClass(), title, (style & 0xFFFF0000) | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                  size.cx, size.cy, parent ? parent->m_hWnd : nullptr, reinterpret_cast<HMENU>(UINT_PTR(id))))
        return false;
    Register(parent, style);
    m_pMainFrame = m_pDockSite;
    return true;
}

void CSizingControlBar::SetSizes(CSize horz, CSize vert, CSize floating)
{
    m_szHorz = horz;
    m_szVert = vert;
    m_szFloat = floating;
}

CSize CSizingControlBar::CalcFixedLayout(bool stretch, bool horz)
{
    CSize s = horz ? m_szHorz : m_szVert;
    if (horz && (s.cx < 0 || stretch))
        s.cx = 32767;
    if (!horz && (s.cy < 0 || stretch))
        s.cy = 32767;
    return s;
}

void CSizingControlBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler)
{
    UpdateDialogControls(target, disableIfNoHandler);
}

void CSizingControlBar::Dock(DWORD align)
{
    // A bar with no dock style set may use both sides.
    DWORD allowed = (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT) &
                    (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    // If both sides remain after masking, left wins; if none does, the bar stays where it is.
    align &= allowed;
    if (align & CBRS_ALIGN_LEFT)
        align = CBRS_ALIGN_LEFT;
    if (!align)
        return;   // the bar docks on the left or right edge only
    // The old side and border bits are replaced together. Hit testing, painting and the client
    // size all read the side from here.
    m_dwStyle = (m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | (align & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));
    if (m_bFloating && m_pMainFrame) {
        CMiniFrameWnd* mini = GetFloatingFrame();
        // Visibility is taken from the mini frame before it is hidden, so a bar that was closed
        // while floating stays hidden when docked.
        bool visible = mini && mini->IsWindowVisible();
        ::SetParent(m_hWnd, m_pMainFrame->m_hWnd);
        // Cleared before the new layout, or OnSize would store the docked size as the floating
        // size.
        m_bFloating = false;
        if (mini)
            mini->ShowWindow(SW_HIDE);
        ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
    }
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, so the sizing edge and gripper get their
    // space.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (m_pMainFrame)
        m_pMainFrame->RecalcLayout();
}

void CSizingControlBar::Float(CPoint pt)
{
    if (!m_pMainFrame)
        return;
    // Read before the move, because a window inside a hidden mini frame does not count as visible.
    bool visible = IsWindowVisible();
    CMiniFrameWnd* mini = GetFloatingFrame();
    if (!mini) {
        auto* frame = new BarMiniFrame(this);
        frame->m_barWnd = m_hWnd;
        mini = frame;
        char title[256] = "";
        ::GetWindowTextA(m_hWnd, title, sizeof title);
        // A frame that fails to create has deleted itself.
        if (!mini->CreateEx(0, nullptr, title, WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_THICKFRAME, CRect(pt, m_szFloat),
                            m_pMainFrame))
            return;
        m_hWndMini = mini->m_hWnd;
    }
    // Size the frame so its client area is the floating size.
    CRect r(pt, m_szFloat);
    ::AdjustWindowRectEx(&r, mini->GetStyle(), FALSE, mini->GetExStyle());
    // The adjustment grows the rectangle outward, so its corner is shifted back to pt. For pt
    // 100,100 with 8 pixels of border and 31 of caption, it starts at 92,69 and moves by 8 and 31.
    r.OffsetRect(pt.x - r.left, pt.y - r.top);
    mini->MoveWindow(r);
    ::SetParent(m_hWnd, mini->m_hWnd);
    m_bFloating = true;
    // With m_bFloating now set, recalculating the frame gives the docked strips back to the client
    // area.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CRect client;
    mini->GetClientRect(&client);
    MoveWindow(client);
    if (visible) {
        ShowWindow(SW_SHOWNA);
        mini->ShowWindow(SW_SHOWNA);
    }
    m_pMainFrame->RecalcLayout();
}

CPoint CSizingControlBar::GetFloatPoint() const
{
    // Docking hides the mini frame but does not destroy it, so this also answers the last floating
    // position of a docked bar.
    CMiniFrameWnd* mini = GetFloatingFrame();
    if (!mini)
        return CPoint();
    CRect r;
    mini->GetWindowRect(&r);
    return r.TopLeft();
}

void CSizingControlBar::OnPaint()
{
    // Nothing is drawn, but constructing CPaintDC validates the update region; without it WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
}

void CSizingControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params)
{
    // Docked, the inner edge is a sizing strip.
    if (!m_bFloating) {
        // On entry this is the proposed window rectangle, on return the client area. What is cut
        // off here must match the strips in OnNcPaint and OnNcHitTest.
        RECT& r = params->rgrc[0];
        if (m_dwStyle & CBRS_ALIGN_RIGHT)
            r.left += kEdge;
        else if (m_dwStyle & CBRS_ALIGN_LEFT)
            r.right -= kEdge;
        // The limit keeps the top from passing the bottom when the bar is shorter than the
        // gripper.
        r.top = std::min<LONG>(r.top + kGripper, r.bottom);
    }
}

void CSizingControlBar::OnNcPaint()
{
    if (m_bFloating)
        return;
    CWindowDC dc(this);
    CRect r;
    GetWindowRect(&r);
    // A window DC has its origin at the window's corner, so the screen rectangle is shifted to
    // 0,0.
    r.OffsetRect(-r.left, -r.top);
    CRect edge = r;
    if (m_dwStyle & CBRS_ALIGN_RIGHT)
        edge.right = edge.left + kEdge;
    else
        edge.left = edge.right - kEdge;
    dc.FillSolidRect(edge, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(edge, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    // The gripper: the title, a raised line and the close button along the top.
    CRect grip = r;
    if (m_dwStyle & CBRS_ALIGN_RIGHT)
        grip.left += kEdge;
    else
        grip.right -= kEdge;
    grip.bottom = grip.top + kGripper;
    dc.FillSolidRect(grip, GetSysColor(COLOR_BTNFACE));
    CRect close = CloseButtonRect();
    CRect text(grip.left + 4, grip.top, close.left - 4, grip.bottom);
    char title[256] = "";
    ::GetWindowTextA(m_hWnd, title, sizeof title);
    DrawGripperTitle(&dc, text, title);
    RECT button = close;
    ::DrawFrameControl(dc, &button, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT);
}

void CSizingControlBar::DrawGripperTitle(CDC* dc, const CRect& strip, const CString& title)
{
    HGDIOBJ oldFont = dc->SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    RECT tr = strip;
    // DT_CALCRECT measures without drawing and overwrites tr, so tr is reset before the real call.
    int width = dc->DrawText(title, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT) ? tr.right - tr.left : 0;
    tr = strip;
    dc->DrawText(title, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // A raised line fills the rest of the strip, as the gripper did.
    int lineLeft = std::min<LONG>(strip.left + width + 6, strip.right);
    // The line is 3 pixels high around the middle: a strip from 0 to 16 gives 7 to 10. A title
    // that fills the strip leaves no room, and the line is skipped.
    int mid = (strip.top + strip.bottom) / 2 - 1;
    if (lineLeft < strip.right)
        dc->Draw3dRect(CRect(lineLeft, mid, strip.right, mid + 3), GetSysColor(COLOR_BTNHIGHLIGHT),
                       GetSysColor(COLOR_BTNSHADOW));
    dc->SelectObject(oldFont);
}

// The result is relative to the window's corner, as painting needs it; OnNcHitTest shifts it to
// the screen. Docked left, the sizing edge is on the right, so the button moves inward by kEdge.
CRect CSizingControlBar::CloseButtonRect() const
{
    CRect r;
    GetWindowRect(&r);
    r.OffsetRect(-r.left, -r.top);
    int right = (m_dwStyle & CBRS_ALIGN_LEFT) ? r.right - kEdge : r.right;
    int top = (kGripper - kCloseSize) / 2;
    return CRect(right - 2 - kCloseSize, top, right - 2, top + kCloseSize);
}

LRESULT CSizingControlBar::OnNcHitTest(CPoint pt)
{
    if (m_bFloating)
        return HTCLIENT;
    CRect r;
    GetWindowRect(&r);
    // The sizing edge is tested before the gripper, so it wins where the two meet. The code
    // returned here selects the action in the button and cursor handlers.
    if ((m_dwStyle & CBRS_ALIGN_RIGHT) && pt.x < r.left + kEdge)
        return HTLEFT;
    if ((m_dwStyle & CBRS_ALIGN_LEFT) && pt.x >= r.right - kEdge)
        return HTRIGHT;
    if (pt.y < r.top + kGripper) {
        CRect close = CloseButtonRect();
        close.OffsetRect(r.left, r.top);
        return close.PtInRect(pt) ? HTCLOSE : HTCAPTION;
    }
    return HTCLIENT;
}

BOOL CSizingControlBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (hitTest == HTLEFT || hitTest == HTRIGHT) {
        ::SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32644)));   // IDC_SIZEWE
        return TRUE;
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CSizingControlBar::OnNcLButtonDown(UINT hitTest, CPoint pt)
{
    if (hitTest == HTCLOSE) {
        // Going through the frame lets it handle the bar's visibility; a bar without one hides
        // itself.
        if (m_pMainFrame)
            m_pMainFrame->ShowControlBar(this, false);
        else
            ShowWindow(SW_HIDE);
        return;
    }
    if (hitTest == HTCAPTION) {
        // Dragging the gripper: a move starts once the pointer leaves the
        // system's drag rectangle; dropped near a side edge it docks there,
        // elsewhere it floats. A click alone changes nothing.
        CRect r;
        GetWindowRect(&r);
        // Remembers where the bar was gripped, so a drop in the open puts the floating frame under
        // the pointer in the same way.
        m_dragOffset = CPoint(pt.x - r.left, pt.y - r.top);
        m_dragStart = pt;
        m_bDragging = true;
        m_bDragMoved = false;
        // Capture brings the moves and the release here even outside the window. Returning without
        // Default keeps Windows from starting its own move.
        SetCapture();
        return;
    }
    if (hitTest != HTLEFT && hitTest != HTRIGHT) {
        Default();
        return;
    }
    m_bTracking = true;
    m_trackStart = pt.x;
    CRect r;
    GetWindowRect(&r);
    // Moves are measured from this starting width and position, not from the previous move, so
    // rounding or clamping does not add up.
    m_trackWidth = r.Width();
    SetCapture();
}

void CSizingControlBar::OnNcLButtonDblClk(UINT hitTest, CPoint pt)
{
    if (hitTest != HTCAPTION) {
        Default();
        return;
    }
    CRect r;
    GetWindowRect(&r);
    (void)pt;
    Float(r.TopLeft());
}

void CSizingControlBar::OnMouseMove(UINT, CPoint pt)
{
    if (m_bDragging) {
        // Mouse moves come in client coordinates, while the start point came from a non-client
        // message in screen coordinates.
        ClientToScreen(&pt);
        if (std::abs(pt.x - m_dragStart.x) > GetSystemMetrics(SM_CXDRAG) / 2 ||
            std::abs(pt.y - m_dragStart.y) > GetSystemMetrics(SM_CYDRAG) / 2)
            m_bDragMoved = true;
        return;
    }
    if (!m_bTracking) {
        Default();
        return;
    }
    ClientToScreen(&pt);
    int delta = pt.x - m_trackStart;
    // The free edge of a right-docked bar is its left one, so moving left widens it: from 200, a
    // delta of -30 gives 230 there and 170 on the left side.
    int width = (m_dwStyle & CBRS_ALIGN_RIGHT) ? m_trackWidth - delta : m_trackWidth + delta;
    CRect frame;
    if (m_pMainFrame)
        m_pMainFrame->GetClientRect(&frame);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A frame 300 wide allows 268, unless the minimum is larger.
    width = std::clamp(width, kEdge + 16, std::max(kEdge + 16, frame.Width() - 32));
    if (width != m_szVert.cx) {
        m_szVert.cx = width;
        if (m_pMainFrame)
            m_pMainFrame->RecalcLayout();
    }
}

void CSizingControlBar::OnLButtonUp(UINT, CPoint pt)
{
    if (m_bDragging) {
        // Copied first, because ReleaseCapture sends WM_CAPTURECHANGED and that handler clears the
        // drag flags.
        bool moved = m_bDragMoved;
        m_bDragging = false;
        m_bDragMoved = false;
        ::ReleaseCapture();
        ClientToScreen(&pt);
        // The release point is checked as well, in case no move message reported the distance.
        if (std::abs(pt.x - m_dragStart.x) > GetSystemMetrics(SM_CXDRAG) / 2 ||
            std::abs(pt.y - m_dragStart.y) > GetSystemMetrics(SM_CYDRAG) / 2)
            moved = true;
        if (!moved || !m_pMainFrame)
            return;
        CRect frame;
        m_pMainFrame->GetClientRect(&frame);
        m_pMainFrame->ClientToScreen(&frame);
        // A drop beyond the frame's left or right border docks too, as it also passes these tests.
        // Dock does nothing if that side is not allowed.
        if (pt.x < frame.left + kSnap)
            Dock(CBRS_ALIGN_LEFT);
        else if (pt.x >= frame.right - kSnap)
            Dock(CBRS_ALIGN_RIGHT);
        else
            Float(pt - CSize(m_dragOffset.x, m_dragOffset.y));
        return;
    }
    if (m_bTracking) {
        // The moves have already applied the width, so the release just ends the tracking.
        m_bTracking = false;
        ::ReleaseCapture();
        return;
    }
    Default();
}

void CSizingControlBar::OnCaptureChanged(CWnd*)
{
    // This also runs when another window takes the capture. A drag is then dropped without docking
    // or floating, while a width already tracked stays.
    m_bTracking = false;
    m_bDragging = false;
    m_bDragMoved = false;
    Default();
}

void CSizingControlBar::OnSize(UINT, int cx, int cy)
{
    Default();
    // Docked sizes are not stored here, since m_szVert holds the docked width. This is the client
    // size that Float later turns into a frame size.
    if (m_bFloating)
        m_szFloat = CSize(cx, cy);
}
