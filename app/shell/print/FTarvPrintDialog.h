#pragma once
// The print dialog on the program's template. Choosing another printer or
// changing its properties turns Cancel into "閉じる": closing then keeps the
// new printer and prints nothing.
#include "framework/Print.h"

// Set when the print dialog was closed through "閉じる" after a printer
// change; the print routine then stops. Cleared when printing starts.
extern int printSettingsOnly;

class FTarvPrintDialog : public CPrintDialog {
    FW_MESSAGE_MAP(FTarvPrintDialog, CPrintDialog);

public:
    static constexpr UINT kTemplate = 169;
    static constexpr int kPrinterList = 1139;       // the system dialog's printer combo
    static constexpr int kPropertiesButton = 1025;  // and its properties button

    explicit FTarvPrintDialog(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnCancel() override;
    void OnPrinterChange();
    void OnProperties();

    // The printer shown when the dialog opened.
    char shownPrinter[36] = "";
    int changed = 0;

private:
    void MarkChanged();
};
