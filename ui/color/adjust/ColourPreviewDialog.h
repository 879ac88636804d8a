#pragma once
// What the hue and specified-colour dialogs share: one kind of parameter
// block and the one-shot preview that every change restarts, so that the
// preview runs once, when the user pauses.
#include <windows.h>

#include <cstdint>

#include "filters/dialogs/CFilterDialog.h"
#include "framework/CmdTarget.h"

template <class Params>
class ColourPreviewDialog : public CFilterDialog {
public:
    static constexpr UINT kDelayMs = 300;

    using CFilterDialog::CFilterDialog;

    int GetParamSize() override { return Params::kSize; }
    // The block's own size only; its fields are checked before they are used.
    bool SetParam(const void* block, int size) override { return decodeBlock(block, size, stored()); }
    bool GetParam(void* block, int size) override
    {
        if (!block || size != Params::kSize)
            return false;
        encodeBlock(stored(), static_cast<uint8_t*>(block));
        return true;
    }
    void Execute() override { ApplyParam(&stored()); }
    // The command builds and runs the engine; null removes the preview.
    virtual void ApplyParam(const Params*) {}

    // Arms the timer when state is the edited block's preview flag.
    void RestartPreviewTimer(int state)
    {
        killTimer();
        if (state == edited().preview && m_hWnd && this->SetTimer(kPreviewTimer, kDelayMs))
            timerPending_ = true;
    }
    bool previewTimerPending() const { return timerPending_; }
    // The preview box clicked: the block's flag from its check, the timer
    // restarted for it.
    void PreviewBoxClicked(UINT boxId, Params& block)
    {
        block.preview = ::IsDlgButtonChecked(m_hWnd, int(boxId)) == BST_CHECKED ? 1 : 0;
        previewOn = block.preview != 0;
        RestartPreviewTimer(block.preview);
    }

    // OK: the edits checked, the picking and the timer stopped, the edited
    // block applied unless its preview shows it already.
    void OnOK() override
    {
        if (applyDepth > 0) {
            CFilterDialog::OnOK();
            return;
        }
        // Checked first: a refused edit leaves the committed block as it was.
        if (!editsValid())
            return;
        stopPicking();
        killTimer();
        commitEdits();
        inButton = IDOK;
        bool ok = true;
        if (!(edited().preview && showsAlready(edited(), lastPreviewed))) {
            const Params now = edited();
            ok = guardedApply([this, &now] { ApplyParam(&now); });
        }
        inButton = 0;
        if (takeDeferred() == IDCANCEL)
            OnCancel();
        else if (ok)
            CFilterDialog::OnOK();
    }

    // Cancel: whatever a preview left goes, on or off.
    void OnCancel() override
    {
        // Within an apply the base remembers the cancel until it returns.
        if (applyDepth == 0) {
            stopPicking();
            killTimer();
            inButton = IDCANCEL;
            guardedApply([this] { ApplyParam(nullptr); });
            inButton = 0;
            takeDeferred();
        }
        CFilterDialog::OnCancel();
    }

    Params lastPreviewed{};

protected:
    // The block the parameter calls read and write.
    virtual Params& stored() = 0;
    // The block the controls edit.
    virtual const Params& edited() const = 0;
    // Whether the preview of a shows b already.
    virtual bool showsAlready(const Params& a, const Params& b) const { return a == b; }
    // The single-hue dialog keeps its last preview when it only removed one.
    virtual bool keepRemovalAsPreviewed() const { return true; }
    // OK's check of the edits.
    virtual bool editsValid() { return UpdateData(true); }
    // An eyedropper the dialog has, stopped before OK or Cancel applies.
    virtual void stopPicking() {}
    // The edited block made the committed one at OK.
    virtual void commitEdits() {}

    void killTimer()
    {
        if (timerPending_ && m_hWnd)
            this->KillTimer(kPreviewTimer);
        timerPending_ = false;
    }

    void OnPreviewTimer() override
    {
        killTimer();
        if (showsAlready(edited(), lastPreviewed))
            return;
        const Params now = edited();
        bool applied;
        {
            CWaitCursor wait;
            applied = guardedApply([this, &now] { ApplyParam(now.preview ? &now : nullptr); });
        }
        if (applied && (now.preview || keepRemovalAsPreviewed()))
            lastPreviewed = now;
    }

private:
    bool timerPending_ = false;
};
