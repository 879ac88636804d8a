#include "filters/dialogs/FilterPreview.h"

#include "filters/dialogs/CFilterDialog.h"

void FilterPreview::arm(CWnd* window)
{
    if (pending_ || !window || !window->GetSafeHwnd())
        return;
    if (window->SetTimer(CFilterDialog::kPreviewTimer, CFilterDialog::kPreviewDelayMs)) {
        pending_ = true;
        window_ = window;
        handle_ = window->GetSafeHwnd();
    }
}

void FilterPreview::kill()
{
    // The window may have gone (and its timer with it) before the dialog.
    if (pending_ && window_ && window_->GetSafeHwnd() == handle_ && ::IsWindow(handle_))
        window_->KillTimer(CFilterDialog::kPreviewTimer);
    pending_ = false;
    window_ = nullptr;
    handle_ = nullptr;
}
