// The application's printer: its device blocks, the default printer, the
// print-setup command and printer contexts.
#include "framework/App.h"
#include "framework/Print.h"

#include <commdlg.h>

void CWinApp::FreePrinter()
{
    if (m_hDevNames)
        ::GlobalFree(m_hDevNames);
    if (m_hDevMode)
        ::GlobalFree(m_hDevMode);
    m_hDevNames = nullptr;
    m_hDevMode = nullptr;
}

void CWinApp::SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, bool freeOld)
{
    if (freeOld) {
        if (m_hDevNames && m_hDevNames != devNames)
            ::GlobalFree(m_hDevNames);
        if (m_hDevMode && m_hDevMode != devMode)
            ::GlobalFree(m_hDevMode);
    }
    m_hDevNames = devNames;
    m_hDevMode = devMode;
}

bool CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pd)
{
    if (!m_hDevNames) {
        // The system's default printer; this mode shows nothing.
        PRINTDLGA def{};
        def.lStructSize = sizeof def;
        def.Flags = PD_RETURNDEFAULT;
        if (::PrintDlgA(&def)) {
            SelectPrinter(def.hDevNames, def.hDevMode);
        } else {
            if (def.hDevNames)
                ::GlobalFree(def.hDevNames);
            if (def.hDevMode)
                ::GlobalFree(def.hDevMode);
        }
    }
    if (!m_hDevNames)
        return false;
    if (pd) {
        pd->hDevNames = m_hDevNames;
        pd->hDevMode = m_hDevMode;
    }
    return true;
}

bool CWinApp::CreatePrinterDC(CDC& dc)
{
    if (!GetPrinterDeviceDefaults(nullptr))
        return false;
    auto* names = static_cast<const DEVNAMES*>(::GlobalLock(m_hDevNames));
    if (!names)
        return false;
    const char* base = reinterpret_cast<const char*>(names);
    const DEVMODEA* mode = m_hDevMode ? static_cast<const DEVMODEA*>(::GlobalLock(m_hDevMode)) : nullptr;
    bool ok = dc.CreateDC(base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset, mode);
    if (mode)
        ::GlobalUnlock(m_hDevMode);
    ::GlobalUnlock(m_hDevNames);
    return ok;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* dlg)
{
    GetPrinterDeviceDefaults(&dlg->m_pd);
    INT_PTR answer = dlg->DoModal();
    // The system dialog may have replaced the blocks it was lent (and freed
    // the old ones): take whatever it holds now, freeing nothing.
    SelectPrinter(dlg->m_pd.hDevNames, dlg->m_pd.hDevMode, false);
    return answer;
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dlg(true);
    DoPrintDialog(&dlg);
}
