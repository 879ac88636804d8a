#pragma once
// The base of the program's own dialogs: each opens where it was last
// closed and with the parameters of its last OK, both kept under its
// template id in the application's window-state store. Its parameters as
// one block are also the block of its macro step, with or without a window.
#include <cstdint>

#include "framework/Dialog.h"
#include "ui/controls/dialogs/MacroParamSource.h"

class CTarvDialog : public CDialog, public MacroParamSource {
    FW_MESSAGE_MAP(CTarvDialog, CDialog);

public:
    explicit CTarvDialog(UINT templateId, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy();

    // Right after construction, before the dialog runs: with `restore` the
    // stored block is applied now; `save` says whether an OK stores it.
    bool UseSavedState(bool restore, bool save);

    // The parameters as one block; the base has none.
    virtual bool SetStateData(const void* data, uint32_t length);
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    int stateId = 0;
    bool saveState = true;
    bool stateChanged = false;

protected:
    // The block goes last, once the window is gone.
    void PostNcDestroy() override;
};
