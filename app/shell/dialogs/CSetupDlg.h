#pragma once
// The settings dialog: a tab control over the memory, correction and other
// pages. It edits a copy of the page values; the application applies them
// after OK.
#include <functional>

#include "document/dialogs/SettingsMapping.h"
#include "app/shell/dialogs/CSetupDspDlg.h"
#include "app/shell/dialogs/CSetupMemDlg.h"
#include "app/shell/dialogs/CSetupOthDlg.h"
#include "ui/controls/dialogs/CTarvDialog.h"
#include "framework/Controls.h"

class CSetupDlg : public CTarvDialog {
    FW_MESSAGE_MAP(CSetupDlg, CTarvDialog);

public:
    static constexpr UINT kTemplate = 555;
    enum : UINT { kDefaults = 1973, kTab = 1974 };
    enum Page : int { MemoryPage = 0, CorrectionPage = 1, OtherPage = 2 };

    explicit CSetupDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTabChange(NMHDR* hdr, LRESULT* result);
    void OnDefaults();
    void OnHelp();
    // Ctrl+Tab and Ctrl+PageDown show the next page, with Shift or
    // Ctrl+PageUp the one before; the keyboard moves into it.
    bool PreTranslateMessage(MSG* msg) override;
    void ShowPage(int index);
    int ShownPage() const { return shown_; }
    CDialog* PageWindow(int index);

    SetupPageValues values;
    CTabCtrl tab;
    CSetupMemDlg memPage;
    CSetupDspDlg dspPage;
    CSetupOthDlg othPage;
    // Puts a display correction on the screen (preview and Cancel's restore).
    std::function<void(float)> showCorrection;

private:
    int shown_ = MemoryPage;
};
