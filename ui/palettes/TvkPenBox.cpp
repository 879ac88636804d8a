/*
 * Hosts the six pen pages as children of one tab control and decides which of them is visible.
 * Create builds the dialog, then the pages on the already subclassed tab control, and then sets
 * visibility and layout by hand. Both a tab change and a tool change end in showing one page and
 * hiding others. The brush and image brush pages share the first tab, and currentTool picks
 * between them. The tab count goes into every tab-to-page lookup, because pages can be moved out
 * of the box.
 */
#include "ui/palettes/TvkPenBox.h"

#include "framework/App.h"
#include "ui/controls/PaletteHandlers.h"

namespace {
constexpr int kImageHose = 1139;
// Five texts serve six pages, since the brush and image brush pages share tab 0. The array order
// is the tab order.
const char* const kTabTexts[] = {"ﾌﾞﾗｼ", "ｵﾌﾟｼｮﾝ", "ｻﾝﾌﾟﾙ", "Tｸﾞﾗﾃﾞｰｼｮﾝ", "Tﾃｸｽﾁｬ"};
} // namespace

FW_MESSAGES(TvkPenBox)
{
    return {
        fw::on<WM_SIZE>(&TvkPenBox::OnSize),
        fw::notify(TCN_SELCHANGE, kTabId, &TvkPenBox::OnTabChange),
        fw::on<fw::WM_HELPHITTEST>(&TvkPenBox::OnHelpHitTest),
        fw::tooltip(&TvkPenBox::OnTabTip),
    };
}

TvkPenBox::TvkPenBox(CmdPanelTools& tools)
    : CPaletteDialog(kTemplate), brush_(tools), image_(tools), option_(tools), sample_(tools), grad_(tools, sample_),
      texture_(tools, sample_)
{
}

TvkPenBox::~TvkPenBox()
{
    // A page window may already have gone with its parent, so each handle is tested before it is
    // destroyed.
    for (int i = 5; i >= 0; --i)
        if (pages_[i]->m_hWnd && ::IsWindow(pages_[i]->m_hWnd))
            pages_[i]->DestroyWindow();
}

bool TvkPenBox::Create(CWnd* parent)
{
    if (!CPaletteDialog::Create(parent))
        return false;
    ModifyStyle(0, WS_CLIPCHILDREN);
    // The pages take tabs_ as parent, so it must have its window by now. On a failure the pages
    // created so far stay until the destructor.
    for (CPaletteDialog* page : pages_)
        if (!page->Create(&tabs_))
            return false;
    ShowTabPage();
    CRect r;
    GetClientRect(&r);
    OnSize(0, r.Width(), r.Height());
    return true;
}

bool TvkPenBox::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    tabs_.SubclassDlgItem(kTabId, this);
    if (HFONT font = PaletteFont())
        tabs_.SetFont(font, false);
    for (int i = 0; i < 5; ++i)
        tabs_.InsertItem(i, kTabTexts[i]);
    tabs_.ModifyStyle(0, WS_CLIPCHILDREN);
    return true;
}

void TvkPenBox::OnSize(UINT, int cx, int cy)
{
    Default();
    // The tab control overhangs the dialog by 2 pixels on each side: with cx = 270 it runs from -2
    // to 272. A page at x 2 inside it therefore starts at the dialog's left edge, and 21 pixels
    // stay free for the tabs.
    if (tabs_.m_hWnd)
        ::SetWindowPos(tabs_.m_hWnd, nullptr, -2, 0, cx + 4, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Only the pages under the tabs sit below them; a page the layout moved
    // into the brush or option box has no tabs over it and keeps its place.
    for (CPaletteDialog* page : pages_)
        if (page->m_hWnd && tabs_.m_hWnd && ::GetParent(page->m_hWnd) == tabs_.m_hWnd)
            ::SetWindowPos(page->m_hWnd, nullptr, 2, 21, cx, cy - 21, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TvkPenBox::ShowTabPage()
{
    if (!tabs_.m_hWnd)
        return;
    const int n = tabs_.GetItemCount();
    const PenPage shown = pentabs::pageOfTab(n, tabs_.GetCurSel(), currentTool == kImageHose);
    for (int p = PenPageBrush; p <= PenPageTexture; ++p) {
        // A page that was moved out of the tabs belongs to another box, so hiding it here would
        // blank that box.
        if (!pentabs::pageInTabs(n, PenPage(p)) || !pages_[p]->m_hWnd)
            continue;
        pages_[p]->ShowWindow(p == shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

void TvkPenBox::OnTabChange(NMHDR*, LRESULT* result)
{
    ShowTabPage();
    if (tabs_.m_hWnd) {
        switch (pentabs::pageOfTab(tabs_.GetItemCount(), tabs_.GetCurSel(), currentTool == kImageHose)) {
        case PenPageSample: sample_.ClearSelection(); break;
        case PenPageGrad: grad_.Apply(); break;
        case PenPageTexture: texture_.Activate(); break;
        default: break;
        }
    }
    PaletteOnRButtonUp(this);
    *result = 0;
}

void TvkPenBox::SetTool(int tool)
{
    // Stored before anything else, because ShowTabPage and OnTabChange read it later. If another
    // tab is open now, the brush swap is made when the user returns to the first one.
    currentTool = tool;
    brush_.PanelToolChanged(tool);
    option_.PanelToolChanged(tool);
    if (!tabs_.m_hWnd)
        return;
    const bool hose = tool == kImageHose;
    const int n = tabs_.GetItemCount();
    if (n == 5) {
        // The swap happens only while the first tab is shown.
        if (tabs_.GetCurSel() == 0) {
            brush_.ShowWindow(hose ? SW_HIDE : SW_SHOWNOACTIVATE);
            image_.ShowWindow(hose ? SW_SHOWNOACTIVATE : SW_HIDE);
        }
    } else if (brushBox_ && brush_.m_hWnd && image_.m_hWnd) {
        // The brush page lives in the brush box: the swap happens there.
        brush_.ShowWindow(hose ? SW_HIDE : SW_SHOWNOACTIVATE);
        image_.ShowWindow(hose ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

void TvkPenBox::ResetPages()
{
    grad_.Reset();
    brush_.ResetToDefaults();
    sample_.ResetToDefaults();
    image_.ResetFolder();
    texture_.ResetFolder();
}

LRESULT TvkPenBox::OnHelpHitTest(WPARAM, LPARAM lp)
{
    return PaletteHelpAt(this, lp, kTemplate);
}

bool TvkPenBox::OnTabTip(NMHDR* nm, LRESULT* result)
{
    auto* tt = reinterpret_cast<TOOLTIPTEXTA*>(nm);
    // With TTF_IDISHWND idFrom holds a window handle, not an id. The tab control gets an empty tip
    // and true is returned, so the string table is not searched for it.
    if ((tt->uFlags & TTF_IDISHWND) && ::GetDlgCtrlID(reinterpret_cast<HWND>(nm->idFrom)) == int(kTabId)) {
        tt->szText[0] = '\0';
        tt->lpszText = tt->szText;
        *result = 0;
        return true;
    }
    return showStringTableTip(nm, result);
}
