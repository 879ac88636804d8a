/*
 * Hosts three settings pages as child windows of a tab control and shows one at a time. The pages
 * share one set of values through pointers set in the constructor. Tab clicks and keyboard
 * shortcuts both end in ShowPage, which keeps the tab, the visible page and shown_ in agreement.
 * OnOK has pages write their controls into the values, and OnCancel takes back a previewed screen
 * correction.
 */
#include "app/shell/dialogs/CSetupDlg.h"

#include "framework/App.h"

FW_MESSAGES(CSetupDlg)
{
    return {
        fw::notify(TCN_SELCHANGE, kTab, &CSetupDlg::OnTabChange),
        fw::control(BN_CLICKED, kDefaults, &CSetupDlg::OnDefaults),
        fw::control(BN_CLICKED, IDHELP, &CSetupDlg::OnHelp),
    };
}

CSetupDlg::CSetupDlg(CWnd* parent) : CTarvDialog(kTemplate, parent)
{
    // The pages point into this object and the callback captures it, so the dialog must stay where
    // it was built. The callback looks up showCorrection when it runs, so the owner may set it
    // after construction.
    memPage.values = &values;
    dspPage.values = &values;
    othPage.values = &values;
    dspPage.showCorrection = [this](float c) {
        if (showCorrection)
            showCorrection(c);
    };
}

CDialog* CSetupDlg::PageWindow(int index)
{
    switch (index) {
    case MemoryPage:
        return &memPage;
    case CorrectionPage:
        return &dspPage;
    case OtherPage:
        return &othPage;
    default:
        return nullptr;
    }
}

bool CSetupDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    CDataExchange dx(this, false);
    DDX_Control(&dx, kTab, tab);
    // The tabs are inserted in the order of the Page enum, as the tab index is used as the page
    // number.
    tab.InsertItem(0, "ﾒﾓﾘの設定");
    tab.InsertItem(1, "補正の設定");
    tab.InsertItem(2, "その他の設定");
    RECT first{};
    tab.GetItemRect(0, &first);
    for (int i = 0; i < 3; ++i) {
        CDialog* page = PageWindow(i);
        if (!page->Create(page->m_nIDTemplate, &tab))
            continue;
        // Pages are children of the tab control, so positions are relative to it: with a tab strip
        // ending at 20, the page starts at 23. The size comes from the page's template.
        page->SetWindowPos(nullptr, 3, first.bottom + 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    shown_ = -1;
    ShowPage(MemoryPage);
    // The program ships no help: a button that would do nothing is greyed.
    if (HWND help = ::GetDlgItem(m_hWnd, IDHELP))
        ::EnableWindow(help, CWinApp::HelpAvailable());
    return true;
}

void CSetupDlg::ShowPage(int index)
{
    if (index < MemoryPage || index > OtherPage)
        return;
    shown_ = index;
    if (tab.GetSafeHwnd() && tab.GetCurSel() != index)
        tab.SetCurSel(index);
    // Changing the selection from code sends no TCN_SELCHANGE, so the pages are switched here. A
    // page whose creation failed has no window and is passed over.
    for (int i = 0; i < 3; ++i)
        if (CDialog* page = PageWindow(i); page->GetSafeHwnd())
            page->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
}

bool CSetupDlg::PreTranslateMessage(MSG* msg)
{
    const WPARAM key = msg->wParam;
    if (msg->message == WM_KEYDOWN && (key == VK_TAB || key == VK_NEXT || key == VK_PRIOR) &&
        ::GetKeyState(VK_CONTROL) < 0 && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        // Shift reverses only Tab; the page keys carry their own direction.
        const bool back = key == VK_PRIOR || (key == VK_TAB && ::GetKeyState(VK_SHIFT) < 0);
        // Adding 2 modulo 3 steps back one page without going negative: from page 0 it gives 2.
        const int next = (shown_ + (back ? 2 : 1)) % 3;
        ShowPage(next);
        // WM_NEXTDLGCTL moves the focus the dialog manager's way, which also keeps the default
        // button right; a bare SetFocus would not.
        if (CDialog* page = PageWindow(next); page && page->GetSafeHwnd())
            if (HWND first = ::GetNextDlgTabItem(page->GetSafeHwnd(), nullptr, FALSE))
                ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, WPARAM(first), TRUE);
        return true;
    }
    return CTarvDialog::PreTranslateMessage(msg);
}

void CSetupDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    ShowPage(tab.GetCurSel());
    *result = 0;
}

void CSetupDlg::OnDefaults()
{
    // Only the page on show is reset; the others keep their edits.
    switch (shown_) {
    case MemoryPage:
        memPage.SetDefaults();
        break;
    case CorrectionPage:
        dspPage.SetDefaults();
        break;
    case OtherPage:
        othPage.SetDefaults();
        break;
    default:
        break;
    }
}

void CSetupDlg::OnHelp()
{
    if (CDialog* page = PageWindow(shown_))
        AfxGetApp()->WinHelp(0x20000 + page->m_nIDTemplate, HELP_CONTEXT);
}

void CSetupDlg::OnOK()
{
    // Save does nothing once the page has no window, so it must run before the dialog closes.
    dspPage.Save();
    othPage.Save();
    CTarvDialog::OnOK();
}

// Only the screen is put back, from the percentage at opening: 100 becomes a factor of 1. The
// edited values are left as they are.
void CSetupDlg::OnCancel()
{
    // A previewed correction does not outlive the dialog.
    if (dspPage.previewed && showCorrection)
        showCorrection(float(values.percentAtOpen) * 0.01f);
    CTarvDialog::OnCancel();
}
