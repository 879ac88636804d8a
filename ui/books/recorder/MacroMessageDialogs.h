#pragma once
// The message dialogs of tracks: the editor of a track's message and its
// continue flag, the message with "続行" and "停止", and the message with
// "停止" only; and the player's messages through them.
#include <string>

#include "ui/controls/dialogs/CTarvDialog.h"
#include "framework/Dialog.h"
#include "ui/books/recorder/MacroPlayer.h"

// Opens where it was last closed, as the program's other dialogs do.
class CMacroGetMessage : public CTarvDialog {
public:
    static constexpr UINT kTemplateId = 173;
    static constexpr UINT kTextId = 1890;
    static constexpr UINT kContinueId = 1844;
    static constexpr int kLimit = 100;   // CP932 bytes

    CMacroGetMessage() : CTarvDialog(kTemplateId) {}
    bool OnInitDialog() override;
    void OnOK() override;

    std::string text;
    int continueAllowed = 0;
};

class CMacroPutMessage : public CDialog {
public:
    static constexpr UINT kTemplateId = 615;
    static constexpr UINT kTextId = 1966;

    CMacroPutMessage() : CDialog(kTemplateId) {}
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    std::string text;
    int result = 1;   // 1 go on, 2 stop
};

class CMacroPutMessage2 : public CDialog {
public:
    static constexpr UINT kTemplateId = 621;

    CMacroPutMessage2() : CDialog(kTemplateId) {}
    bool OnInitDialog() override;
    void OnOK() override {}   // Enter does nothing

    std::string text;
};

// The player's messages shown in the dialogs above.
class MacroMessageDialogs : public MacroMessages {
public:
    bool askContinue(const char* text) override;
    void showStop(const char* text) override;
};

// Installs the dialogs and the Shift+Esc poll for the player.
void installMacroPlayerSeams();
