#pragma once
// The settings' other page: the rulers' unit, the colour value format and
// the reset of the palettes' places.
#include <functional>

#include "document/dialogs/SettingsMapping.h"
#include "framework/Dialog.h"

class CSetupOthDlg : public CDialog {
    FW_MESSAGE_MAP(CSetupOthDlg, CDialog);

public:
    static constexpr UINT kTemplate = 176;
    enum : UINT {
        kPixel = 1939,
        kMillimetre = 1940,
        kValueFormat = 1941,
        kResetBoxes = 1942,
    };

    CSetupOthDlg() : CDialog(kTemplate) {}

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    // The settings dialog runs the keyboard for its pages (and switches them).
    bool PreTranslateMessage(MSG*) override { return false; }
    void SetDefaults();
    void Load();
    void Save();
    void OnResetBoxes();

    SetupPageValues* values = nullptr;
    // Empties the window-state store and resets the boxes; set by the
    // settings dialog.
    std::function<void()> resetBoxes;
};
