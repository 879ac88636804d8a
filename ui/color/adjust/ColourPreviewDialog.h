#pragma once
// What the hue and specified-colour dialogs share: one kind of parameter
// block and the one-shot preview that every change restarts, so that the
// preview runs once, when the user pauses.
#include <windows.h>

#include "filters/dialogs/CFilterDialog.h"
#include "framework/CmdTarget.h"

template <class Params>
class ColourPreviewDialog : public CFilterDialog {
public:
    static constexpr UINT kDelayMs = 300;

    using CFilterDialog::CFilterDialog;

    int GetParamSize() override { return Params::kSize; }
    // The command builds and runs the engine; null removes the preview.
    virtual void ApplyParam(const Params*) {}

    // Arms the timer when state is the edited block's preview flag.
    void RestartPreviewTimer(int state)
    {
        killTimer();
        if (state == edited().preview && m_hWnd && ::SetTimer(m_hWnd, kPreviewTimer, kDelayMs, nullptr))
            timerPending_ = true;
    }
    bool previewTimerPending() const { return timerPending_; }

    Params lastPreviewed{};

protected:
    // The block the controls edit.
    virtual const Params& edited() const = 0;
    // Whether the preview of a shows b already.
    virtual bool showsAlready(const Params& a, const Params& b) const { return a == b; }
    // The single-hue dialog keeps its last preview when it only removed one.
    virtual bool keepRemovalAsPreviewed() const { return true; }

    void killTimer()
    {
        if (timerPending_ && m_hWnd)
            ::KillTimer(m_hWnd, kPreviewTimer);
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
