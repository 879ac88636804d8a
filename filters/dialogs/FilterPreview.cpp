#include "filters/dialogs/FilterPreview.h"

#include "filters/dialogs/CFilterDialog.h"

void FilterPreview::arm(HWND window)
{
    if (pending_ || !window)
        return;
    if (::SetTimer(window, CFilterDialog::kPreviewTimer, CFilterDialog::kPreviewDelayMs, nullptr)) {
        pending_ = true;
        window_ = window;
    }
}

void FilterPreview::kill()
{
    if (pending_ && window_ && ::IsWindow(window_))
        ::KillTimer(window_, CFilterDialog::kPreviewTimer);
    pending_ = false;
    window_ = nullptr;
}
