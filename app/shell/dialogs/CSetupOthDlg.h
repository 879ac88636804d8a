#pragma once
// The settings' other page: the rulers' unit, the colour value format and
// the reset of the palettes' places.
#include <functional>

#include "app/shell/dialogs/SetupPage.h"

class CSetupOthDlg : public SetupPage {
    FW_MESSAGE_MAP(CSetupOthDlg, SetupPage);

public:
    static constexpr UINT kTemplate = 176;
    enum : UINT {
        kPixel = 1939,
        kMillimetre = 1940,
        kValueFormat = 1941,
        kResetBoxes = 1942,
    };

    CSetupOthDlg() : SetupPage(kTemplate) {}

    bool OnInitDialog() override;
    void SetDefaults();
    void Load();
    void Save();
    void OnResetBoxes();

    // Empties the window-state store and resets the boxes; set by the
    // settings dialog.
    std::function<void()> resetBoxes;
};
