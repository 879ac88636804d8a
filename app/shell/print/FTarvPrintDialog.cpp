#include "app/shell/print/FTarvPrintDialog.h"

#include <cstring>

int printSettingsOnly = 0;

FW_MESSAGES(FTarvPrintDialog)
{
    return {
        fw::control(CBN_SELCHANGE, FTarvPrintDialog::kPrinterList, &FTarvPrintDialog::OnPrinterChange),
        fw::control(BN_CLICKED, FTarvPrintDialog::kPropertiesButton, &FTarvPrintDialog::OnProperties),
    };
}

FTarvPrintDialog::FTarvPrintDialog(CWnd* parent)
    : CPrintDialog(false, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION, parent)
{
    m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
    m_pd.lpPrintTemplateName = MAKEINTRESOURCEA(kTemplate);
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 65535;
}

bool FTarvPrintDialog::OnInitDialog()
{
    CPrintDialog::OnInitDialog();
    ::GetDlgItemTextA(m_hWnd, kPrinterList, shownPrinter, sizeof shownPrinter);
    changed = 0;
    return true;
}

void FTarvPrintDialog::MarkChanged()
{
    changed = 1;
    ::SetDlgItemTextA(m_hWnd, IDCANCEL, "閉じる");
}

void FTarvPrintDialog::OnPrinterChange()
{
    Default();
    char now[sizeof shownPrinter] = "";
    ::GetDlgItemTextA(m_hWnd, kPrinterList, now, sizeof now);
    if (std::strcmp(now, shownPrinter) != 0)
        MarkChanged();
}

void FTarvPrintDialog::OnProperties()
{
    // The driver's own dialog runs inside the system's handler; its
    // settings are the system dialog's until it closes, so a visit counts
    // as a change.
    Default();
    MarkChanged();
}

void FTarvPrintDialog::OnCancel()
{
    if (!changed) {
        CPrintDialog::OnCancel();
        return;
    }
    // Closed as confirmed, so that the framework keeps the new printer.
    printSettingsOnly = 1;
    ::SendMessageA(m_hWnd, WM_COMMAND, IDOK, 0);
}
