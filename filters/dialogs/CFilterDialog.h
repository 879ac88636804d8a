#pragma once
// The base of every filter parameter dialog: its window position and last
// accepted record kept through the dialog store, the flat-block interface
// the runner, the macro recorder and player and the adjustment-layer
// editors use, and the guard that keeps OK and Cancel out of a render's
// message pumping.
#include <new>
#include <string>
#include <vector>

#include "engine/tiles/Color16.h"
#include "filters/dialogs/FilterPreview.h"
#include "framework/Dialog.h"

class CFilterDialog : public CDialog {
    FW_MESSAGE_MAP(CFilterDialog, CDialog);

public:
    // Controls every filter dialog has.
    static constexpr int kPreviewCheck = 3009;
    static constexpr int kDefaultsButton = 3010;
    static constexpr UINT_PTR kPreviewTimer = 1000;
    static constexpr UINT kPreviewDelayMs = 250;

    explicit CFilterDialog(UINT templateId, CWnd* parent = nullptr, bool debouncedPreview = false);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnSliderNotifyEntry(NMHDR* hdr, LRESULT* result);
    void OnEditChangeEntry(UINT id);

    // Loads the stored record (or stores the current one when none is
    // stored) and sets whether OK stores it again.
    bool RecallParams(bool recall, bool remember);

    virtual bool SetParam(const void* block, int size);
    virtual int GetParamSize();
    virtual bool GetParam(void* block, int size);
    virtual void Execute() {}
    virtual void GetParamText(std::vector<std::string>& lines);
    // The command panel's colours, for the dialogs that use them.
    virtual void SetPanelColors(const QV::Color16& draw, const QV::Color16& back);

    int dialogId = 0;
    bool rememberParams = true;
    bool okPressed = false;
    bool previewOn = false;
    // 1 while the dialog writes its own controls after a slider change, 2
    // while it handles a slider's final notification.
    int notifyGuard = 0;
    FilterPreview preview;

protected:
    // Runs an apply (which may pump messages while a render stops); OK and
    // Cancel arriving meanwhile wait until it returns. An out-of-memory
    // error keeps the dialog open with one message and no preview.
    // False when the apply failed.
    template <class F>
    bool guardedApply(F&& apply);
    // Inside OK or Cancel: a button that arrives during its apply waits
    // for it.
    int inButton = 0;
    int takeDeferred()
    {
        const int b = deferredButton_;
        deferredButton_ = 0;
        return b;
    }
    // A slider notification; false when it is no slider's of this dialog.
    virtual bool OnSliderNotify(const NMHDR*) { return false; }
    virtual void OnEditChanged(UINT) {}
    // Timer 1000 fired outside any apply.
    virtual void OnPreviewTimer() {}
    // The preview check box was clicked.
    virtual void OnPreviewClicked();
    virtual void OnDefaults() {}
    // Removes the preview (the dialog's apply with no record).
    virtual void ApplyNone() {}
    // Forces the next preview and runs it.
    virtual void PreviewNow() {}

    int applyDepth = 0;

private:
    void applyFailed();
    void runDeferred();
    int deferredButton_ = 0;
};

// Writes a number as signed decimal text into a dialog item.
void setDlgItemNumber(CWnd* dialog, int itemId, int value);
// The item's text as an integer by the edit-box rule.
int getDlgItemNumber(CWnd* dialog, int itemId);

template <class F>
bool CFilterDialog::guardedApply(F&& apply)
{
    ++applyDepth;
    bool failed = false;
    try {
        apply();
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    --applyDepth;
    if (failed)
        applyFailed();
    if (applyDepth == 0 && inButton == 0)
        runDeferred();
    return !failed;
}
