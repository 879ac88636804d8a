/*
 * Holds five colour pages under one tab control and keeps them in step with the panel. A page
 * hands its pick to the panel through tools_, and the panel's colour comes in through SetColor,
 * which passes it to the picker and the gradient page. SetTools has to come before Create, because
 * Create copies the pointer into the pages. Create also registers replay_ for the colour macro
 * step, and the destructor puts the earlier target back.
 */
#include "ui/color/box/TvkColorBox.h"

#include <commctrl.h>

#include <initializer_list>

#include "framework/App.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/CmdPanelTools.h"

namespace {

constexpr UINT kTabBitmaps[] = {565, 566, 569, 567, 568};

// One image list for the program, made on first use.
HIMAGELIST tabImages()
{
    static HIMAGELIST list = CColTabCtrl::MakeImages(kTabBitmaps, 5);
    return list;
}

// A page on the tabs, picking for the panel into the swatches.
template <class Page>
bool makePage(Page& page, CmdPanelTools* tools, TvkColorSample& swatches, CWnd& tabs)
{
    // Both pointers are set before Create, so they are in place while the page's dialog is
    // initialised.
    page.SetTools(tools);
    page.SetSamples(&swatches);
    return page.Create(&tabs);
}

} // namespace

FW_MESSAGES(TvkColorBox)
{
    return {
        fw::on<WM_SIZE>(&TvkColorBox::OnSize),
        fw::notify(TCN_SELCHANGE, kTabId, &TvkColorBox::OnTabChange),
        fw::on<fw::WM_HELPHITTEST>(&TvkColorBox::OnHelpHitTest),
        fw::tooltip(&TvkColorBox::OnTabTip),
    };
}

// The lambda reads tools_ when a step is replayed, not here, so a panel set later by SetTools is
// the one that gets the colour.
TvkColorBox::TvkColorBox()
    : CPaletteDialog(kTemplate), replay_([this](const QV::Color16& c) {
          if (tools_)
              tools_->SetColor(c);
      })
{
}

TvkColorBox::~TvkColorBox()
{
    // The registration must end here, while replay_ still exists; otherwise the macro code would
    // keep a pointer to a destroyed member.
    if (registered_)
        registerMacroTarget(tvcolor::kColourStepKind, previousTarget_);
    // The pages in the reverse of their making.
    for (CWnd* page : std::initializer_list<CWnd*>{&texture, &gradient, &bandPicker, &picker, &swatches})
        if (page->m_hWnd && ::IsWindow(page->m_hWnd))
            page->DestroyWindow();
}

bool TvkColorBox::Create(CWnd* parent)
{
    if (!CPaletteDialog::Create(parent))
        return false;
    ModifyStyle(0, WS_CLIPCHILDREN);
    // The swatch page comes first because the others are given a pointer to it, and it needs no
    // SetSamples of its own.
    swatches.SetTools(tools_);
    if (!swatches.Create(&tabs))
        return false;
    bandPicker.SetPicker(&picker);
    gradient.isShown = [this] { return CurrentTab() == TabGradient; };
    if (!makePage(picker, tools_, swatches, tabs) || !makePage(bandPicker, tools_, swatches, tabs) ||
        !makePage(gradient, tools_, swatches, tabs) || !makePage(texture, tools_, swatches, tabs))
        return false;
    // Without the flag a second Create would save replay_ as its own previous target, and the
    // destructor would then restore a dying object.
    if (!registered_) {
        previousTarget_ = registerMacroTarget(tvcolor::kColourStepKind, &replay_);
        registered_ = true;
    }
    // No activation here: activating the picker would send its colour to the panel just because
    // the box was opened.
    ShowTabPage(false);
    CRect r;
    GetClientRect(&r);
    // A WM_SIZE that came while the dialog was being made found no pages, so the layout is run
    // again now that they exist.
    OnSize(0, r.Width(), r.Height());
    return true;
}

bool TvkColorBox::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    CRect r;
    GetClientRect(&r);
    // A tab control from the template is taken over if there is one; otherwise one is created with
    // the same id, which the notifications rely on.
    if (!tabs.SubclassDlgItem(kTabId, this))
        tabs.Create(WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FIXEDWIDTH | TCS_TOOLTIPS | TCS_FOCUSNEVER, r, this, kTabId);
    if (HFONT font = PaletteFont())
        tabs.SetFont(font, false);
    tabs.AddIconTabs(tabImages(), 5);
    tabs.ModifyStyle(0, WS_CLIPCHILDREN);
    // The picker opens the box; its activation waits for a tab change.
    tabs.SetCurSel(TabPicker);
    return true;
}

// Answers null for a page without a window, so the loops over the tabs can run before or during
// Create.
CWnd* TvkColorBox::PageOfTab(int tab)
{
    switch (tab) {
    case TabSwatches: return swatches.m_hWnd ? &swatches : nullptr;
    case TabPicker: return picker.m_hWnd ? &picker : nullptr;
    case TabBand: return bandPicker.m_hWnd ? &bandPicker : nullptr;
    case TabGradient: return gradient.m_hWnd ? &gradient : nullptr;
    case TabTexture: return texture.m_hWnd ? &texture : nullptr;
    default: return nullptr;
    }
}

int TvkColorBox::CurrentTab() const
{
    return tabs.m_hWnd ? tabs.GetCurSel() : TabPicker;
}

void TvkColorBox::ShowTabPage(bool activate)
{
    const int shown = CurrentTab();
    for (int t = 0; t < 5; ++t)
        if (CWnd* page = PageOfTab(t))
            page->ShowWindow(t == shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (!activate)
        return;
    // Activation differs by page: the picker sends its colour to the panel, the gradient page
    // reads from the panel, and the swatch page only drops its mark.
    if (shown == TabSwatches && swatches.m_hWnd)
        swatches.ClearSelection();
    else if (shown == TabPicker && picker.m_hWnd)
        picker.Activate();
    else if (shown == TabBand && bandPicker.m_hWnd)
        bandPicker.Activate();
    else if (shown == TabGradient && gradient.m_hWnd)
        gradient.UpdateFromPanel();
    else if (shown == TabTexture && texture.m_hWnd)
        texture.Activate();
}

// The pages are children of the tab control, which starts at -2, so their x of 2 lands on the
// box's left edge. For a box of 200 x 300 the tabs are 204 wide and each page is 200 x 279, below
// a strip of 21.
void TvkColorBox::OnSize(UINT, int cx, int cy)
{
    Default();
    if (tabs.m_hWnd)
        ::SetWindowPos(tabs.m_hWnd, nullptr, -2, 0, cx + 4, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    for (int t = 0; t < 5; ++t)
        if (CWnd* page = PageOfTab(t))
            ::SetWindowPos(page->m_hWnd, nullptr, 2, 21, cx, cy - 21, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TvkColorBox::OnTabChange(NMHDR*, LRESULT* result)
{
    ShowTabPage(true);
    PaletteOnRButtonUp(this);
    *result = 0;
}

void TvkColorBox::SetColor(const QV::Color16& colour)
{
    // A pick made in the picker may come back here as the panel's echo; the picker drops it
    // because it equals its current colour.
    if (picker.m_hWnd)
        picker.SetColor(colour);
    if (gradient.m_hWnd)
        gradient.SetColor(colour);
}

void TvkColorBox::DisplayChanged()
{
    if (picker.m_hWnd) {
        picker.field.Redraw();
        picker.currentFrame.DrawColor();
        for (CColorDispFrame& f : picker.historyFrames)
            f.DrawColor();
        picker.Refresh(-1);
    }
    if (bandPicker.m_hWnd)
        bandPicker.Refresh(-1);
    if (swatches.m_hWnd)
        for (CColorSampleView& cell : swatches.cells)
            if (cell.m_hWnd)
                cell.Invalidate(true);
    if (gradient.preview.m_hWnd)
        gradient.preview.Invalidate(false);
    if (texture.preview.m_hWnd)
        texture.preview.SetBitmap(texture.CurrentImage());
}

void TvkColorBox::ResetPages()
{
    // The picker goes first, so its mode is already 0 when the band picker, whose values follow
    // that mode, is reset.
    if (picker.m_hWnd)
        picker.Reset();
    if (bandPicker.m_hWnd)
        bandPicker.Reset();
    if (swatches.m_hWnd)
        swatches.ResetToDefaults();
    if (gradient.m_hWnd)
        gradient.Reset();
    if (texture.m_hWnd)
        texture.ResetFolder();
}

int TvkColorBox::ReplayMacroStep(int stepId, const uint8_t* block, uint32_t size)
{
    MacroReplayArgs args{stepId, false, false, block, size, nullptr};
    return replay_.ReplayMacroStep(args);
}

bool TvkColorBox::OnTabTip(NMHDR* nm, LRESULT* result)
{
    auto* tt = reinterpret_cast<TOOLTIPTEXTA*>(nm);
    // With this flag idFrom is a window handle, not an id. The tab control as a whole gets an
    // empty text and counts as handled, which leaves the tips to its tabs.
    if (tt->uFlags & TTF_IDISHWND) {
        // The tab control gives its own tips; other controls their string.
        if (::GetDlgCtrlID(reinterpret_cast<HWND>(nm->idFrom)) == int(kTabId)) {
            tt->szText[0] = '\0';
            *result = 0;
            return true;
        }
        return showStringTableTip(nm, result);
    }
    // Here idFrom is a tab index, which is only true for the tab control's own tip window, hence
    // the check of the sender. Only the pointer is stored, so the text must outlive this call.
    if (tabs.m_hWnd && nm->hwndFrom == reinterpret_cast<HWND>(tabs.SendMessage(TCM_GETTOOLTIPS))) {
        tt->lpszText = const_cast<char*>(CColTabCtrl::TipOfTab(int(nm->idFrom)));
        *result = 0;
        return true;
    }
    return false;
}

LRESULT TvkColorBox::OnHelpHitTest(WPARAM, LPARAM lp)
{
    return PaletteHelpAt(this, lp, kTemplate);
}
