#pragma once
// The settings' correction page: display correction with a live preview,
// dither, scaling correction and smooth zoom.
#include <functional>

#include "filters/dialogs/FilterSlider.h"
#include "app/shell/dialogs/SetupPage.h"

class CSetupDspDlg : public SetupPage {
    FW_MESSAGE_MAP(CSetupDspDlg, SetupPage);

public:
    static constexpr UINT kTemplate = 175;
    enum : UINT {
        kSlider = 1920,
        kDither = 1921,
        kSmooth = 1922,
        kStretch = 1923,
        kRamp = 1924,
        kPercentText = 1925,
        kPreview = 1926,
    };

    CSetupDspDlg() : SetupPage(kTemplate) {}

    bool OnInitDialog() override;
    void SetDefaults();
    void Load();
    // The check boxes into `values`.
    void Save();
    void OnSliderChanged(NMHDR* hdr, LRESULT* result);
    void OnPreview();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    // Shows a correction now (percent).
    void ApplyPreview(int percent);

    FilterSlider slider;
    // Shows a correction on the screen; set by the settings dialog.
    std::function<void(float)> showCorrection;
    // A correction other than the one at opening was shown.
    bool previewed = false;

private:
    void ShowPercent();
};
