#pragma once
// The specified-colour blur: a radius by edit and slider, the colour by
// the eyedropper, the 300 ms preview. Committed, last-previewed and working
// blocks.
#include <windows.h>

#include "filters/dialogs/FilterSlider.h"
#include "ui/color/adjust/PickingColourDialog.h"
#include "ui/color/adjust/SpecifiedColorParams.h"

class ColorSpecifiedDlg : public PickingColourDialog<QV::SpecifiedColorParams> {
    FW_MESSAGE_MAP(ColorSpecifiedDlg, PickingColourDialog<QV::SpecifiedColorParams>);

public:
    explicit ColorSpecifiedDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool picking = false;
    FilterSlider radiusSlider;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    bool showsAlready(const QV::SpecifiedColorParams& a, const QV::SpecifiedColorParams& b) const override
    {
        return sameForPreview(a, b);
    }
    // The radius edit is read as typed; nothing is left to check.
    bool editsValid() override { return true; }
    void stopPicking() override { setPicking(false); }
    void OnButton(UINT id);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnLButtonDown(UINT flags, CPoint at);
    bool isPicking() const override { return picking; }
    void pickAt(POINT screen) override;

private:
    void refresh();
    void setPicking(bool on);
    static bool sameForPreview(const QV::SpecifiedColorParams& a, const QV::SpecifiedColorParams& b);

};
