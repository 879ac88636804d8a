#pragma once
// The specified-colour blur: a radius by edit and slider, the colour by
// the eyedropper, the 300 ms preview. Committed, last-previewed and working
// blocks.
#include <windows.h>

#include "filters/dialogs/CFilterDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "ui/color/adjust/Eyedropper.h"
#include "ui/color/adjust/SpecifiedColorParams.h"

class ColorSpecifiedDlg : public CFilterDialog {
    FW_MESSAGE_MAP(ColorSpecifiedDlg, CFilterDialog);

public:
    static constexpr UINT kDelayMs = 300;

    explicit ColorSpecifiedDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    bool SetParam(const void* block, int size) override;
    int GetParamSize() override { return QV::SpecifiedColorParams::kSize; }
    bool GetParam(void* block, int size) override;
    void Execute() override { ApplyParam(&committed); }
    virtual void ApplyParam(const QV::SpecifiedColorParams*) {}
    // The displayed colour at a screen point; black outside the view.
    virtual bool PickScreenColor(int x, int y, COLORREF& out);

    void RestartPreviewTimer(int state);
    bool previewTimerPending() const { return timerPending_; }

    QV::SpecifiedColorParams committed, lastPreviewed, working;
    bool picking = false;
    FilterSlider radiusSlider;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnPreviewTimer() override;
    void OnButton(UINT id);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnMouseMove(UINT flags, CPoint at);
    void OnLButtonDown(UINT flags, CPoint at);
    void OnRButtonDown(UINT flags, CPoint at);
    void OnDestroyDialog();

private:
    void refresh();
    void setPicking(bool on);
    void pickAt(POINT screen);
    void killTimer();
    static bool sameForPreview(const QV::SpecifiedColorParams& a, const QV::SpecifiedColorParams& b);

    Eyedropper dropper_;
    bool timerPending_ = false;
};
