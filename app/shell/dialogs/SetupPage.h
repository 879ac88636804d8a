#pragma once
// A page of the settings dialog: the dialog owns the keyboard (Enter, Esc
// and the page switch) and the values the pages edit.
#include "document/dialogs/SettingsMapping.h"
#include "framework/Dialog.h"

class SetupPage : public CDialog {
public:
    explicit SetupPage(UINT templateId) : CDialog(templateId) {}

    void OnOK() override {}
    void OnCancel() override {}
    bool PreTranslateMessage(MSG*) override { return false; }

    SetupPageValues* values = nullptr;
};
